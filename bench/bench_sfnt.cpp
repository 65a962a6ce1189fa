// Reads a font or collection, decodes every table the codec library supports,
// encodes them again and writes the file; compared with copying the file's
// bytes, plainly and as a save writes them (temporary file, fsync, rename).
// Peak memory of each way is measured in a child process.
//
//   bench_sfnt [benchmark flags] [font file]   (default: NotoSansCJK-Regular.ttc)
#include "fuzz/codec_walk.h"
#include "sfnt/sfnt_font.h"
#include "sfnt/sfnt_records.h"
#include "sfnt/sfnt_ttc.h"

#include "bench_files.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

bool isCollection(const std::string& path)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    char tag[4] = {};
    bool ttc = f && std::fread(tag, 1, 4, f) == 4 && std::memcmp(tag, "ttcf", 4) == 0;
    if (f)
        std::fclose(f);
    return ttc;
}

// Read, decode and encode every table, write. `unshare` gives every font of a
// collection its own blocks first, as the font file object holds them.
bool roundTrip(bool unshare, CodecWalkStats* stats)
{
    if (!isCollection(gBench.font)) {
        SfntFontHolder font;
        if (SfntRead(font.out(), gBench.font.c_str()))
            return false;
        *stats = codecWalkFont(font.get(), true);
        return SfntWrite(font.get(), gBench.out.c_str()) == 0;
    }
    TTCFile* ttc = nullptr;
    if (TTCRead(&ttc, gBench.font.c_str()))
        return false;
    bool ok = !unshare || TTCUnShare(ttc) == 0;
    *stats = {};
    // A shared block is one table of the collection: it is walked once, and
    // not replaced, which would change it for one font only.
    std::unordered_set<const uint8_t*> seen;
    for (uint32_t i = 0; ok && i < ttc->header->numFonts; ++i) {
        CodecWalkStats s = codecWalkFont(ttc->header->fonts[i], unshare, unshare ? nullptr : &seen);
        stats->decoded += s.decoded;
        stats->encoded += s.encoded;
        stats->failed += s.failed;
    }
    ok = ok && TTCShare(ttc) == 0 && TTCWrite(ttc, gBench.out.c_str()) == 0;
    TTCFreeTables(ttc);
    TTCFree(&ttc);
    return ok;
}

void BM_CopyFile(benchmark::State& state)
{
    for (auto _ : state)
        if (!copyFontFile())
            state.SkipWithError("copy failed");
    state.SetBytesProcessed(int64_t(state.iterations() * fileSize(gBench.font)));
    setMemoryCounters(state, "copy");
}

// The fair baseline of a round trip, whose write ends with an fsync.
void BM_CopyFileDurable(benchmark::State& state)
{
    for (auto _ : state)
        if (!copyFontFileDurable())
            state.SkipWithError("copy failed");
    state.SetBytesProcessed(int64_t(state.iterations() * fileSize(gBench.font)));
    setMemoryCounters(state, "durable");
}

void runRoundTrip(benchmark::State& state, bool unshare)
{
    CodecWalkStats stats;
    for (auto _ : state)
        if (!roundTrip(unshare, &stats))
            state.SkipWithError("round trip failed");
    state.SetBytesProcessed(int64_t(state.iterations() * fileSize(gBench.font)));
    state.counters["tables_decoded"] = stats.decoded;
    state.counters["tables_encoded"] = stats.encoded;
    state.counters["codec_failures"] = stats.failed;
    setMemoryCounters(state, unshare ? "unshared" : "shared");
}

void BM_RoundTripShared(benchmark::State& state) { runRoundTrip(state, false); }
void BM_RoundTripUnshared(benchmark::State& state) { runRoundTrip(state, true); }

} // namespace

BENCHMARK(BM_CopyFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyFileDurable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoundTripShared)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoundTripUnshared)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    const auto run = [](const std::string& way) {
        CodecWalkStats stats;
        if (way == "copy")
            return copyFontFile();
        if (way == "durable")
            return copyFontFileDurable();
        return roundTrip(way == "unshared", &stats);
    };
    int exitCode = 0;
    if (benchStart(argc, argv, run, false, &exitCode))
        return exitCode;
    return benchFinish();
}
