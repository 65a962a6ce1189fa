// The font viewer window on real fonts: its form, the code selections typed
// into its range combo, encodings and collection fonts, its settings,
// printing, and a grid that follows edits made elsewhere.
#include "viewers_support.h"

#include "app/QZEBSettings.h"
#include "glyphview/QZEBffCharWidget.h"
#include "glyphview/QZEBffFontWidget.h"
#include "support/MessageCapture.h"
#include "viewers/OTFFontDisplay.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Ranges = std::vector<std::pair<uint32_t, uint32_t>>;

// Types text into the range combo and presses Enter.
void enterSelection(QComboBox* combo, const QString& text)
{
    // Selecting the old text first makes the typed keys replace it instead of adding to it. Real
    // key events are sent because the selection is taken over on Enter, which setEditText() alone
    // would not trigger.
    combo->lineEdit()->selectAll();
    QTest::keyClicks(combo->lineEdit(), text);
    QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
}

// Finds the shown cell of a glyph. Hidden cells are skipped, so one that still carries the same
// charIndex is not returned. The result is null when no shown cell has the glyph, which callers
// check before use.
QZEBffCharWidget* cellOf(QZEBffFontWidget* grid, unsigned glyph)
{
    for (QZEBffCharWidget* cell : grid->cellContainer->findChildren<QZEBffCharWidget*>())
        if (!cell->isHidden() && cell->charIndex == glyph)
            return cell;
    return nullptr;
}

} // namespace

TEST(FontViewerForm, NamesTextsAndStartingState)
{
    // The constructor reads the stored "/display/font" options, so the starting values below hold
    // only while none are stored. The settings test removes its own for this reason.
    OTFFontDisplay viewer;
    EXPECT_EQ(viewer.objectName(), "OTFFontDisplay");
    EXPECT_EQ(viewer.minimumSize(), QSize(480, 480));
    EXPECT_EQ(viewer.windowTitle(), "Form");
    struct Box {
        const char* name;
        const char* text;
        bool checked;
    };
    for (const Box& b : {Box{"m_image_checkbox", "Image", true}, Box{"m_outline_checkbox", "Outline", false},
                         Box{"m_points_checkbox", "Points", false}, Box{"m_numbers_checkbox", "Indices", false},
                         Box{"m_fontbox_checkbox", "Box", true}, Box{"m_hhea_checkbox", "hhea asc/dsc", false},
                         Box{"m_typo_checkbox", "typo asc/dsc", false}, Box{"m_win_checkbox", "win asc/dsc", false},
                         Box{"m_gridfit_checkbox", "Gridfit", false}, Box{"m_grayscale_checkbox", "Grayscale", true}}) {
        auto* box = viewer.findChild<QCheckBox*>(b.name);
        ASSERT_NE(box, nullptr) << b.name;
        EXPECT_EQ(box->text(), b.text);
        EXPECT_EQ(box->isChecked(), b.checked) << b.name;
    }
    EXPECT_EQ(viewer.findChild<QGroupBox*>("m_code_gid_groupbox")->title(), "Glyph Set and Code Ranges");
    EXPECT_EQ(viewer.findChild<QGroupBox*>("m_ttc_groupbox")->title(), "TTC Selector");
    EXPECT_EQ(viewer.findChild<QGroupBox*>("m_show_groupbox")->title(), "View");
    EXPECT_EQ(viewer.findChild<QLabel*>("m_zoom_label")->text(), "Dist:");
    EXPECT_EQ(viewer.findChild<QLabel*>("m_split_label")->text(), "Split:");
    EXPECT_EQ(viewer.findChild<QPushButton*>("m_button_print")->text(), "Print...");
    auto* zoom = viewer.findChild<QSpinBox*>("m_zoom_spinbox");
    auto* split = viewer.findChild<QSpinBox*>("m_split_spinbox");
    EXPECT_EQ((std::vector<int>{zoom->minimum(), zoom->maximum(), zoom->singleStep(), zoom->value()}),
              (std::vector<int>{-20, 80, 5, 5}));
    EXPECT_EQ((std::vector<int>{split->minimum(), split->maximum(), split->singleStep(), split->value()}),
              (std::vector<int>{1, 42, 1, 8}));
    EXPECT_TRUE(viewer.m_varselrange_combo->isHidden());
    EXPECT_TRUE(viewer.m_coderange_combo->isEditable());
    EXPECT_FALSE(viewer.m_code_combo->isEditable());
    // The grid took the form's view options and column count.
    EXPECT_EQ(viewer.m_fontwidget->showFlags & 0x2FFFFF, 0x20C091 & 0x2FFFFF);
    EXPECT_EQ(viewer.m_fontwidget->columns, 8);

    // The constructor names the widget itself, but a name set later has to win.
    OTFFontDisplay named;
    named.setObjectName("mine");
    EXPECT_EQ(named.objectName(), "mine");
}

TEST(FontViewerSelection, TypedRangesNarrowTheGrid)
{
    auto file = openFontFile(vorna::test::fontPath("DejaVuSans.ttf"));
    ASSERT_NE(file, nullptr);
    OTFFontDisplay viewer;
    viewer.setOTF(file.get(), 0);
    EXPECT_TRUE(viewer.windowTitle().endsWith("Font Viewer - DejaVuSans.ttf")) << viewer.windowTitle().toStdString();
    EXPECT_EQ(viewer.m_code_combo->itemText(0), "Glyph Index (GID)");
    ASSERT_GT(viewer.m_code_combo->count(), 1);
    viewer.m_code_combo->setCurrentIndex(1);
    // The encoding is the combo index less one: entry 1 is subtable 0, and the glyph index entry 0
    // gives -1.
    EXPECT_EQ(viewer.m_fontwidget->encoding, 0);
    // The count without a selection: the upper limit for each typed range, and what a rejected or
    // deleted text has to bring back.
    const unsigned all = viewer.m_fontwidget->entryCount();

    // What was read comes back into the field and its history entry in
    // hexadecimal; an item that could not be read is named in a warning.
    struct Case {
        const char* text;
        Ranges ranges;
        const char* understood;
        // The quoted item that the warning names, or null. Null does not always mean silence: the
        // "Latin" case has its own message, checked separately below.
        const char* warning;
    };
    const char* const cNumbers = " (numbers as in C: 0x for hexadecimal, a leading 0 for octal).";
    // All cases run on one viewer, so each selection has to replace the one before. Ends in
    // reverse order are swapped (90 - 65 becomes 0x41 to 0x5a), touching ranges are joined (65-70
    // and 71 become 0x41 to 0x47), and octal 0400-0477 is 256 to 319, or 0x100 to 0x13f. In
    // "0041-005A" the leading 0 means octal, where A is no digit, so that item is dropped while
    // 0x41 beside it is kept.
    for (const Case& c : {
             Case{"0x41-0x5A, 0x61", {{0x41, 0x5a}, {0x61, 0x61}}, "0x0041 - 0x005a, 0x0061", nullptr},
             Case{"90 - 65", {{65, 90}}, "0x0041 - 0x005a", nullptr},
             Case{"65-70,71", {{65, 71}}, "0x0041 - 0x0047", nullptr},
             Case{"Basic Latin: 32-126", {{32, 126}}, "Basic Latin: 0x0020 - 0x007e", nullptr},
             Case{"0400-0477", {{0x100, 0x13f}}, "0x0100 - 0x013f", nullptr}, // octal, as C reads it
             Case{"0x41, 0041-005A", {{0x41, 0x41}}, "0x0041", "\"0041-005A\""},
             Case{"0x1F600-0x1F64F", {{0x1f600, 0x1f64f}}, "0x01f600 - 0x01f64f", nullptr},
             // Only what follows the last ':' is read, and only that is shown.
             Case{"Latin: 0x41-0x5A, Greek: 0x391-0x3A9", {{0x391, 0x3a9}}, "Greek: 0x0391 - 0x03a9", nullptr},
         }) {
        SCOPED_TRACE(c.text);
        // Made anew for each case, so that lines() holds the messages of this selection only.
        vorna::test::MessageCapture messages;
        enterSelection(viewer.m_coderange_combo, c.text);
        EXPECT_EQ(viewer.m_fontwidget->codeSelection.ranges(), c.ranges);
        EXPECT_EQ(viewer.m_coderange_combo->currentText(), c.understood);
        EXPECT_EQ(viewer.m_coderange_combo->itemText(viewer.m_coderange_combo->currentIndex()), c.understood);
        // The typed form may be in the list only if it is already the understood form, and then as
        // the first entry. Each case above differs from its understood form, so -1 is expected
        // throughout.
        EXPECT_EQ(viewer.m_coderange_combo->findText(c.text), c.text == QString(c.understood) ? 0 : -1)
            << "the typed form left the history";
        EXPECT_LE(viewer.m_fontwidget->entryCount(), all);
        if (c.warning)
            EXPECT_EQ(messages.lines(), QStringList{QString("[WARNING] Code ranges: could not read ") + c.warning +
                                                    cNumbers});
        else if (QString(c.text).startsWith("Latin"))
            EXPECT_EQ(messages.lines(), QStringList{"[WARNING] Code ranges: the text up to the last \":\" is a label "
                                                    "and is skipped, so \"Latin: 0x41-0x5A\" was not read."});
        else
            EXPECT_TRUE(messages.lines().isEmpty()) << messages.lines().join('\n').toStdString();
    }
    // The same ranges typed again take the entry already in the history.
    const int before = viewer.m_coderange_combo->count();
    // 256-319 is the decimal form of the octal case above. Entries are matched by their understood
    // form, so the count stays the same.
    enterSelection(viewer.m_coderange_combo, "256-319");
    EXPECT_EQ(viewer.m_coderange_combo->count(), before);
    EXPECT_EQ(viewer.m_coderange_combo->currentText(), "0x0100 - 0x013f");

    const int history = viewer.m_coderange_combo->count();
    for (const char* bad : {"abc", "-5", "0041-005A"}) {
        SCOPED_TRACE(bad);
        vorna::test::MessageCapture messages;
        enterSelection(viewer.m_coderange_combo, bad);
        // An empty selection means no restriction. Unreadable text therefore drops the previous
        // selection and shows all entries, instead of keeping the old ranges or showing an empty
        // grid.
        EXPECT_TRUE(viewer.m_fontwidget->codeSelection.isEmpty());
        EXPECT_EQ(viewer.m_coderange_combo->currentText(), "");
        EXPECT_EQ(viewer.m_coderange_combo->count(), history) << "no trace in the history";
        EXPECT_EQ(viewer.m_fontwidget->entryCount(), all);
        EXPECT_EQ(messages.lines(), QStringList{QString("[WARNING] Code ranges: could not read \"") + bad + "\"" +
                                                cNumbers});
    }

    // Deleting the text shows every glyph at once, without Enter.
    enterSelection(viewer.m_coderange_combo, "0x41-0x5A");
    // 0x41 to 0x5A is 90 - 65 + 1 = 26 codes, each with an entry in this subtable.
    EXPECT_EQ(viewer.m_fontwidget->entryCount(), 26u);
    viewer.m_coderange_combo->lineEdit()->clear();
    EXPECT_EQ(viewer.m_fontwidget->entryCount(), all);

    // Another encoding empties the selection combos.
    viewer.m_coderange_combo->setEditText("0x41");
    // Ranges belong to the encoding they were typed for, so the change clears the history as well
    // as the text, including text not yet entered.
    viewer.m_code_combo->setCurrentIndex(0);
    EXPECT_EQ(viewer.m_coderange_combo->currentText(), "");
    EXPECT_EQ(viewer.m_coderange_combo->count(), 0);
    EXPECT_EQ(viewer.m_fontwidget->encoding, -1);
}

TEST(FontViewerSelection, CollectionFontsAndVariationSelectors)
{
    auto file = openFontFile(vorna::test::fontPath("NotoSansCJK-Regular.ttc"));
    ASSERT_NE(file, nullptr);
    OTFFontDisplay viewer;
    viewer.setOTF(file.get(), 0);
    EXPECT_TRUE(viewer.m_ttc_combo->isEnabled());
    // More than two fonts are needed because index 2 is selected further down.
    ASSERT_GT(viewer.m_ttc_combo->count(), 2);
    // The variation-selector combo shows only with a format-14 subtable.
    int format14 = -1;
    // Starts at 1 because entry 0 is the glyph index order and no subtable. Each step checks that
    // the selector combo is hidden exactly when the subtable has no selector bytes.
    for (int i = 1; i < viewer.m_code_combo->count(); ++i) {
        viewer.m_code_combo->setCurrentIndex(i);
        EXPECT_EQ(viewer.m_varselrange_combo->isHidden(), viewer.m_fontwidget->selectorBytes == 0);
        if (viewer.m_fontwidget->selectorBytes)
            format14 = i;
    }
    ASSERT_GE(format14, 0) << "Noto Sans CJK has a format-14 'cmap' subtable";
    viewer.m_code_combo->setCurrentIndex(format14);
    EXPECT_FALSE(viewer.m_varselrange_combo->isHidden());
    enterSelection(viewer.m_varselrange_combo, "0xE0100");
    // A single value becomes a range with equal ends, and it lands in the selector selection, not
    // in the code selection.
    EXPECT_EQ(viewer.m_fontwidget->selectorSelection.ranges(), (Ranges{{0xE0100, 0xE0100}}));

    // The other font keeps the encoding of the same caption.
    const QString caption = viewer.m_code_combo->currentText();
    viewer.m_ttc_combo->setCurrentIndex(2);
    // setCurrentIndex() does not emit activated(), which Qt sends only for a choice by the user,
    // so the test emits it to make the viewer change fonts.
    emit viewer.m_ttc_combo->activated(2);
    EXPECT_EQ(viewer.fontIndex(), 2u);
    EXPECT_EQ(viewer.m_code_combo->currentText(), caption);
    // The caption decides which encoding is kept, so the grid's number is checked against the
    // combo's current index and not against the old number.
    EXPECT_EQ(viewer.m_fontwidget->encoding, viewer.m_code_combo->currentIndex() - 1);
    EXPECT_EQ(viewer.m_varselrange_combo->currentText(), "");
}

TEST(FontViewerSettings, StoredOptionsComeBack)
{
    // Stored before the viewer exists, because the constructor takes the options over. The split
    // of 1 is the lowest the spin box allows; the zoom of 400 lies above its maximum and comes
    // back as 80.
    QZEBSettings::setValue("/display/font/split", 1);
    QZEBSettings::setValue("/display/font/zoom", 400);
    QZEBSettings::setValue("/display/font/outline", true);
    {
        OTFFontDisplay viewer;
        EXPECT_EQ(viewer.m_split_spinbox->value(), 1);
        EXPECT_EQ(viewer.m_fontwidget->columns, 1) << "a one-column grid";
        EXPECT_EQ(viewer.m_zoom_spinbox->value(), 80) << "brought into the spin box's range";
        EXPECT_TRUE(viewer.m_outline_checkbox->isChecked());
        EXPECT_TRUE(viewer.m_fontwidget->showFlags & 0x2);
        viewer.m_win_checkbox->setChecked(true);
        // Comparing with the whole mask demands both bits; a plain truth test would pass with one.
        EXPECT_EQ(viewer.m_fontwidget->showFlags & 0x3000, 0x3000) << "both lines of the pair";
        viewer.m_split_spinbox->setValue(12);
        // Writes the form's state back to the settings. The second viewer is made after this one
        // is gone, so the stored values are all it can take the 12 columns from.
        viewer.syncSettings(true);
    }
    OTFFontDisplay again;
    EXPECT_TRUE(again.m_win_checkbox->isChecked());
    EXPECT_EQ(again.m_fontwidget->columns, 12);
    // Removes the whole group, so that tests running later find the default options.
    QZEBSettings::settings().remove("display/font");
}

TEST(FontViewerPrinting, PrintsTheTypedSelection)
{
    auto file = openFontFile(vorna::test::fontPath("DejaVuSans.ttf"));
    ASSERT_NE(file, nullptr);
    QTemporaryDir dir;
    OTFFontDisplay viewer;
    viewer.setOTF(file.get(), 0);
    viewer.m_code_combo->setCurrentIndex(1);
    const QString all = dir.filePath("all.pdf");
    {
        // Set up before the click, because the print runs within it; the block ends before the PDF
        // is read.
        PrintToPdf answer(all);
        viewer.m_button_print->click();
    }
    EXPECT_GT(pdfPageCount(all), 3);
    // Typed, not entered: the print still takes it.
    viewer.m_coderange_combo->setEditText("0x41-0x5A");
    const QString typed = dir.filePath("typed.pdf");
    {
        PrintToPdf answer(typed);
        // No Enter was sent, so print() has to read the combo's text itself. Without that the
        // whole subtable would be printed, which takes more than three pages, while the 26 codes
        // fit on one.
        viewer.print();
    }
    EXPECT_EQ(pdfPageCount(typed), 1);
    // The page count alone would also accept a blank page.
    EXPECT_GT(QFile(typed).size(), 2000);
}

TEST(FontViewerWindow, FollowsAnAdvanceEditedElsewhere)
{
    FontCopy font("DejaVuSans.ttf");
    ASSERT_NE(font.file, nullptr);
    OTFFontDisplay viewer;
    viewer.resize(700, 600);
    // The advance width shows in the cell through the glyph box, so the box has to be on for the
    // two pictures to differ.
    viewer.m_fontbox_checkbox->setChecked(true);
    viewer.setOTF(font.file.get(), 0);
    const QImage whole = screenshot(&viewer, "font-viewer.png");
    EXPECT_GT(inkOf(whole), 500) << "the grid shows glyphs";
    QZEBffCharWidget* cell = cellOf(viewer.m_fontwidget, 36);
    ASSERT_NE(cell, nullptr);
    const QImage before = cell->grab().toImage();
    EXPECT_GT(inkOf(before), 20) << "the cell of 'A' shows the glyph";
    QZEBffValue* advance = font.value("/OTF/hmtx/List#36/advanceWidth");
    ASSERT_NE(advance, nullptr);
    // Tripling the width makes the change large enough to see in a small cell.
    advance->changeInteger(3 * font.integer("/OTF/hmtx/List#36/advanceWidth"));
    QCoreApplication::processEvents();
    // The same cell is grabbed again: the grid has to repaint it after the edit, with no call to
    // the viewer in between.
    const QImage after = cell->grab().toImage();
    EXPECT_NE(before, after) << "the glyph box follows the new advance";
}
