// The 'kern' table viewer on real fonts and small fixtures: subtables,
// the pair list, the kerned sample, settings, following edits, closing with
// the file, and a 'kern' table without subtables.
#include "viewers_support.h"

#include "app/QZEBSettings.h"
#include "support/MessageCapture.h"
#include "glyphview/QZEBffTextScrollArea.h"
#include "support/SfntBuilder.h"
#include "viewers/OTFKernDisplay.h"
#include "widgets/QZEBffWidget.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPointer>
#include <QSettings>
#include <QSpinBox>
#include <QSplitter>

#include <gtest/gtest.h>

// Drives the viewer through its own widgets and compares what it reports with two independent
// readings: the node tree by path, and fontTools on the file itself. Choosing one row of the pair
// list sets the sample's left glyph, right glyph and value, and the sample reads -1 when there is
// no single pair to draw. The tests start from a viewer without a font, go on to real and built
// files, and end with the file destroyed under an open window. Settings are shared between the
// tests, so the one that stores a value removes it again.
TEST(KernViewer, FormAndStartingState)
{
    OTFKernDisplay viewer;
    EXPECT_EQ(viewer.objectName(), "OTFKernDisplay");
    EXPECT_EQ(viewer.minimumSize(), QSize(480, 480));
    EXPECT_EQ(viewer.m_ppem_spinbox->value(), 160);
    EXPECT_EQ(viewer.m_ppem_spinbox->singleStep(), 8);
    EXPECT_EQ(viewer.m_zoom_group->title(), "ppem");
    EXPECT_EQ(viewer.m_subtable_group->title(), "Subtable");
    EXPECT_FALSE(viewer.m_splitter->childrenCollapsible());
    EXPECT_EQ(viewer.m_subtable_combo->count(), 0);
    // No font has been set yet, so there is no pair and the sample reports -1.
    EXPECT_EQ(viewer.sampleLeft(), -1);
    EXPECT_EQ(viewer.showFlags, 0xA400A1);
}

TEST(KernViewer, ShowsThePairsAndTheKernedSample)
{
    FontCopy font("DejaVuSans.ttf");
    // FontCopy leaves its file null when the font is missing or the copy fails, so the test must
    // stop before using it.
    ASSERT_NE(font.file, nullptr);
    // Declared after the font, the viewer is destroyed first and does not outlive the file it
    // shows.
    OTFKernDisplay viewer;
    viewer.resize(640, 560);
    viewer.setOTF(font.file.get(), 0);
    EXPECT_TRUE(viewer.windowTitle().endsWith("'kern' Table Viewer - DejaVuSans.ttf"));
    ASSERT_EQ(viewer.m_subtable_combo->count(), 1);
    EXPECT_EQ(viewer.m_subtable_combo->itemText(0), "Subtable 0");
    // A single subtable leaves nothing to choose, so the box is filled but disabled.
    EXPECT_FALSE(viewer.m_subtable_combo->isEnabled());
    // The first pair is selected and drawn.
    const int left = font.integer("/OTF/kern/List#0/KerningPairs#0/left");
    const int right = font.integer("/OTF/kern/List#0/KerningPairs#0/right");
    const int value = font.integer("/OTF/kern/List#0/KerningPairs#0/value");
    EXPECT_EQ(viewer.sampleLeft(), left);
    EXPECT_EQ(viewer.sampleRight(), right);
    EXPECT_EQ(viewer.sampleValue(), value);
    // A zero value would make the comparison above weak, since a viewer that reports zero for
    // everything would pass it.
    EXPECT_NE(value, 0);
    // The screenshot shows the window and runs its events, so it has to come before the text view
    // is grabbed below.
    const QImage shot = screenshot(&viewer, "kern-viewer.png");
    // inkOf looks at one pixel in four, so 100 stands for roughly 400 dark pixels.
    EXPECT_GT(inkOf(viewer.m_text_view->grab().toImage()), 100) << "the sample shows glyphs";
    EXPECT_GT(inkOf(shot), 500);

    // fontTools reads the same pairs from the file: in glyph order, the
    // first and the sixth of the first subtable.
    const std::string pairs = fontToolsRead(
        font.path, "sorted((f.getGlyphID(l), f.getGlyphID(r), v) for (l, r), v in "
                   "f['kern'].kernTables[0].kernTable.items())[0:6:5]");
    ASSERT_FALSE(pairs.empty()) << "fontTools is missing";
    // Writes three numbers the way Python prints a tuple, so 3, 7, -40 becomes "(3, 7, -40)" and
    // can be compared as text.
    const auto triple = [](int l, int r, int v) {
        return "(" + std::to_string(l) + ", " + std::to_string(r) + ", " + std::to_string(v) + ")";
    };
    // Kept now, because the next selection replaces the sample.
    const std::string firstPair = triple(viewer.sampleLeft(), viewer.sampleRight(), viewer.sampleValue());

    // Another pair, then several: no glyph.
    viewer.m_table_widget->setSelection(viewer.m_table_widget->handle().path().constData(), 5, 5);
    EXPECT_EQ(viewer.sampleLeft(), font.integer("/OTF/kern/List#0/KerningPairs#5/left"));
    // The slice [0:6:5] takes indexes 0 and 5 of the sorted pairs, which Python prints as a list
    // of two tuples. That matches rows 0 and 5 just visited, provided the viewer lists its pairs
    // in glyph order.
    EXPECT_EQ("[" + firstPair + ", " + triple(viewer.sampleLeft(), viewer.sampleRight(), viewer.sampleValue()) + "]",
              pairs)
        << "the viewer shows the pairs of the file";
    // Rows 1 to 3 are three pairs, and the sample can draw one.
    viewer.m_table_widget->setSelection(viewer.m_table_widget->handle().path().constData(), 1, 3);
    EXPECT_EQ(viewer.sampleLeft(), -1);
    EXPECT_EQ(viewer.sampleRight(), -1);

    // An edit made elsewhere redraws with the new value.
    viewer.m_table_widget->setSelection(viewer.m_table_widget->handle().path().constData(), 0, 0);
    // The value is changed in the file and not through the viewer. No events are run before the
    // check, so the sample has to follow within this call.
    QZEBff::setIntegerAt(font.file.get(), "/OTF/kern/List#0/KerningPairs#0/value", -321);
    EXPECT_EQ(viewer.sampleValue(), -321);
}

TEST(KernViewer, KernTableWithoutSubtablesShowsAnEmptyViewerQuietly)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("emptykern.ttf");
    vorna::test::SfntBuilder builder = vorna::test::SfntBuilder::minimalFont(4);
    // The two zero words are the table's version and its number of subtables, so the header is
    // valid and nothing follows it.
    builder.add("kern", vorna::test::Bytes().u16(0).u16(0));
    ASSERT_TRUE(vorna::test::writeFile(path.toStdString(), builder.sortTags(true).build()));
    auto file = openFontFile(path.toStdString());
    ASSERT_NE(file, nullptr);
    // Capturing begins once the file is open, so messages from loading it do not count against the
    // viewer.
    vorna::test::MessageCapture messages;
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    {
        OTFKernDisplay viewer;
        viewer.setOTF(file.get(), 0);
        EXPECT_EQ(viewer.m_subtable_combo->count(), 0);
        EXPECT_FALSE(viewer.m_subtable_combo->isEnabled());
        EXPECT_EQ(viewer.sampleLeft(), -1);
        // Showing the window and running its events also exercises layout and painting with no
        // pair to draw.
        viewer.show();
        QCoreApplication::processEvents();
    }
    // Read after the inner block has ended, so output from the viewer's destructor is included.
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string out = testing::internal::GetCapturedStdout();
    for (const QString& line : messages.lines())
        EXPECT_FALSE(line.startsWith("[WARNING]") || line.startsWith("[ERROR]")) << line.toStdString();
    // Without its first letter the word matches both "Warning" and "warning".
    EXPECT_EQ(err.find("arning"), std::string::npos) << err;
    EXPECT_EQ(out.find("arning"), std::string::npos) << out;
}

TEST(KernViewer, CollectionsSettingsAndClosingWithTheFile)
{
    // Stored before the viewer is built, because the constructor takes its starting size from
    // here: 48 below instead of the usual 160.
    QZEBSettings::setValue("/display/kern/ppem", 48);
    auto file = openFontFile(vorna::test::fontPath("NotoSansCJK-Regular.ttc"));
    ASSERT_NE(file, nullptr);
    // The window deletes itself on closing, and the QPointer turns null when that happens.
    QPointer<OTFKernDisplay> viewer = new OTFKernDisplay(nullptr, Qt::Window);
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    EXPECT_EQ(viewer->m_ppem_spinbox->value(), 48);
    viewer->setOTF(file.get(), 0);
    EXPECT_TRUE(viewer->m_ttc_combo->isEnabled());
    viewer->m_ttc_combo->setCurrentIndex(2);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so
    // the test emits it.
    emit viewer->m_ttc_combo->activated(2);
    viewer->m_ppem_spinbox->setValue(64);
    viewer->syncSettings(true);
    EXPECT_EQ(QZEBSettings::value("/display/kern/ppem").toInt(), 64);
    viewer->show();
    file.reset();
    QCoreApplication::processEvents();
    // Deferred deletions are not delivered by a plain processEvents outside an event loop, so they
    // are sent explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(viewer.isNull()) << "the viewer closes with its file";
    // Does nothing after a pass, and frees the window if the check above failed.
    delete viewer.data();
    // Removes the whole group, so that a later viewer starts from its defaults again.
    QZEBSettings::settings().remove("display/kern");
}
