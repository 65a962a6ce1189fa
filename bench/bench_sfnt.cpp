// Reads a font or collection, decodes every table the codec library supports,
// encodes them again and writes the file; compared with copying the file's
// bytes. Peak memory of each way is measured in a child process.
//
//   bench_sfnt [benchmark flags] [font file]   (default: NotoSansCJK-Regular.ttc)
#include "fuzz/codec_walk.h"
#include "sfnt/sfnt_font.h"
#include "sfnt/sfnt_records.h"
#include "sfnt/sfnt_ttc.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

std::string gFont = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
std::string gOut;

bool isCollection(const std::string& path)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    char tag[4] = {};
    bool ttc = f && std::fread(tag, 1, 4, f) == 4 && std::memcmp(tag, "ttcf", 4) == 0;
    if (f)
        std::fclose(f);
    return ttc;
}

double fileSize(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? double(st.st_size) : 0.0;
}

// The plain copy: read all bytes, write them.
bool copyFile()
{
    FILE* in = std::fopen(gFont.c_str(), "rb");
    FILE* out = std::fopen(gOut.c_str(), "wb");
    bool ok = in && out;
    std::vector<char> buf(1 << 20);
    size_t n;
    while (ok && (n = std::fread(buf.data(), 1, buf.size(), in)) > 0)
        ok = std::fwrite(buf.data(), 1, n, out) == n;
    if (in)
        std::fclose(in);
    if (out)
        ok = std::fclose(out) == 0 && ok;
    return ok;
}

// Read, decode and encode every table, write. `unshare` gives every font of a
// collection its own blocks first, as the font file object holds them.
bool roundTrip(bool unshare, CodecWalkStats* stats)
{
    if (!isCollection(gFont)) {
        SfntFontHolder font;
        if (SfntRead(font.out(), gFont.c_str()))
            return false;
        *stats = codecWalkFont(font.get(), true);
        return SfntWrite(font.get(), gOut.c_str()) == 0;
    }
    TTCFile* ttc = nullptr;
    if (TTCRead(&ttc, gFont.c_str()))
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
    ok = ok && TTCShare(ttc) == 0 && TTCWrite(ttc, gOut.c_str()) == 0;
    TTCFreeTables(ttc);
    TTCFree(&ttc);
    return ok;
}

long residentBytes()
{
    long pages = 0, resident = 0;
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (f) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * sysconf(_SC_PAGESIZE);
}

// Runs one way once in this process and prints the growth of the peak
// resident memory over what the process held before (bytes).
int measurePeak(const std::string& way)
{
    long start = residentBytes();
    CodecWalkStats stats;
    bool ok = way == "copy" ? copyFile() : roundTrip(way == "unshared", &stats);
    struct rusage ru;
    getrusage(RUSAGE_SELF, &ru);
    std::printf("%ld\n", ru.ru_maxrss * 1024 - start);
    return ok ? 0 : 1;
}

std::string gSelf;

// Peak memory of one way, measured in a fresh process of this program.
double childPeak(const char* way)
{
    std::string cmd = "'" + gSelf + "' --peak=" + way + " '" + gFont + "' '" + gOut + "'";
    FILE* p = popen(cmd.c_str(), "r");
    long bytes = -1;
    if (p) {
        if (std::fscanf(p, "%ld", &bytes) != 1)
            bytes = -1;
        if (pclose(p) != 0)
            bytes = -1;
    }
    return double(bytes);
}

void setMemoryCounters(benchmark::State& state, const char* way)
{
    double peak = childPeak(way);
    state.counters["peak_MB"] = peak / (1024.0 * 1024.0);
    state.counters["peak_per_file_size"] = peak / fileSize(gFont);
}

void BM_CopyFile(benchmark::State& state)
{
    for (auto _ : state)
        if (!copyFile())
            state.SkipWithError("copy failed");
    state.SetBytesProcessed(int64_t(state.iterations() * fileSize(gFont)));
    setMemoryCounters(state, "copy");
}

void runRoundTrip(benchmark::State& state, bool unshare)
{
    CodecWalkStats stats;
    for (auto _ : state)
        if (!roundTrip(unshare, &stats))
            state.SkipWithError("round trip failed");
    state.SetBytesProcessed(int64_t(state.iterations() * fileSize(gFont)));
    state.counters["tables_decoded"] = stats.decoded;
    state.counters["tables_encoded"] = stats.encoded;
    state.counters["codec_failures"] = stats.failed;
    setMemoryCounters(state, unshare ? "unshared" : "shared");
}

void BM_RoundTripShared(benchmark::State& state) { runRoundTrip(state, false); }
void BM_RoundTripUnshared(benchmark::State& state) { runRoundTrip(state, true); }

} // namespace

BENCHMARK(BM_CopyFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoundTripShared)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoundTripUnshared)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Child mode: bench_sfnt --peak=WAY FONT OUT
    if (argc == 4 && std::strncmp(argv[1], "--peak=", 7) == 0) {
        gFont = argv[2];
        gOut = argv[3];
        return measurePeak(argv[1] + 7);
    }
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return 1;
    self[n] = 0;
    gSelf = self;
    benchmark::Initialize(&argc, argv);
    if (argc > 1)
        gFont = argv[1];
    char tmpl[] = "/tmp/vorna-bench-XXXXXX";
    int fd = mkstemp(tmpl);
    if (fd < 0)
        return 1;
    close(fd);
    gOut = tmpl;
    std::printf("font: %s (%.1f MB)\n", gFont.c_str(), fileSize(gFont) / (1024.0 * 1024.0));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    unlink(gOut.c_str());
    return 0;
}
