#include "support/TestFonts.h"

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
    };
    for (const char* d : dirs) {
        fs::path p = fs::path(d) / fileName;
        std::error_code ec;
        if (fs::is_regular_file(p, ec))
            return p.string();
    }
    return {};
}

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

} // namespace vorna::test
