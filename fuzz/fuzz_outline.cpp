// Fuzz target over the outline record file reader: the input is a record
// file; every character is read in directory order in both codings, and an
// open for update writes, deletes and writes back.
#include "outline/pxb_buffer.h"
#include "outline/pxb_build.h"
#include "outline/pxb_file.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

std::string scratchDir;

void removeScratch()
{
    for (const char* name : {"/input.be", "/input.xq", "/input.be.tmp", "/input.xq.tmp"})
        std::remove((scratchDir + name).c_str());
    rmdir(scratchDir.c_str());
}

const std::string& scratch()
{
    static const std::string dir = [] {
        char pattern[] = "/tmp/fuzz_outline_XXXXXX";
        const char* made = mkdtemp(pattern);
        if (made)
            std::atexit(removeScratch);
        return std::string(made ? made : "/tmp");
    }();
    scratchDir = dir;
    return dir;
}

bool writeInput(const uint8_t* data, size_t size, const std::string& path)
{
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        return false;
    bool ok = std::fwrite(data, 1, size, out) == size;
    return (std::fclose(out) == 0) && ok;
}

void readAll(PXB_FILE* file, PXB_BUFFER* buffer)
{
    int n = -1;
    for (int guard = 0; guard < 70000; ++guard) {
        if (pxb_read_char(file, buffer, n, 1) != 0)
            break;
        n = buffer->char_number;
    }
    for (int i = 0; i < pxb_char_count(file) && i < 1000; ++i)
        pxb_char_index(file, pxb_char_number_at(file, i));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (const char* kind : {"be", "xq"}) {
        const std::string path = scratch() + "/input." + kind;
        if (!writeInput(data, size, path))
            return 0;
        pxb_init_units();
        PXB_FILE* file = pxb_file_new(0);
        PXB_BUFFER* buffer = pxb_new();
        if (pxb_open(file, path.c_str(), nullptr, PXB_OPEN_UPDATE) == 0) {
            readAll(file, buffer);
            pxb_begin(buffer);
            pxb_move_to(buffer, 0, 0);
            pxb_line_to(buffer, 100, 0);
            pxb_line_to(buffer, 50, 80);
            pxb_end(buffer);
            pxb_set_metrics(buffer, 65, 120, 0);
            pxb_write_char(file, buffer);
            pxb_delete_char(file, pxb_char_number_at(file, 0));
            pxb_flush(file);
            pxb_close(file);
            if (pxb_open(file, path.c_str(), nullptr, PXB_OPEN_READ) == 0)
                readAll(file, buffer);
        }
        pxb_delete(&buffer);
        pxb_file_delete(&file);
    }
    return 0;
}
