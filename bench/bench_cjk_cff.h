// What the CFF benchmarks share: the 'CFF ' table of the first font of the
// Noto CJK collection (or of the font named on the command line), and
// FreeType's unscaled, unhinted load of every glyph as the reference.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

extern std::string gCjkPath;

// The table's bytes, read once; null when the font has none.
const std::vector<uint8_t>* cjkCffTable();

// The benchmark body of FreeType's load of every glyph of the font.
void freeTypeEveryGlyph(benchmark::State& state);

// Takes the benchmark flags and the font argument, runs the benchmarks.
int runCjkBenchmarks(int argc, char** argv);
