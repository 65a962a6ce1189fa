// Opens a font or collection as the program does (the font file node and
// every font's table nodes) and saves it unedited; compared with reading the
// file's bytes and with copying them. Peak memory of each way is measured in
// a child process.
//
//   bench_fontfile [benchmark flags] [font file]   (default: NotoSansCJK-Regular.ttc)
#include "fontfile/QZEBffOTF.h"
#include "fontfile/QZEBffOTFFactory.h"
#include "fontfile/QZEBffOTFMainNode.h"

#include "bench_files.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <memory>
#include <string>

namespace {

// The font file node with every font's children built.
std::unique_ptr<QZEBffOTF> openFont()
{
    std::unique_ptr<QZEBffOTF> file(static_cast<QZEBffOTF*>(createFontFileNode(QString::fromStdString(gBench.font))));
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
    return file->setFilePath(QString::fromStdString(gBench.out)) == 1 && file->lastWriteStatus() == 0;
}

void BM_ReadFile(benchmark::State& state)
{
    for (auto _ : state)
        if (!readFontBytes())
            state.SkipWithError("read failed");
    state.SetBytesProcessed(int64_t(state.iterations() * fileSize(gBench.font)));
    setMemoryCounters(state, "read");
}

void BM_CopyFile(benchmark::State& state)
{
    for (auto _ : state)
        if (!copyFontFile())
            state.SkipWithError("copy failed");
    state.SetBytesProcessed(int64_t(state.iterations() * fileSize(gBench.font)));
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
    state.SetBytesProcessed(int64_t(state.iterations() * fileSize(gBench.font)));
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
    state.SetBytesProcessed(int64_t(state.iterations() * fileSize(gBench.font)));
}

} // namespace

BENCHMARK(BM_ReadFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenFontFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveFontFile)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    const auto run = [](const std::string& way) {
        if (way == "read")
            return readFontBytes();
        if (way == "copy")
            return copyFontFile();
        auto file = openFont();
        return file && saveFont(file.get());
    };
    // The output keeps the font's suffix: the file node takes its kind from it.
    int exitCode = 0;
    if (benchStart(argc, argv, run, true, &exitCode))
        return exitCode;
    return benchFinish();
}
