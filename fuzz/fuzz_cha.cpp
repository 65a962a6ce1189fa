// Fuzz target over the character layout file reader: the input is written
// to a file, read with ChaRead, every key looked up and every row searched
// by its glyph index for its name, then freed.
#include "fonttools/cha_table.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = [] {
        char pattern[] = "/tmp/fuzz_cha_XXXXXX";
        const int fd = mkstemp(pattern);
        if (fd >= 0)
            close(fd);
        return std::string(pattern);
    }();
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    ChaTable table;
    ChaInit(&table);
    if (ChaRead(path.c_str(), &table) == 0) {
        const int32_t glyInd = ChaKeyColumn(table, "GlyInd");
        const int32_t psName = ChaKeyColumn(table, "PSName");
        const int32_t yMin = ChaKeyColumn(table, "YMin");
        for (int32_t row = 0; row < table.lNoOfEntries && row < 64; ++row) {
            int16_t count = 0;
            const char* names[4] = {};
            ChaLookup(table, glyInd, psName, &row, &count, names, 4);
            for (int16_t i = 0; i < count; ++i)
                (void)std::strlen(names[i]);
            int32_t values[4] = {};
            ChaLookup(table, 0, yMin, &row, &count, values, 4);
        }
    }
    ChaFree(&table);
    return 0;
}
