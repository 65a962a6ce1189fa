// The real fonts of the test set (Debian font packages installed by the
// set-up). A test that needs one and does not find it fails: the set-up must
// install it.
#pragma once

#include <string>
#include <vector>

namespace vorna::test {

// Absolute path of a font file by file name ("DejaVuSans.ttf",
// "NotoSansCJK-Regular.ttc", the bitmap-only "terminus-normal.otb", the
// variable "Inter.var.ttf"); empty when it is not installed.
std::string fontPath(const std::string& fileName);

// The test set: DejaVu Sans, Liberation Sans and Serif, Noto Sans and Noto
// Sans CJK (collection).
std::vector<std::string> testFontSet();

// Path of a file in the source tree (VORNA_SOURCE_DIR set by ctest).
std::string sourcePath(const std::string& relative);

// A Python interpreter that has fontTools (the one on the path, else
// Debian's), or empty.
std::string pythonWithFontTools();

// What fontTools, an independent reader, prints for a Python expression over
// font `fontNumber` of the file (the font as `f`, every table it names
// decompiled), without the line end; "<failed>" when fontTools fails.
std::string fontToolsValue(const std::string& path, const std::string& expression, int fontNumber = 0);

} // namespace vorna::test
