#include "featuretools/afmKernToFeature.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kDefaultUnitsPerEm = 1000;
constexpr int kTrueTypeUnitsPerEm = 2048;
constexpr char kNoKerning[] = "# no kerning data available";

// Reads one line of any length; false at the end of the file. The buffer
// grows with the longest line, so the cost stays within the file's size.
bool readLine(FILE* in, char** line, size_t* room)
{
    return getline(line, room, in) >= 0;
}

// The units per em of the AFM file: its "Comment UnitsPerEm" line, else a
// guess from the file's ending (.t* files come from TrueType fonts, .a* from
// PostScript ones), else the target's own (no scaling).
int sourceUnitsPerEm(FILE* in, const char* path, int target)
{
    char* line = nullptr;
    size_t room = 0;
    bool found = false;
    int units = 0;
    while (!found && readLine(in, &line, &room))
        found = std::sscanf(line, "Comment UnitsPerEm %d", &units) == 1;
    std::free(line);
    std::rewind(in);
    if (found)
        return units > 0 ? units : kDefaultUnitsPerEm;
    // The suffix of the file's own name, not a dot in a folder's name.
    const char* slash = path ? std::strrchr(path, '/') : nullptr;
    const char* name = slash ? slash + 1 : path;
    const char* dot = name ? std::strrchr(name, '.') : nullptr;
    if (dot) {
        if (dot[1] == 't' || dot[1] == 'T')
            return kTrueTypeUnitsPerEm;
        if (dot[1] == 'a' || dot[1] == 'A')
            return kDefaultUnitsPerEm;
    }
    return target;
}

long scaled(int value, double scale)
{
    const double product = value * scale;
    return long(product >= 0 ? product + 0.5 : product - 0.5);
}

} // namespace

int AfmKernToFeature(const char* afmFile, const char* featureFile, int targetUnitsPerEm)
{
    const int target = targetUnitsPerEm > 0 ? targetUnitsPerEm : kDefaultUnitsPerEm;
    int result = kAfmKernDone;
    FILE* in = nullptr;
    if (afmFile) {
        in = std::fopen(afmFile, "r");
        if (!in)
            result = kAfmKernNoInput;
    }
    FILE* out = featureFile ? std::fopen(featureFile, "w") : nullptr;
    if (!out) {
        if (in)
            std::fclose(in);
        return kAfmKernNoOutput;
    }

    long pairs = 0;
    if (in) {
        const double scale = double(target) / sourceUnitsPerEm(in, afmFile, target);
        char* line = nullptr;
        size_t room = 0;
        char left[256];
        char right[256];
        int value = 0;
        while (readLine(in, &line, &room)) {
            if (std::sscanf(line, "KPX %255s %255s %d", left, right, &value) != 3)
                continue;
            if (pairs++ == 0)
                std::fputs("feature kern {\n", out);
            std::fprintf(out, "pos %s %s %ld;\n", left, right, scaled(value, scale));
        }
        std::free(line);
        std::fclose(in);
    }
    if (pairs > 0)
        std::fputs("} kern;\n", out);
    else
        std::fputs(kNoKerning, out);
    std::fclose(out);
    return result;
}
