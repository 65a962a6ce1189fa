// XML and text dump of nodes: structure, list elision, escaping.
#include "node_fixtures.h"

#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QTextStream>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {

QString dump(QZEBffNode* node, unsigned maxElements)
{
    QString text;
    QTextStream stream(&text);
    node->dumpXml(stream, maxElements, nullptr, nullptr);
    // The stream buffers its output, so text may be incomplete until it is flushed.
    stream.flush();
    return text;
}

// Parses the text; returns the error text, empty when it is well-formed.
QString xmlError(const QString& text)
{
    QXmlStreamReader reader(text);
    // A parse error also makes atEnd true, so malformed text ends the loop instead of spinning.
    while (!reader.atEnd())
        reader.readNext();
    return reader.hasError() ? reader.errorString() : QString();
}

// The "index" attributes of the elements named name, in document order.
QList<int> indices(const QString& text, const QString& name)
{
    QList<int> result;
    QXmlStreamReader reader(text);
    while (!reader.atEnd()) {
        // An element without the attribute would yield 0, because toInt on an empty value returns
        // 0.
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == name)
            result.append(reader.attributes().value("index").toInt());
    }
    return result;
}

// Both ends are included; a from above to gives an empty list.
QList<int> range(int from, int to)
{
    QList<int> result;
    for (int i = from; i <= to; ++i)
        result.append(i);
    return result;
}

} // namespace

TEST(XmlDump, WholeFileIsWellFormed)
{
    TestFile file(QString(), 3, 2);
    // The limit unsigned(-1) is larger than any count, so no element is left out. In the fixture,
    // element i holds a = i and b = 100 + i.
    const QString text = dump(&file, unsigned(-1));
    EXPECT_EQ(xmlError(text), "");
    EXPECT_EQ(text, "<?xml version=\"1.0\"?>\n"
                    "<ZEBFFL>\n"
                    " <OTF>\n"
                    "  <head>\n"
                    "   <version>1</version>\n"
                    "   <flags>11</flags>\n"
                    "  </head>\n"
                    "  <List index=\"0\">\n"
                    "   <a>0</a>\n"
                    "   <b>100</b>\n"
                    "  </List>\n"
                    "  <List index=\"1\">\n"
                    "   <a>1</a>\n"
                    "   <b>101</b>\n"
                    "  </List>\n"
                    " </OTF>\n"
                    "</ZEBFFL>\n");
    // Dumping leaves the list in its whole-list state.
    EXPECT_FALSE(file.list->isElementLoaded());
}

TEST(XmlDump, SubtreeHasNoDeclarationAndKeepsItsIndentation)
{
    TestFile file;
    QZEBffNode* head = file.findNode("/OTF/head");
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(dump(head, 8), "  <head>\n   <version>1</version>\n   <flags>11</flags>\n  </head>\n");
}

TEST(XmlDump, ListElision)
{
    // Each row gives the list size, the limit passed in, the indices expected in the dump and the
    // number elided. With 9 elements and a limit of 8, four are kept at each end and index 4 alone
    // is dropped. With 20 elements, a limit of 9 still keeps four and four, so an odd limit is not
    // filled up.
    struct Case {
        unsigned count;
        unsigned maxElements;
        QList<int> written;
        int leftOut;
    } cases[] = {
        {20, 3, range(0, 3) + range(16, 19), 12},  // below 8 counts as 8
        {20, 9, range(0, 3) + range(16, 19), 12},
        {9, 9, range(0, 8), 0},
        {8, 8, range(0, 7), 0},
        {9, 8, range(0, 3) + range(5, 8), 1},
        {0, 8, {}, 0},
        {30, unsigned(-1), range(0, 29), 0},
    };
    for (const Case& c : cases) {
        TestFile file(QString(), 3, c.count);
        // The lookup builds the tree, which has to exist before file.list can be dumped.
        ASSERT_NE(file.findNode("/OTF"), nullptr);
        const QString text = dump(file.list, c.maxElements);
        // A dumped list is a run of sibling elements, or nothing when empty. The <r> wrapper
        // supplies the single root that a well-formed document needs.
        EXPECT_EQ(indices("<r>" + text + "</r>", "List"), c.written) << c.count << " " << c.maxElements;
        EXPECT_EQ(xmlError("<r>" + text + "</r>"), "");
        const QString note = QString("... left out %1 out of %2 <List> nodes ...").arg(c.leftOut).arg(c.count);
        if (c.leftOut) {
            EXPECT_TRUE(text.contains("<!-- ...\n.\n.\n.\n" + note + "\n.\n.\n.\n ...-->\n")) << text.toStdString();
        } else {
            EXPECT_FALSE(text.contains("<!--"));
        }
        if (c.count == 0) {
            EXPECT_EQ(text, "");
        }
        // Dumping loads elements one after another, so the list has to be put back to its
        // whole-list state, also after an elided or empty dump.
        EXPECT_FALSE(file.list->isElementLoaded());
    }
}

TEST(XmlDump, FailedElementStopsTheHead)
{
    TestFile file(QString(), 3, 20);
    ASSERT_NE(file.findNode("/OTF"), nullptr);
    file.list->failIndex = 2;
    const QString text = dump(file.list, 8);
    // The head would be 0 to 3. Element 2 fails to load, which ends the head there and drops 3 as
    // well, while the tail 16 to 19 is still written.
    EXPECT_EQ(indices("<r>" + text + "</r>", "List"), (QList<int>{0, 1, 16, 17, 18, 19}));
}

TEST(XmlDump, TextFromDataIsEscaped)
{
    KeepFile root(QString(), 3);
    root.childNames(QZEBffNode::ChildrenLoad);
    auto* node = new KeepNode(&root, "n", 0);
    node->prepareUpdate();
    node->updateTextValue("text", "a<b> & \"c\" 'd'", 0);
    node->finishUpdate();
    const QString text = dump(&root, 8);
    ASSERT_EQ(xmlError(text), "");
    QXmlStreamReader reader(text);
    // The value is read back through the parser, so the test depends on what the escaped text
    // means and not on how the escapes are spelled.
    QString value;
    while (!reader.atEnd())
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == QLatin1String("text"))
            value = reader.readElementText();
    EXPECT_EQ(value, QString("a<b> & \"c\" 'd'"));

    // Control characters cannot be written in XML 1.0 at all.
    EXPECT_EQ(QZEBffNode::xmlEscaped(QString("x\x01\ty\n") + QChar(0x7f)),
              QString("x") + QChar(0xfffd) + "\ty\n" + QChar(0x7f));
    // Quotes need escaping only inside an attribute value.
    EXPECT_EQ(QZEBffNode::xmlEscaped("<&>\"'"), "&lt;&amp;&gt;\"'");
    // The apostrophe stays as it is even here, which is enough for attribute values enclosed in
    // double quotes.
    EXPECT_EQ(QZEBffNode::xmlEscaped("<&>\"'", true), "&lt;&amp;&gt;&quot;'");
}

TEST(XmlDump, NamesFromFontDataBecomeValidElementNames)
{
    // Table tags and field names come from the font: any four bytes.
    const struct {
        // Names are Latin-1 bytes, expected elements are UTF-8. A character not allowed in a name
        // becomes an underscore, and one that is allowed but not in first place gets an underscore
        // in front: "1abc" gives "_1abc".
        const char* name;
        const char* element;
    } cases[] = {
        {"head", "head"},     {"OS_2", "OS_2"},     {"cvt ", "cvt_"},     {"1abc", "_1abc"},
        {"a<b", "a_b"},       {"a&b", "a_b"},       {"-x.", "_-x."},      {"a\"b", "a_b"},
        {"\xe9t\xe9", "\u00e9t\u00e9"},
    };
    KeepFile root(QString(), 3);
    root.childNames(QZEBffNode::ChildrenLoad);
    auto* node = new KeepNode(&root, "x y", 0);
    node->prepareUpdate();
    for (const auto& c : cases)
        node->updateTextValue(c.name, "v", 0);
    node->finishUpdate();
    const QString text = dump(&root, 8);
    ASSERT_EQ(xmlError(text), "") << text.toStdString();

    QMap<QString, QString> seen;  // original name -> element name
    QXmlStreamReader reader(text);
    while (!reader.atEnd())
        if (reader.readNext() == QXmlStreamReader::StartElement) {
            // Three of the names collapse to a_b, so the element name alone cannot tell them
            // apart. The name attribute carries the original when it was changed; without one, the
            // element name is the original.
            const QString original = reader.attributes().hasAttribute("name")
                                         ? reader.attributes().value("name").toString()
                                         : reader.name().toString();
            seen.insert(original, reader.name().toString());
        }
    EXPECT_EQ(seen.value("x y"), "x_y");
    for (const auto& c : cases)
        EXPECT_EQ(seen.value(QString::fromLatin1(c.name)), QString::fromUtf8(c.element)) << c.name;
    // A valid name carries no extra attribute.
    EXPECT_TRUE(text.contains(" <x_y name=\"x y\">\n"));
    EXPECT_TRUE(text.contains("  <head>v</head>\n"));
}

TEST(TextDump, DefaultAppendsANote)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("dump.txt");
    {
        // The inner scope closes the file, so its text is on disk before the dump opens the same
        // path.
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("before\n");
    }
    TestFile file;
    QZEBffNode* head = file.findNode("/OTF/head");
    head->dumpText(path.toLocal8Bit().constData());
    QFile in(path);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    // The earlier line survives, which shows the dump appends, and the note itself ends without a
    // newline.
    EXPECT_EQ(in.readAll(), "before\n[NOTE] Don't know how to dump node \"/OTF/head\".");
    head->dumpText(dir.filePath("no/such/dir.txt").toLocal8Bit().constData());  // cannot open: nothing
    // A null path has to be tolerated; the test passes if this call simply returns.
    head->dumpText(nullptr);
}
