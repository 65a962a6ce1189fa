// What the offscreen GUI benchmarks share: the Noto Sans CJK collection open
// in the node tree, and the program frame they run in (offscreen Qt,
// FreeType, the table and glyph repository nodes).
#pragma once

#include <functional>
#include <memory>

class QZEBffOTF;

extern const char* const cjkPath;

// The collection, opened on first use; null when it cannot be opened.
std::unique_ptr<QZEBffOTF>& cjk();

// Sets up the frame, opens the collection, checks ready() (when given), runs
// the benchmarks of the program and closes the collection before the frame
// goes. Returns main's exit code.
int runCjkGuiBenchmarks(int argc, char** argv, const std::function<bool()>& ready = {});
