// Opens a font or collection as the program does (the font file node and
// every font's table nodes) and saves it unedited; compared with reading the
// file's bytes and with copying them. Peak memory of each way is measured in
// a child process.
//
//   bench_fontfile [benchmark flags] [font file]   (default: NotoSansCJK-Regular.ttc)
#include "fontfile/QZEBffOTF.h"
#include "fontfile/QZEBffOTFFactory.h"
#include "fontfile/QZEBffOTFMainNode.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::string gFont = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
std::string gOut;
std::string gSelf;

double fileSize(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? double(st.st_size) : 0.0;
}

// The plain read: every byte of the file into memory.
bool readFile()
{
    FILE* in = std::fopen(gFont.c_str(), "rb");
    if (!in)
        return false;
    std::vector<char> bytes(size_t(fileSize(gFont)));
    const bool ok = std::fread(bytes.data(), 1, bytes.size(), in) == bytes.size();
    std::fclose(in);
    benchmark::DoNotOptimize(bytes.data());
    return ok;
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

// The font file node with every font's children built.
std::unique_ptr<QZEBffOTF> openFont()
{
    std::unique_ptr<QZEBffOTF> file(static_cast<QZEBffOTF*>(createFontFileNode(QString::fromStdString(gFont))));
    if (!file)
        return nullptr;
    const int fonts = file->fontCount() < 0 ? 1 : file->fontCount();
    for (int i = 0; i < fonts; ++i) {
        QZEBffOTFMainNode* main = file->mainNode(i);
        if (!main || main->childNames(3).isEmpty())
            return nullptr;
    }
    return file;
}

bool saveFont(QZEBffOTF* file)
{
    return file->setFilePath(QString::fromStdString(gOut)) == 1 && file->lastWriteStatus() == 0;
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
    const long start = residentBytes();
    bool ok = false;
    if (way == "read")
        ok = readFile();
    else if (way == "copy")
        ok = copyFile();
    else if (way == "open_save") {
        auto file = openFont();
        ok = file && saveFont(file.get());
    }
    struct rusage ru;
    getrusage(RUSAGE_SELF, &ru);
    std::printf("%ld\n", ru.ru_maxrss * 1024 - start);
    return ok ? 0 : 1;
}

double childPeak(const char* way)
{
    const std::string cmd = "'" + gSelf + "' --peak=" + way + " '" + gFont + "' '" + gOut + "'";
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
    const double peak = childPeak(way);
    state.counters["peak_MB"] = peak / (1024.0 * 1024.0);
    state.counters["peak_per_file_size"] = peak / fileSize(gFont);
}

void BM_ReadFile(benchmark::State& state)
{
    for (auto _ : state)
        if (!readFile())
            state.SkipWithError("read failed");
    state.SetBytesProcessed(int64_t(state.iterations() * fileSize(gFont)));
    setMemoryCounters(state, "read");
}

void BM_CopyFile(benchmark::State& state)
{
    for (auto _ : state)
        if (!copyFile())
            state.SkipWithError("copy failed");
    state.SetBytesProcessed(int64_t(state.iterations() * fileSize(gFont)));
    setMemoryCounters(state, "copy");
}

// Open into the node tree, every font's table nodes built.
void BM_OpenFontFile(benchmark::State& state)
{
    for (auto _ : state) {
        auto file = openFont();
        if (!file)
            state.SkipWithError("open failed");
        state.PauseTiming();
        file.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations() * fileSize(gFont)));
    setMemoryCounters(state, "open_save");
}

// Save of the opened, unedited file.
void BM_SaveFontFile(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto file = openFont();
        state.ResumeTiming();
        if (!file || !saveFont(file.get()))
            state.SkipWithError("save failed");
        state.PauseTiming();
        file.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations() * fileSize(gFont)));
}

} // namespace

BENCHMARK(BM_ReadFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenFontFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveFontFile)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Child mode: bench_fontfile --peak=WAY FONT OUT
    if (argc == 4 && std::strncmp(argv[1], "--peak=", 7) == 0) {
        gFont = argv[2];
        gOut = argv[3];
        return measurePeak(argv[1] + 7);
    }
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return 1;
    self[n] = 0;
    gSelf = self;
    benchmark::Initialize(&argc, argv);
    if (argc > 1)
        gFont = argv[1];
    // The output keeps the font's suffix: the file node takes its kind from it.
    const std::string suffix = gFont.size() > 4 ? gFont.substr(gFont.size() - 4) : ".ttf";
    char tmpl[] = "/tmp/vorna-bench-XXXXXX";
    const int fd = mkstemp(tmpl);
    if (fd < 0)
        return 1;
    close(fd);
    unlink(tmpl);
    gOut = std::string(tmpl) + suffix;
    std::printf("font: %s (%.1f MB)\n", gFont.c_str(), fileSize(gFont) / (1024.0 * 1024.0));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    unlink(gOut.c_str());
    return 0;
}
