// The dump window's dumps are bounded: the XML dump is written as a stream
// into memory up to a limit, where the walk of the tree stops and a note
// ends the text; a progress function may cancel it; a text dump is read back
// only up to the limit. The text dump streams into the same bounded memory,
// with the same progress and cancel.
#include "browser/QZEBffDumpDevice.h"
#include "browser/QZEBffDumper.h"
#include "app/QZEBLogView.h"
#include "datatree/QZEBffNode.h"
#include "fontfile/fontfile_fixtures.h"
#include "tables/tableNodes.h"
#include "support/MessageCapture.h"
#include "support/NodeListings.h"

#include <QCheckBox>

#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>

namespace {

using fontfile_test::fontOrFail;
using vorna::test::Bytes;
using vorna::test::SfntBuilder;

// DejaVu Sans with the table nodes of the program, so that its tables dump
// row by row.
std::unique_ptr<QZEBffOTF> openDejaVu()
{
    registerTableNodes();
    return fontfile_test::open(fontOrFail("DejaVuSans.ttf"));
}

// The dump as the node writes it, without any bound.
QString unboundedXml(QZEBffNode* node)
{
    QString text;
    QTextStream stream(&text, QIODevice::ReadWrite);
    node->dumpXml(stream, unsigned(-1), nullptr, nullptr);
    stream.flush();
    return text;
}

// A font of 80 bytes of 'GPOS' whose four feature records name one feature
// with four indices of one single adjustment over the whole glyph range:
// its listing repeats 1.3 MB sixteen times.
std::vector<uint8_t> repeatingGposFont()
{
    Bytes gpos;
    gpos.u32(0x00010000).u16(10).u16(12).u16(50);  // header: scripts, features, lookups
    gpos.u16(0);                                   // no scripts
    gpos.u16(4);                                   // four feature records, one feature
    for (int i = 0; i < 4; ++i)
        gpos.tag("kern").u16(26);
    gpos.u16(0).u16(4).u16(0).u16(0).u16(0).u16(0);  // the feature: lookup 0 four times
    gpos.u16(1).u16(4);                            // lookup list: one lookup
    gpos.u16(1).u16(0).u16(1).u16(8);              // single adjustment, one subtable
    gpos.u16(1).u16(8).u16(0x0001).s16(-7);        // format 1, XPlacement -7
    gpos.u16(2).u16(1).u16(0).u16(0xFFFF).u16(0);  // coverage: glyphs 0..65535
    return SfntBuilder::minimalFont(1).add("GPOS", gpos).build();
}

} // namespace

TEST(DumpLimit, XmlDumpWithinTheLimitIsTheNodesWholeDump)
{
    auto file = openDejaVu();
    ASSERT_NE(file, nullptr);
    for (const char* path : {"/OTF/head", "/"}) {
        QZEBffNode* node = file->findNode(path);
        ASSERT_NE(node, nullptr) << path;
        const QString whole = unboundedXml(node);
        ASSERT_FALSE(whole.isEmpty()) << path;
        EXPECT_EQ(QZEBffDumper::xmlDump(node), whole) << path;
    }
}

TEST(DumpLimit, LongXmlDumpStopsAtTheLimitWithTheNote)
{
    auto file = openDejaVu();
    ASSERT_NE(file, nullptr);
    QZEBffNode* root = file->findNode("/");
    const QString whole = unboundedXml(root);
    const qint64 limit = 4096;
    ASSERT_GT(whole.toLocal8Bit().size(), 4 * limit);

    auto reopened = openDejaVu();
    const QString cut = QZEBffDumper::xmlDump(reopened->findNode("/"), limit);
    const QString note = QZEBffDumper::cutOffNote(limit);
    EXPECT_EQ(note, "[NOTE] The dump stops here: it is longer than 4096 bytes.");
    ASSERT_TRUE(cut.endsWith(note));
    const QString head = cut.left(cut.size() - note.size());
    EXPECT_LE(head.toLocal8Bit().size(), limit);
    EXPECT_TRUE(head.endsWith('\n'));
    // The head is the whole dump's first lines.
    EXPECT_TRUE(whole.startsWith(head));
}

TEST(DumpLimit, ProgressCancelsTheWalk)
{
    auto file = openDejaVu();
    ASSERT_NE(file, nullptr);
    int calls = 0;
    QZEBffDumpDevice device(qint64(1) << 30, [&calls](qint64 written) {
        EXPECT_GT(written, 0);
        return ++calls < 3;
    }, 1024);
    {
        QTextStream stream(&device);
        file->findNode("/")->dumpXml(stream, unsigned(-1), nullptr, nullptr);
        stream.flush();
    }
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(device.cancelled());
    EXPECT_FALSE(device.cutOff());
    // The walk ended with the cancelling write: no more than the stream's
    // buffer past the third kilobyte.
    EXPECT_LT(device.bytes().size(), 3 * 1024 + 64 * 1024);

}

TEST(DumpLimit, TextDumpIsReadBackUpToTheLimit)
{
    auto file = openDejaVu();
    ASSERT_NE(file, nullptr);
    QZEBffNode* cmap = file->findNode("/OTF/cmap");
    ASSERT_NE(cmap, nullptr);
    QString whole, cut, error;
    ASSERT_TRUE(QZEBffDumper::textDump(cmap, &whole, &error)) << error.toStdString();
    ASSERT_GT(whole.size(), 2000);
    EXPECT_FALSE(whole.contains("[NOTE] The dump stops here"));

    ASSERT_TRUE(QZEBffDumper::textDump(cmap, &cut, &error, 1000)) << error.toStdString();
    const QString note = QZEBffDumper::cutOffNote(1000);
    ASSERT_TRUE(cut.endsWith(note));
    const QString head = cut.left(cut.size() - note.size());
    EXPECT_LE(head.toLocal8Bit().size(), 1000);
    EXPECT_TRUE(whole.startsWith(head));
}

TEST(DumpLimit, RepeatingGposTextDumpStopsAtTheLimitOrWhenCancelled)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("repeating.ttf"));
    fontfile_test::writeFile(path, repeatingGposFont());
    auto file = fontfile_test::open(path);
    ASSERT_NE(file, nullptr);
    QZEBffNode* gpos = file->findNode("/OTF/GPOS");
    ASSERT_NE(gpos, nullptr);

    const qint64 limit = qint64(1) << 20;
    QString text, error;
    ASSERT_TRUE(QZEBffDumper::textDump(gpos, &text, &error, limit)) << error.toStdString();
    const QString note = QZEBffDumper::cutOffNote(limit);
    ASSERT_TRUE(text.endsWith(note)) << text.right(200).toStdString();
    EXPECT_LE(text.size() - note.size(), limit);
    EXPECT_TRUE(text.contains("For the following 65536 GlyphID(s):"));

    // Cancelled at the first report of progress (one per megabyte held).
    int calls = 0;
    ASSERT_TRUE(QZEBffDumper::textDump(gpos, &text, &error, QZEBffDumper::dumpLimit, [&calls](qint64 written) {
        EXPECT_GE(written, qint64(1) << 20);
        ++calls;
        return false;
    })) << error.toStdString();
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(text.endsWith(QZEBffDumper::cancelledNote())) << text.right(200).toStdString();
    EXPECT_LE(text.size(), (qint64(1) << 20) + 64 * 1024);
}

TEST(DumpLimit, TextDumpOfANodeWithoutListingStillShowsItsNote)
{
    // A value node has no listing: its note, which it writes to the dump's
    // path as a file, still reaches the window.
    auto file = openDejaVu();
    ASSERT_NE(file, nullptr);
    QZEBffNode* field = file->findNode("/OTF/head/Struct/unitsPerEm");
    ASSERT_NE(field, nullptr);
    QString text, error;
    ASSERT_TRUE(QZEBffDumper::textDump(field, &text, &error)) << error.toStdString();
    EXPECT_EQ(text, QStringLiteral("[NOTE] Don't know how to dump node \"%1\".").arg(QString::fromLatin1(field->nodePath())));
}

TEST(DumpLimit, TheWindowSaysAtItsTopAndInTheStatusLineThatADumpIsCut)
{
    auto file = openDejaVu();
    ASSERT_NE(file, nullptr);
    const qint64 limit = 4096;
    for (const bool xml : {true, false}) {
        SCOPED_TRACE(xml ? "XML" : "text");
        QZEBffDumper window;
        window.setDumpLimit(limit);
        window.m_xml_checkbox->setChecked(xml);
        vorna::test::MessageCapture messages;
        window.setNode(file->findNode("/OTF/hmtx"));
        const QStringList lines = window.logView()->lines();
        ASSERT_GT(lines.size(), 2);
        EXPECT_EQ(lines.first(), QZEBffDumper::cutOffTopNote(limit));
        EXPECT_EQ(lines.first(), "[NOTE] This dump is cut off: it is longer than 4096 bytes, and only its head is shown.");
        EXPECT_EQ(lines.last(), QZEBffDumper::cutOffNote(limit));
        EXPECT_TRUE(messages.lines().contains(
            "[WARNING] The dump of node \"/OTF/hmtx\" is longer than 4096 bytes: only its head is shown."))
            << messages.lines().join('\n').toStdString();

        // A dump that fits says nothing of the kind.
        vorna::test::MessageCapture quiet;
        window.setNode(file->findNode("/OTF/head"));
        EXPECT_NE(window.logView()->lines().value(0), QZEBffDumper::cutOffTopNote(limit));
        EXPECT_FALSE(window.text().contains("[NOTE] This dump is cut off"));
        EXPECT_FALSE(quiet.lines().join('\n').contains("[WARNING]")) << quiet.lines().join('\n').toStdString();
    }
}
