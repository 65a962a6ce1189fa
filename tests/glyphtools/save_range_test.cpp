// A glyph whose points leave the 16-bit coordinate range of a font cannot
// be saved: the save fails and the file stays as it was, on TrueType and
// CFF fonts.
#include "tool_rig.h"

#include "glyphtools/outlineEditHelpers.h"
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
    // The refusal names the glyph, so the user can find it among many.
    EXPECT_FALSE(messages.lines()
                     .filter(QStringLiteral("[ERROR] Glyph %1").arg(rig.glyph))
                     .filter("cannot be saved: its points leave the range the font's outlines can hold.")
                     .isEmpty())
        << messages.lines().join('\n').toStdString();
}

// An outline algorithm (Hidden Lines, Contouring) whose result reaches
// beyond the range, as a damaged glyph's union reached x 34,800: refused at
// the tool, no undo step, where the save once refused the whole file.
TEST_P(SaveRange, AnAlgorithmResultBeyondTheRangeIsRefusedAtTheTool)
{
    ToolRig rig(GetParam(), 'l', false);
    ASSERT_TRUE(rig.ok());
    rig.selectAll(OutlineSelectContours);
    for (const float far : {34800.0f, 32000.0f}) {
        SCOPED_TRACE(far);
        vorna::test::MessageCapture messages;
        std::unique_ptr<QZEBffOutline> result(runOnCopy(
            rig.outline(),
            [far](PXB_BUFFER* buffer, const int32_t*) {
                buffer->x[0] = far;
                return 0;
            },
            QStringLiteral("[ERROR] failed with error code %1")));
        if (far > 32767) {
            EXPECT_EQ(result, nullptr);
            EXPECT_EQ(messages.lines(),
                      QStringList{"[ERROR] Result refused: the points would leave the coordinate range."});
        } else {
            // In range, but 'l' spans only a few hundred units: a TrueType
            // step from 32,000 down to the glyph's other points still fits.
            EXPECT_NE(result, nullptr);
            EXPECT_TRUE(messages.lines().isEmpty());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Fonts, SaveRange, ::testing::Values("DejaVuSans.ttf", std::string(kHerosPath)),
                         [](const auto& info) { return info.index == 0 ? std::string("DejaVuSans") : std::string("TeXGyreHeros"); });

} // namespace
