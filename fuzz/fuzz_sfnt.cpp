// Feeds arbitrary bytes to the sfnt and collection readers and, for every
// font that reads, to the table decoders and listings over its tables.
#include "fuzz/fuzz_scratch.h"
#include "fuzz/fuzz_targets.h"

#include "sfnt/sfnt_diagnostics.h"
#include "sfnt/sfnt_font.h"
#include "sfnt/sfnt_ttc.h"

#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

bool writeInput(const uint8_t* data, size_t size, const std::string& path)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

void fuzzInput(const std::string& input, const std::string& output)
{
    SfntFont* font = nullptr;
    SfntResult rc = SfntRead(&font, input.c_str());
    if (font) {
        fuzzFont(font, output.c_str());
        if (!SfntFailed(rc))
            SfntWrite(font, output.c_str());
        SfntFree(&font);
    }

    TTCFile* ttc = nullptr;
    if (TTCRead(&ttc, input.c_str()) == 0) {
        TTCUnShare(ttc);
        for (uint32_t i = 0; i < ttc->header->numFonts; ++i)
            fuzzFont(ttc->header->fonts[i], output.c_str());
        TTCShare(ttc);
        TTCWrite(ttc, output.c_str());
        TTCFreeTables(ttc);
        TTCFree(&ttc);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The diagnostics of hostile input would flood the fuzzer's output.
    static const bool muted = (SfntSetDiagnosticSink(SfntDiscardDiagnostic, nullptr), true);
    (void)muted;
    const std::string& scratch = FuzzScratch::folder("sfnt");
    const std::string input = scratch + "/input";
    const std::string output = scratch + "/output";
    if (writeInput(data, size, input))
        fuzzInput(input, output);
    unlink(input.c_str());
    unlink(output.c_str());
    return 0;
}
