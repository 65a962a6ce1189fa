// The dump window's dumps are bounded: the XML dump is written as a stream
// into memory up to a limit, where the walk of the tree stops and a note
// ends the text; a progress function may cancel it; a text dump is read back
// only up to the limit.
#include "browser/QZEBffDumpDevice.h"
#include "browser/QZEBffDumper.h"
#include "datatree/QZEBffNode.h"
#include "fontfile/fontfile_fixtures.h"
#include "tables/tableNodes.h"

#include <QTextStream>
#include <gtest/gtest.h>

namespace {

using fontfile_test::fontOrFail;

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
