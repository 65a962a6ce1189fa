// Kerning pairs of an AFM file as a feature file block.
#include "featuretools/afmKernToFeature.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeAll(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

TEST(AfmKern, PairsScaledFromTheSourceUnitsPerEm)
{
    QTemporaryDir dir;
    const std::string base = dir.path().toStdString();
    const struct {
        const char* name;
        const char* afm;
        int target;
        const char* expected;
    } cases[] = {
        // -25 * 1000/2048 = -12.207; 41 * 1000/2048 = 20.02.
        {"comment.afm", "StartFontMetrics 2.0\nComment UnitsPerEm 2048\nKPX A V -25\nKPX T o 41\n", 1000,
         "feature kern {\npos A V -12;\npos T o 20;\n} kern;\n"},
        // A units-per-em comment of 0 counts as 1000: values stay.
        {"zero.afm", "Comment UnitsPerEm 0\nKPX A V -25\n", 1000, "feature kern {\npos A V -25;\n} kern;\n"},
        // Without a comment a .t* file counts as 2048 units, and a target of
        // 0 as 1000; -1024 * 1000/2048 = -500, 3 * 1000/2048 = 1.46.
        {"guess.tfm", "KPX A V -1024\nKPX B C 3\n", 0, "feature kern {\npos A V -500;\npos B C 1;\n} kern;\n"},
        // Half away from zero: 1 * 2048/1000 = 2.048, -1 -> -2.048; 5 * 2.048 = 10.24.
        {"up.afm", "Comment UnitsPerEm 1000\nKPX a b 1\nKPX a c -1\nKPX a d 5\n", 2048,
         "feature kern {\npos a b 2;\npos a c -2;\npos a d 10;\n} kern;\n"},
        // Lines that are not kerning pairs are skipped; none at all gives the note.
        {"none.afm", "StartFontMetrics 2.0\nC 32 ; WX 250 ; N space ;\n", 1000, "# no kerning data available"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string afm = base + "/" + c.name;
        const std::string fea = afm + ".fea";
        writeAll(afm, c.afm);
        EXPECT_EQ(AfmKernToFeature(afm.c_str(), fea.c_str(), c.target), kAfmKernDone);
        EXPECT_EQ(readAll(fea), c.expected);
    }
}

TEST(AfmKern, MissingInputStillWritesTheNoteAndAnUncreatableOutputWritesNothing)
{
    QTemporaryDir dir;
    const std::string fea = dir.path().toStdString() + "/out.fea";
    EXPECT_EQ(AfmKernToFeature((dir.path() + "/missing.afm").toUtf8().constData(), fea.c_str(), 1000),
              kAfmKernNoInput);
    EXPECT_EQ(readAll(fea), "# no kerning data available");
    EXPECT_EQ(AfmKernToFeature(nullptr, fea.c_str(), 1000), kAfmKernDone);
    EXPECT_EQ(readAll(fea), "# no kerning data available");

    const std::string afm = dir.path().toStdString() + "/k.afm";
    writeAll(afm, "KPX A V -25\n");
    EXPECT_EQ(AfmKernToFeature(afm.c_str(), (dir.path() + "/no/such/folder/out.fea").toUtf8().constData(), 1000),
              kAfmKernNoOutput);
}

TEST(AfmKern, LongGlyphNamesAreCutNotOverrun)
{
    QTemporaryDir dir;
    const std::string afm = dir.path().toStdString() + "/long.afm";
    const std::string fea = afm + ".fea";
    const std::string name(300, 'x');
    writeAll(afm, "Comment UnitsPerEm 1000\nKPX " + name + " V -25\nKPX A V -30\n");
    EXPECT_EQ(AfmKernToFeature(afm.c_str(), fea.c_str(), 1000), kAfmKernDone);
    // A name past 255 characters does not make a pair; the next line still does.
    EXPECT_EQ(readAll(fea), "feature kern {\npos A V -30;\n} kern;\n");
}

} // namespace
