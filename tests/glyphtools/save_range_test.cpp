// A glyph whose points leave the 16-bit coordinate range of a font cannot
// be saved: the save fails and the file stays as it was, on TrueType and
// CFF fonts.
#include "tool_rig.h"

#include "support/MessageCapture.h"

#include <QCryptographicHash>

namespace {

QByteArray fileHash(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

class SaveRange : public ::testing::TestWithParam<std::string>
{
};

TEST_P(SaveRange, OutOfRangeCoordinateIsRefused)
{
    ToolRig rig(GetParam(), 'l', false);
    ASSERT_TRUE(rig.ok());
    const QByteArray before = fileHash(rig.font->path);
    QZEBffOutline* outline = rig.hand->beginEditOutline(QStringLiteral("far"));
    ASSERT_NE(outline, nullptr);
    outline->buffer()->x[1] = 40000;
    outline->updateBezierData();
    rig.hand->endEditOutline(outline);
    vorna::test::MessageCapture messages;
    rig.font->file->store();
    EXPECT_NE(rig.font->file->lastWriteStatus(), SFNT_OK);
    EXPECT_EQ(fileHash(rig.font->path), before);
    // The edit stays, so the user can bring the point back and save.
    EXPECT_EQ(rig.outline()->buffer()->x[1], 40000);
    EXPECT_TRUE(rig.hand->isModified());
    EXPECT_FALSE(messages.lines().filter("is not saved").isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Fonts, SaveRange, ::testing::Values("DejaVuSans.ttf", std::string(kHerosPath)),
                         [](const auto& info) { return info.index == 0 ? std::string("DejaVuSans") : std::string("TeXGyreHeros"); });

} // namespace
