// fontTools, an independent reader, compares the 'GPOS' tables the writer
// makes of the test fonts with the fonts' own (tools/compare_gpos.py). Left
// out where no python3 with fontTools is installed.
#include "sfnt/sfnt_layout.h"

#include "layout_describe.h"
#include "layout_testutil.h"
#include "support/TestFonts.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace layouttest;

TEST(LayoutGposFontTools, ReadsTheWrittenTablesAlike)
{
    std::string python = vorna::test::pythonWithFontTools();
    if (python.empty())
        GTEST_SKIP() << "no python3 with fontTools";
    // Not from __FILE__: the compiler may name the source relative to the
    // build folder, which is not where the test runs.
    const std::string script = vorna::test::sourcePath("tools/compare_gpos.py");
    int checked = 0;
    for (const char* name : {"DejaVuSans.ttf", "LiberationSans-Regular.ttf", "NotoSans-Regular.ttf",
                             "NotoSansEthiopic-Regular.ttf", "NotoSansCJK-Regular.ttc",
                             // variable kerning: VariationIndex tables of value records
                             "Inter.var.ttf"}) {
        std::string path = vorna::test::fontPath(name);
        if (path.empty())
            continue;
        SCOPED_TRACE(path);
        std::vector<uint8_t> data = vorna::test::readFile(path);
        std::vector<uint8_t> gpos = tableOf(data, fontOffsets(data).front(), "GPOS");
        ASSERT_FALSE(gpos.empty());
        LayoutPtr l;
        l.p = readGpos(gpos);
        Block out;
        ASSERT_EQ(writeGpos(l.p, out), 0);
        std::string written = testing::TempDir() + "gpos_written.bin";
        FILE* f = std::fopen(written.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(out.data, 1, out.length, f);
        std::fclose(f);
        std::string command = python + " '" + script + "' '" + path + "' '" + written + "' 0";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        std::remove(written.c_str());
        ++checked;
    }
    EXPECT_GE(checked, 3);
}
