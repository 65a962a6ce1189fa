// Installed name-keyed OpenType fonts (TeX Gyre, Linux Libertine) read into
// the repository and written back as a whole 'CFF ' table: OTS accepts the
// font and fontTools reads the original's charset, Encoding and outlines,
// unedited and with one glyph edited. Skipped only where OTS or fontTools
// is not installed; a missing font fails.
#include "glyf_fixtures.h"

#include "glyphrepo/kgl_cff_font.h"
#include "glyphrepo/kgl_cff_writer.h"
#include "glyphrepo/kgl_glyphs.h"
#include "glyphrepo/kgl_repository.h"
#include "outline/pxb_buffer.h"
#include "outline/pxb_build.h"
#include "sfnt/sfnt_font.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const char* const kTexGyre = "/usr/share/texmf/fonts/opentype/public/tex-gyre/";
const char* const kLibertine = "/usr/share/fonts/opentype/linux-libertine/";

struct NameKeyedFont {
    SfntFont* font = nullptr;
    KglRepository* r = nullptr;
    explicit NameKeyedFont(const std::string& path)
    {
        SfntTableEntry* entry = nullptr;
        if (SfntRead(&font, path.c_str()) != SFNT_OK || !SfntFindTable(font, SfntStringToTag("CFF "), &entry) ||
            kglReadCff(entry->data, entry->length, &r) != 0)
            kglFreeAll(&r);
    }
    ~NameKeyedFont()
    {
        kglFreeAll(&r);
        SfntFree(&font);
    }
    // The font file with the table written by the repository; empty when the
    // write fails.
    std::vector<uint8_t> rewritten(int* status) const
    {
        uint8_t* bytes = nullptr;
        int32_t length = 0;
        *status = kglWriteCff(r, &bytes, &length);
        if (*status != 0)
            return {};
        std::vector<uint8_t> cff(bytes, bytes + length);
        std::free(bytes);
        return cfftest::fontWithCff(font, cff);
    }
};

// Every 7th glyph is compared; the edited glyph, 14, is a triangle.
constexpr int kStep = 7;
constexpr int32_t kEdited = 14;

void checkRewrite(const std::string& path)
{
    SCOPED_TRACE(path);
    NameKeyedFont font(path);
    ASSERT_NE(font.r, nullptr);
    ASSERT_EQ(kglGetType(font.r), KGL_SOURCE_CFF);
    for (bool edit : {false, true}) {
        SCOPED_TRACE(edit ? "one glyph edited" : "unedited");
        if (edit) {
            PXB_BUFFER* triangle = pxb_new();
            pxb_begin(triangle);
            pxb_set_outline_kind(triangle, PXB_OUTLINE_CUBIC);
            pxb_move_to(triangle, 100, 0);
            pxb_line_to(triangle, 500, 0);
            pxb_line_to(triangle, 300, 700);
            pxb_end(triangle);
            pxb_set_metrics(triangle, -1, 600, 100);
            ASSERT_EQ(kglSetPxb(font.r, kEdited, triangle), 0);
            pxb_delete(&triangle);
        }
        int status = -1;
        std::vector<uint8_t> file = font.rewritten(&status);
        ASSERT_EQ(status, 0);
        EXPECT_EQ(cfftest::otsSanitize(file), "");
        EXPECT_EQ(cfftest::fontToolsCompare(path, file, kStep, edit ? kEdited : -1), "");
    }
}

// The installed name-keyed CFF fonts fontconfig lists.
std::vector<std::string> installedNameKeyedFonts()
{
    std::vector<std::string> paths;
    FILE* pipe = popen("fc-list :fontformat=CFF file 2>/dev/null", "r");
    if (!pipe)
        return paths;
    char line[4096];
    while (std::fgets(line, sizeof line, pipe)) {
        std::string path(line);
        path = path.substr(0, path.find(':'));
        if (path.size() > 4 && path.compare(path.size() - 4, 4, ".otf") == 0)
            paths.push_back(path);
    }
    pclose(pipe);
    return paths;
}

} // namespace

TEST(CffRewrite, NameKeyedFontsPassOtsAndKeepTheirEncodingInFontTools)
{
    if (std::string missing = cfftest::toolMissing(); !missing.empty())
        GTEST_SKIP() << missing << " is not installed";
    // Sans, serif, monospaced and Linux Libertine, all under the Standard Encoding.
    for (const std::string& path :
         {std::string(kTexGyre) + "texgyreheros-regular.otf", std::string(kTexGyre) + "texgyretermes-bold.otf",
          std::string(kTexGyre) + "texgyrecursor-italic.otf", std::string(kLibertine) + "LinLibertine_R.otf"})
        checkRewrite(path);
}

// Every name-keyed OpenType font fontconfig knows (about 50; long under the
// sanitizers, so run by hand).
TEST(CffRewrite, DISABLED_EveryInstalledNameKeyedFont)
{
    if (std::string missing = cfftest::toolMissing(); !missing.empty())
        GTEST_SKIP() << missing << " is not installed";
    std::vector<std::string> paths = installedNameKeyedFonts();
    std::printf("%zu fonts\n", paths.size());
    for (const std::string& path : paths) {
        NameKeyedFont probe(path);
        if (probe.r && kglGetType(probe.r) == KGL_SOURCE_CFF)
            checkRewrite(path);
    }
}
