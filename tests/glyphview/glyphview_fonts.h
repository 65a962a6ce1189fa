// Real fonts for the glyph display and glyph editor tests, opened as the program opens them:
// FreeType started, table and glyph nodes registered. Everything here is
// file-local to each test source that includes it.
#pragma once

#include "app/freetypeLibrary.h"
#include "fontfile/QZEBffOTF.h"
#include "fontfile/QZEBffOTFFactory.h"
#include "glyphrepo/glyphRepositoryNodes.h"
#include "support/TestFonts.h"
#include "tables/tableNodes.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class GlyphViewFontEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        if (!freetypeLibrary)
            FT_Init_FreeType(&freetypeLibrary);
        registerTableNodes();
        registerGlyphRepositoryNodes();
    }
};
[[maybe_unused]] const auto* const glyphViewFontEnvironment =
    ::testing::AddGlobalTestEnvironment(new GlyphViewFontEnvironment);

[[maybe_unused]] std::unique_ptr<QZEBffOTF> openFontFile(const std::string& path)
{
    if (path.empty())
        return nullptr;
    return std::unique_ptr<QZEBffOTF>(static_cast<QZEBffOTF*>(createFontFileNode(QString::fromStdString(path))));
}

[[maybe_unused]] std::string glyphRepoFixture(const char* name)
{
    return vorna::test::sourcePath(std::string("tests/glyphrepo/data/") + name);
}

// The bitmap-only Terminus font under a name the file factory opens (.otb
// files are sfnt files like .ttf).
class BitmapFontCopy
{
public:
    BitmapFontCopy()
    {
        const std::string source = vorna::test::fontPath("terminus-normal.otb");
        if (!source.empty() && dir.isValid()) {
            path = dir.filePath("terminus-normal.ttf").toStdString();
            if (!QFile::copy(QString::fromStdString(source), QString::fromStdString(path)))
                path.clear();
        }
    }
    QTemporaryDir dir;
    std::string path;
};

} // namespace
