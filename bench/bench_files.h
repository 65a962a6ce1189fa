// What the file benchmarks share: the font they read, the scratch file they
// write, the plain read and copy they are compared with, and the peak memory
// of one way of handling the file, measured in a fresh child process of the
// same program (the benchmark loop's own allocations would hide it).
#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <string>

struct BenchFiles {
    std::string font = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
    std::string out;
    std::string self;
};
extern BenchFiles gBench;

double fileSize(const std::string& path);
// Every byte of the font into memory.
bool readFontBytes();
// Every byte of the font read and written to the scratch file.
bool copyFontFile();
// The same copy written as a save writes the font: to a temporary file that
// is flushed to the disk (fsync) and then renamed over the scratch file.
bool copyFontFileDurable();

// Runs one way by its name; false when it failed.
using BenchWay = std::function<bool(const std::string& way)>;

// Starts a benchmark program: in child mode (PROGRAM --peak=WAY FONT OUT) runs
// the way once, prints the growth of peak resident memory and gives its exit
// code through exitCode and true. Otherwise takes the benchmark flags and the
// font argument, makes the scratch file name (keeping the font's suffix when
// keepSuffix) and returns false: the caller runs its benchmarks, then calls
// benchFinish.
bool benchStart(int& argc, char** argv, const BenchWay& run, bool keepSuffix, int* exitCode);
int benchFinish();

// The peak memory of the way in a child process, as benchmark counters.
void setMemoryCounters(benchmark::State& state, const char* way);
