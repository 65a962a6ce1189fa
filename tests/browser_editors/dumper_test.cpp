// The dump display on its own: the XML choice kept across windows, a list
// shown and dumped whole, what is refreshed on changes, the node gone, and
// the save button's dialog.
#include "editors_fixtures.h"

#include "app/QZEBLogView.h"
#include "app/QZEBSettings.h"
#include "browser/QZEBffDumper.h"
#include "datatree/QZEBffList.h"
#include "support/DialogAnswers.h"
#include "support/KeptPicture.h"
#include "support/MessageCapture.h"
#include "support/NodeListings.h"

#include <QCheckBox>
#include <QFile>
#include <QPushButton>

using namespace editors_test;
using vorna::test::DialogAnswers;
using vorna::test::MessageCapture;

namespace {

const QString kXmlKey = QStringLiteral("/display/textdumper/xml");

QString shown(const QZEBffDumper& dumper)
{
    return dumper.logView()->lines().join('\n');
}

// A text dump without its "Date:" line, which names the second the dump was
// made: two dumps of the same node compare equal across a second's turn.
QString undated(const QString& text)
{
    QStringList lines = text.split('\n');
    lines.removeIf([](const QString& line) { return line.trimmed().startsWith(QLatin1String("Date:")); });
    return lines.join('\n');
}

bool looksLikeXml(const QString& text)
{
    return text.trimmed().startsWith('<');
}

// Leaves the stored choice as the test found it.
struct StoredXmlChoice {
    StoredXmlChoice() : had(QZEBSettings::contains(kXmlKey)), former(QZEBSettings::value(kXmlKey)) {}
    ~StoredXmlChoice() { QZEBSettings::setValue(kXmlKey, had ? former : QVariant(false)); }
    bool had;
    QVariant former;
};

} // namespace

TEST(Dumper, XmlChoiceIsKeptForTheNextWindowAndRestoredWithoutADump)
{
    StoredXmlChoice keep;
    QZEBSettings::setValue(kXmlKey, false);
    auto font = openFont("DejaVuSans.ttf");
    QZEBffNode* head = font->file->findNode("/OTF/head");
    ASSERT_NE(head, nullptr);

    QZEBffDumper first;
    EXPECT_FALSE(first.m_xml_checkbox->isChecked());
    first.setNode(head);
    const QString text = shown(first);
    EXPECT_FALSE(text.isEmpty());
    EXPECT_FALSE(looksLikeXml(text)) << text.left(200).toStdString();

    // Toggling switches the dump of the same node at once, both ways.
    first.m_xml_checkbox->setChecked(true);
    EXPECT_TRUE(looksLikeXml(shown(first))) << shown(first).left(200).toStdString();
    EXPECT_TRUE(shown(first).contains("unitsPerEm"));
    first.m_xml_checkbox->setChecked(false);
    EXPECT_EQ(undated(shown(first)), undated(text));
    first.m_xml_checkbox->setChecked(true);
    first.syncSettings(true);

    // The next window starts with XML chosen, shows nothing until it has a node.
    QZEBffDumper next;
    EXPECT_TRUE(next.m_xml_checkbox->isChecked());
    EXPECT_EQ(next.logView()->lineCount(), 0);
    next.setNode(head);
    EXPECT_TRUE(looksLikeXml(shown(next)));
}

// The window as a person sees it: the text listing of 'head' of DejaVu Sans.
TEST(Dumper, WindowShowsTheListingOfANode)
{
    StoredXmlChoice keep;
    QZEBSettings::setValue(kXmlKey, false);
    auto font = openFont("DejaVuSans.ttf");
    QZEBffNode* head = font->file->findNode("/OTF/head");
    ASSERT_NE(head, nullptr);
    QZEBffDumper window;
    window.setNode(head);
    window.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(shown(window).contains("UnitsPerEm:"));
    const QImage shot = window.grab().toImage();
    EXPECT_EQ(shot.size(), window.size());
    EXPECT_TRUE(shot.save(vorna::test::keptPicture(QStringLiteral("browser-editors-pictures"), "dump-window.png")));
}

TEST(Dumper, ListWithALoadedElementIsShownAndDumpedWhole)
{
    auto font = openFont("DejaVuSans.ttf");
    auto* list = qobject_cast<QZEBffList*>(font->file->findNode("/OTF/gasp/List"));
    ASSERT_NE(list, nullptr);
    ASSERT_GE(list->count(), 2u);
    ASSERT_TRUE(list->selectElement(1));
    ASSERT_TRUE(list->isElementLoaded());

    QZEBffDumper dumper;
    dumper.m_xml_checkbox->setChecked(false);
    dumper.setNode(list);
    EXPECT_EQ(dumper.nodeHandle().path(), QByteArray("/OTF/gasp/List"));
    EXPECT_TRUE(dumper.windowTitle().contains("/OTF/gasp/List")) << dumper.windowTitle().toStdString();
    // The text dump switched the list to the whole list first.
    EXPECT_FALSE(list->isElementLoaded());
    EXPECT_TRUE(shown(dumper).contains("gasp")) << shown(dumper).left(300).toStdString();

    // The XML dump of the list holds every element, not the one loaded before.
    ASSERT_TRUE(list->selectElement(1));
    dumper.m_xml_checkbox->setChecked(true);
    const QString xml = shown(dumper);
    int ranges = 0;
    for (qsizetype at = xml.indexOf("rangeMaxPPEM"); at >= 0; at = xml.indexOf("rangeMaxPPEM", at + 1))
        ++ranges;
    EXPECT_GE(ranges, int(list->count())) << xml.left(600).toStdString();
}

TEST(Dumper, OnlyAShownXmlDumpFollowsChangesAndAGoneNodeKeepsTheLines)
{
    auto font = openFont("DejaVuSans.ttf");
    QZEBffDumper dumper;
    dumper.m_xml_checkbox->setChecked(false);
    dumper.setNode(font->file->findNode("/OTF/head"));
    const QString text = shown(dumper);
    ASSERT_FALSE(text.isEmpty());

    // A text dump is not made again on a change inside its node.
    font->value("/OTF/head/Struct/unitsPerEm")->changeInteger(1000);
    EXPECT_EQ(shown(dumper), text);

    // Without a node the window keeps what it shows and names no node.
    MessageCapture capture;
    dumper.setNode(nullptr);
    EXPECT_EQ(shown(dumper), text);
    EXPECT_EQ(dumper.windowTitle(), QZEBff::fileTitle(nullptr));
    dumper.m_xml_checkbox->setChecked(true);
    EXPECT_EQ(shown(dumper), text);
    EXPECT_EQ(capture.posts(), 0);
}

TEST(Dumper, SaveButtonAsksUnderTheDumpTitleAndWritesTheLines)
{
    auto font = openFont("DejaVuSans.ttf");
    QZEBffDumper dumper;
    dumper.m_xml_checkbox->setChecked(true);
    dumper.setNode(font->file->findNode("/OTF/hhea"));
    const QString target = font->dir.filePath("dump.txt");
    DialogAnswers answers;
    answers.answerFile(target);
    dumper.m_button_save->click();
    ASSERT_EQ(answers.fileRequests.size(), 1);
    EXPECT_EQ(answers.fileRequests[0].caption, "Dump File Format Node");
    EXPECT_EQ(answers.fileRequests[0].filter, "text file (*.txt)");
    QFile saved(target);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(saved.readAll()), shown(dumper));
}
