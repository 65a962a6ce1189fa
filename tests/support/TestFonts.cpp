/*
 * Locates fonts and source files for the tests and puts questions to fontTools through a shell.
 * fontToolsValue() builds its command from the interpreter and script path the other functions
 * find. A missing font or interpreter comes back as an empty string, not an exception.
 */
#include "support/TestFonts.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace vorna::test {

namespace fs = std::filesystem;

std::string fontPath(const std::string& fileName)
{
    static const char* const dirs[] = {
        "/usr/share/fonts/truetype/dejavu",
        "/usr/share/fonts/truetype/liberation2",
        "/usr/share/fonts/truetype/liberation",
        "/usr/share/fonts/truetype/noto",
        "/usr/share/fonts/opentype/noto",
        "/usr/share/fonts/opentype/terminus",
        "/usr/share/fonts/truetype/inter-vf",
        "/usr/share/fonts/opentype/linux-libertine",
        "/usr/share/fonts/opentype/freefont",
        "/usr/share/fonts/truetype/droid",
        "/usr/share/fonts/truetype/wqy",
    };
    // The first folder that has the file wins; the error_code keeps absent folders from throwing.
    for (const char* d : dirs) {
        fs::path p = fs::path(d) / fileName;
        std::error_code ec;
        if (fs::is_regular_file(p, ec))
            return p.string();
    }
    return {};
}

// A font that isn't installed leaves an empty string in its place, so positions stay fixed.
std::vector<std::string> testFontSet()
{
    return {fontPath("DejaVuSans.ttf"), fontPath("LiberationSans-Regular.ttf"),
            fontPath("LiberationSerif-Bold.ttf"), fontPath("NotoSans-Regular.ttf"),
            fontPath("NotoSansCJK-Regular.ttc")};
}

std::string sourcePath(const std::string& relative)
{
    // ctest names the checkout; a program started by hand falls back on
    // the checkout it was built from.
    const char* root = std::getenv("VORNA_SOURCE_DIR");
    return (fs::path(root ? root : VORNA_BUILT_FROM) / relative).string();
}

std::string pythonWithFontTools()
{
    // Probed once a process, and a failed search is remembered too.
    static const std::string found = [] {
        for (const char* python : {"python3", "/usr/bin/python3"}) {
            const std::string probe = std::string(python) + " -c 'import fontTools.ttLib' >/dev/null 2>&1";
            if (std::system(probe.c_str()) == 0)
                return std::string(python);
        }
        return std::string();
    }();
    return found;
}

// The shell sees expression in double quotes and path in single ones, so an expression may contain
// f['head'] but no double quotes.
std::string fontToolsValue(const std::string& path, const std::string& expression, int fontNumber)
{
    const std::string command = pythonWithFontTools() + " '" + sourcePath("tests/support/fonttools_read.py") + "' '" +
                                path + "' " + std::to_string(fontNumber) + " \"" + expression + "\"";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return "<failed>";
    std::string out;
    char buffer[4096];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        out.append(buffer, n);
    // A nonzero exit discards whatever was printed.
    if (pclose(pipe) != 0)
        return "<failed>";
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

} // namespace vorna::test
