// The glyph viewer on real fonts: its form, moving through glyph index
// order, a 'cmap' subtable and the CID list, typed codes, collection fonts,
// the data fields bound to the glyph, following changes, printing, the
// largest pixel size and zoom, and the pending mapping edit applied and saved.
#include "viewers_support.h"

#include "glyphview/QZEBffCharScrollArea.h"
#include "glyphview/QZEBffCharacter.h"
#include "glyphview/QZEBffTextWidget.h"
#include "glyphview/QZEBffFontWidget.h"
#include "support/MessageCapture.h"
#include "two_names_collection.h"
#include "viewers/OTFFontDisplay.h"
#include "viewers/OTFGlyfDisplay.h"
#include "viewers/QZEBffCodeWidget.h"
#include "viewers/QZEBffSubCodeWidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>
#include <utility>

namespace {

void typeCode(QLineEdit* edit, const QString& text)
{
    edit->setText(text);
    emit edit->editingFinished();
}

// The combo entry of the Windows BMP subtable (3,1), -1 without one.
int unicodeBmpEntry(QComboBox* combo)
{
    return combo->findText("Microsoft; Unicode BMP only");
}

unsigned codeOf(QLineEdit* edit)
{
    return edit->text().toUInt(nullptr, 16);
}

} // namespace

TEST(GlyphViewerForm, NamesTextsAndStartingState)
{
    OTFGlyfDisplay viewer;
    EXPECT_EQ(viewer.objectName(), "OTFGlyfDisplay");
    EXPECT_EQ(viewer.windowTitle(), "OTFGlyfDisplay");
    EXPECT_EQ(viewer.minimumSize(), QSize(540, 660));
    EXPECT_EQ(viewer.m_ppem_spinbox->minimum(), 4);
    EXPECT_EQ(viewer.m_ppem_spinbox->maximum(), 4000);
    EXPECT_EQ(viewer.m_ppem_spinbox->singleStep(), 8);
    EXPECT_EQ(viewer.m_ppem_spinbox->value(), 160);
    EXPECT_EQ(viewer.m_zoom_spinbox->maximum(), 10000);
    EXPECT_EQ(viewer.m_zoom_spinbox->value(), 100);
    EXPECT_EQ(viewer.m_code_edit->maximumWidth(), 90);
    EXPECT_EQ(viewer.m_varsel_edit->maximumWidth(), 80);
    EXPECT_EQ(viewer.m_advw_edit->maximumWidth(), 52);
    EXPECT_TRUE(viewer.m_button_map->isHidden());
    EXPECT_TRUE(viewer.m_gidSpinBox->isHidden());
    EXPECT_TRUE(viewer.m_varsel_edit->isHidden());
    EXPECT_TRUE(viewer.m_hhea_checkbox->isChecked());
    EXPECT_EQ(viewer.m_hinting_checkbox->text(), "Hints");
    EXPECT_EQ(viewer.m_encoding_groupbox->title(), "Glyph Encoding Editor");
    EXPECT_EQ(viewer.m_button_print->text(), "Print ...");
    EXPECT_EQ(viewer.m_advw_label->text(), "ADW:");
}

TEST(GlyphViewerNavigation, GlyphIndexOrderAndTypedCodes)
{
    auto file = openFontFile(vorna::test::fontPath("DejaVuSans.ttf"));
    ASSERT_NE(file, nullptr);
    OTFGlyfDisplay viewer;
    viewer.setOTF(file.get(), 0);
    viewer.setCharInfo(36);
    EXPECT_EQ(viewer.glyphShown(), 36);
    EXPECT_EQ(viewer.m_code_edit->text(), "36");
    EXPECT_TRUE(viewer.windowTitle().endsWith("Glyph Viewer - DejaVuSans.ttf - 36 - A")) << viewer.windowTitle().toStdString();
    EXPECT_EQ(viewer.m_psname_label->text(), "'post' name:");
    EXPECT_EQ(viewer.m_psname_edit->text(), "A");
    EXPECT_EQ(viewer.m_xmin_label->text(), "xMin:");
    EXPECT_FALSE(viewer.m_advw_edit->text().isEmpty());

    typeCode(viewer.m_code_edit, "99999");
    EXPECT_EQ(viewer.glyphShown(), 36);
    EXPECT_EQ(viewer.m_code_edit->text(), "36") << "an index above the last glyph puts the shown one back";
    typeCode(viewer.m_code_edit, "68");
    EXPECT_EQ(viewer.glyphShown(), 68);
    EXPECT_EQ(viewer.m_codeScroll->value(), 68);
    viewer.m_codeScroll->setValue(40);
    EXPECT_EQ(viewer.glyphShown(), 40);

    // A 'cmap' subtable: codes in hexadecimal; the shown glyph keeps its row.
    viewer.setCharInfo(36);
    ASSERT_GT(unicodeBmpEntry(viewer.m_code_combo), 0);
    viewer.m_code_combo->setCurrentIndex(unicodeBmpEntry(viewer.m_code_combo));
    ASSERT_TRUE(viewer.hasMapping());
    EXPECT_EQ(viewer.glyphShown(), 36);
    EXPECT_EQ(viewer.m_code_edit->text().toLower(), "0x0041");
    typeCode(viewer.m_code_edit, "0x0042");
    EXPECT_EQ(viewer.glyphShown(), 37);
    EXPECT_EQ(viewer.rowCode(), 0x42);
    // A code without a mapping: glyph 0 with that code.
    typeCode(viewer.m_code_edit, "0xE000");
    EXPECT_EQ(viewer.glyphShown(), 0);
    EXPECT_EQ(viewer.m_code_edit->text().toLower(), "0xe000");
    EXPECT_EQ(viewer.rowCode(), -1) << "the row of the scroll bar is not the glyph shown";
    EXPECT_EQ(viewer.editTask(), 0) << "mapping a code to glyph 0 is nothing to do";

    // The pending edit for a mapped code on its own glyph removes the row.
    typeCode(viewer.m_code_edit, "0x0041");
    EXPECT_EQ(viewer.glyphShown(), 36);
    EXPECT_EQ(viewer.editTask(), 1);
    EXPECT_EQ(viewer.editGid(), 36);
}

TEST(GlyphViewerNavigation, CidListAndCollectionFonts)
{
    auto file = openFontFile(vorna::test::fontPath("NotoSansCJK-Regular.ttc"));
    ASSERT_NE(file, nullptr);
    OTFGlyfDisplay viewer;
    viewer.setOTF(file.get(), 0);
    EXPECT_EQ(viewer.m_code_combo->itemText(1), "Character Identifier (CID)");

    viewer.m_code_combo->setCurrentIndex(1);
    EXPECT_FALSE(viewer.hexCodes());
    viewer.setCharInfo(100);
    EXPECT_EQ(viewer.glyphShown(), 100);
    bool decimal = false;
    viewer.m_code_edit->text().toInt(&decimal);
    EXPECT_TRUE(decimal) << "CIDs read in decimal: " << viewer.m_code_edit->text().toStdString();
    EXPECT_EQ(viewer.m_psname_label->text(), "'CFF ' id:");
    EXPECT_EQ(viewer.m_xmin_label->text(), "left:");
    // The CID list has no 'cmap' subtable: nothing to edit there.
    viewer.editMapping();
    EXPECT_EQ(viewer.currentEncoding(), 0);

    // A Unicode subtable, a typed code, another font of the collection: the
    // same code in the new font.
    int unicode = -1;
    for (int i = 2; i < viewer.m_code_combo->count() && unicode < 0; ++i) {
        viewer.m_code_combo->setCurrentIndex(i);
        if (viewer.codeBytes() >= 2 && viewer.varselBytes() == 0 && viewer.mappingCount() > 1000)
            unicode = i;
    }
    ASSERT_GT(unicode, 0);
    typeCode(viewer.m_code_edit, "0x4E00");
    const int first = viewer.glyphShown();
    EXPECT_GT(first, 0);
    const QString caption = viewer.m_code_combo->currentText();
    viewer.m_ttc_combo->setCurrentIndex(1);
    emit viewer.m_ttc_combo->activated(1);
    EXPECT_EQ(viewer.fontIndex(), 1u);
    EXPECT_EQ(viewer.m_code_combo->currentText(), caption);
    EXPECT_EQ(codeOf(viewer.m_code_edit), 0x4E00u);
    EXPECT_GT(viewer.glyphShown(), 0);

    // The format-14 subtable shows the selector edit.
    for (int i = 2; i < viewer.m_code_combo->count(); ++i) {
        viewer.m_code_combo->setCurrentIndex(i);
        EXPECT_EQ(viewer.m_varsel_edit->isHidden(), viewer.varselBytes() == 0);
    }
}

// Each font of a collection names its glyphs itself: the title says what
// the name field says.
TEST(GlyphViewerWindow, TitleNamesTheGlyphAsItsOwnFontDoes)
{
    QTemporaryDir dir(QDir::current().filePath(QStringLiteral("two-names-XXXXXX")));
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath(QStringLiteral("two-names.ttc")).toStdString();
    ASSERT_TRUE(vorna::test::writeFile(path, two_names::collection()));
    auto file = openFontFile(path);
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(file->fontCount(), 2);
    for (const auto& [font, name] : {std::pair<unsigned, const char*>{0, "A.mono"}, {1, "A"}}) {
        SCOPED_TRACE(name);
        OTFGlyfDisplay viewer;
        viewer.setOTF(file.get(), font);
        viewer.setCharInfo(1);
        ASSERT_EQ(viewer.fontIndex(), font);
        EXPECT_EQ(viewer.m_psname_edit->text(), QString::fromLatin1(name));
        EXPECT_TRUE(viewer.windowTitle().endsWith(QStringLiteral("Glyph Viewer - two-names.ttc - 1 - %1").arg(name)))
            << viewer.windowTitle().toStdString();
    }
}

TEST(GlyphViewerWindow, TakesTheFontViewersOptionsAndPrints)
{
    auto file = openFontFile(vorna::test::fontPath("DejaVuSans.ttf"));
    ASSERT_NE(file, nullptr);
    OTFFontDisplay fonts;
    fonts.setOTF(file.get(), 0);
    fonts.m_outline_checkbox->setChecked(true);
    fonts.m_hhea_checkbox->setChecked(false);
    fonts.m_code_combo->setCurrentIndex(2);
    OTFGlyfDisplay viewer;
    viewer.resize(600, 700);
    viewer.setOTF(file.get(), 0);
    viewer.copyViewOptions(&fonts);
    EXPECT_TRUE(viewer.m_outline_checkbox->isChecked());
    EXPECT_FALSE(viewer.m_hhea_checkbox->isChecked());
    EXPECT_EQ(viewer.m_code_combo->currentIndex(), 2);
    fonts.m_code_combo->setCurrentIndex(0);
    viewer.copyViewOptions(&fonts);
    EXPECT_EQ(viewer.m_code_combo->currentIndex(), 0);
    viewer.setCharInfo(36);

    const QImage shot = screenshot(&viewer, "glyph-viewer.png");
    EXPECT_GT(inkOf(viewer.m_CharScroll->grab().toImage()), 100) << "the glyph is drawn";
    EXPECT_GT(inkOf(shot), 500);

    QTemporaryDir dir;
    const QString pdf = dir.filePath("glyph.pdf");
    {
        PrintToPdf answer(pdf);
        emit viewer.m_button_print->pressed();
    }
    EXPECT_EQ(pdfPageCount(pdf), 1);
}

TEST(GlyphViewerWindow, LargestPixelSizeAndZoomPaintTheViewAlone)
{
    auto file = openFontFile(vorna::test::fontPath("DejaVuSans.ttf"));
    ASSERT_NE(file, nullptr);
    OTFGlyfDisplay viewer;
    viewer.resize(600, 700);
    viewer.setOTF(file.get(), 0);
    viewer.setCharInfo(36);
    viewer.m_image_checkbox->setChecked(true);
    viewer.show();
    QZEBffCharScrollArea* area = viewer.m_CharScroll;
    QZEBffTextWidget* run = area->textWidget();
    // Both boxes at the top of their ranges and a size the image is still
    // rendered for: the magnified glyph would be gigapixels.
    const struct {
        int ppem, zoom;
        bool image;
    } cases[] = {{2002, 5000, true}, {2002, 10000, true}, {4000, 10000, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "ppem " << c.ppem << ", zoom " << c.zoom);
        viewer.m_ppem_spinbox->setValue(c.ppem);
        viewer.m_zoom_spinbox->setValue(c.zoom);
        ASSERT_EQ(run->zoomFactor(), c.zoom);
        ASSERT_EQ(run->pixelSize, c.ppem);
        QCoreApplication::processEvents();
        area->viewport()->grab();
        QZEBffCharacter* glyph = run->glyphObject(36, false);
        ASSERT_NE(glyph, nullptr);
        // The left foot of the 'A' at the baseline, in the run's own
        // coordinates (the last paint placed the glyph in its visible part),
        // brought to the middle of the view: paper and ink both show.
        const QPointF corner = glyph->glyphBoxRect().bottomLeft()
                               + QPointF(area->horizontalScrollBar()->value(), area->verticalScrollBar()->value());
        area->horizontalScrollBar()->setValue(int(corner.x()) - area->viewport()->width() / 2);
        area->verticalScrollBar()->setValue(int(corner.y()) - area->viewport()->height() / 2);
        const QImage view = area->viewport()->grab().toImage();
        const int samples = (view.width() / 2) * (view.height() / 2);
        EXPECT_GT(inkOf(view), samples / 10) << "the glyph's foot shows";
        EXPECT_LT(inkOf(view), samples * 9 / 10) << "and the paper beside it";
        double dx = 0, dy = 0;
        const QImage* image = glyph->cachedImage(&dx, &dy);
        if (c.image) {
            ASSERT_NE(image, nullptr);
            EXPECT_LE(std::max(image->width(), image->height()), c.ppem) << "held at its pixel size, not magnified";
            EXPECT_DOUBLE_EQ(glyph->imageMagnification(), c.zoom / 100.0);
        } else {
            EXPECT_EQ(image, nullptr) << "beyond the largest image size the filled outline stands in";
        }
        if (c.zoom == 10000 && c.image)
            screenshot(&viewer, "glyph-viewer-largest-zoom.png");
    }
}

TEST(GlyphViewerWindow, FollowsEditsAndEditsThroughItsFields)
{
    FontCopy font("DejaVuSans.ttf");
    ASSERT_NE(font.file, nullptr);
    OTFGlyfDisplay viewer;
    viewer.setOTF(font.file.get(), 0);
    viewer.setCharInfo(36);
    viewer.resize(600, 700);
    viewer.show();
    QCoreApplication::processEvents();
    const QImage before = viewer.m_CharScroll->grab().toImage();
    QZEBffValue* advance = font.value("/OTF/hmtx/List#36/advanceWidth");
    ASSERT_NE(advance, nullptr);
    advance->changeInteger(1500);
    EXPECT_EQ(viewer.m_advw_edit->text(), "1500") << "the field follows an edit made elsewhere";
    QCoreApplication::processEvents();
    EXPECT_NE(viewer.m_CharScroll->grab().toImage(), before) << "and so does the glyph's box";
    viewer.m_lsb_edit->setText("-20");
    emit viewer.m_lsb_edit->editingFinished();
    EXPECT_EQ(font.integer("/OTF/hmtx/List#36/leftSideBearing"), -20);
}

TEST(GlyphViewerMapping, AddedAndRemovedMappingsAreSaved)
{
    FontCopy font("DejaVuSans.ttf");
    ASSERT_NE(font.file, nullptr);
    OTFGlyfDisplay viewer;
    viewer.setOTF(font.file.get(), 0);
    viewer.m_code_combo->setCurrentIndex(unicodeBmpEntry(viewer.m_code_combo));
    ASSERT_EQ(viewer.m_code_combo->currentText(), "Microsoft; Unicode BMP only");

    // An unmapped code and glyph 36 in the glyph number box: a new row.
    typeCode(viewer.m_code_edit, "0xE000");
    ASSERT_EQ(viewer.glyphShown(), 0);
    {
        const QSignalBlocker quiet(viewer.m_gidSpinBox);
        viewer.m_gidSpinBox->setValue(36);
    }
    viewer.computeEditTask();
    EXPECT_EQ(viewer.editTask(), 3);
    viewer.editMapping();
    typeCode(viewer.m_code_edit, "0xE000");
    EXPECT_EQ(viewer.glyphShown(), 36) << "the new row maps the code";

    // The code of the shown glyph: its row goes.
    typeCode(viewer.m_code_edit, "0x0042");
    ASSERT_EQ(viewer.glyphShown(), 37);
    EXPECT_EQ(viewer.editTask(), 1);
    viewer.editMapping();
    typeCode(viewer.m_code_edit, "0x0042");
    EXPECT_EQ(viewer.glyphShown(), 0) << "B is no longer mapped";

    // Nothing to do is said.
    vorna::test::MessageCapture messages;
    typeCode(viewer.m_code_edit, "0xE001");
    viewer.editMapping();
    EXPECT_TRUE(messages.contains("[ERROR] Unknown edit 'cmap' task number 0."));

    ASSERT_TRUE(font.save());
    const std::string t = "[t for t in f['cmap'].tables if t.platformID == 3 and t.platEncID == 1][0].cmap";
    EXPECT_EQ(fontToolsRead(font.path, t + ".get(0xE000)"), "A");
    EXPECT_EQ(fontToolsRead(font.path, t + ".get(0x42)"), "None");
    EXPECT_EQ(fontToolsRead(font.path, t + ".get(0x43)"), "C");
    EXPECT_EQ(fontToolsRead(font.path, "f['cmap'].getcmap(0, 3).cmap.get(0x42)"), "B")
        << "the other subtables keep their rows";
}

// An edited code changes the file at once: its changed flag is announced
// (File > Save and Ctrl+S follow that signal) and the glyph's code rows show
// the new code, whichever way the code was entered.
TEST(GlyphViewerMapping, AnEditedCodeIsAnnouncedAndShownAtOnce)
{
    FontCopy font("DejaVuSans.ttf");
    ASSERT_NE(font.file, nullptr);
    OTFGlyfDisplay viewer;
    viewer.setOTF(font.file.get(), 0);
    viewer.m_code_combo->setCurrentIndex(unicodeBmpEntry(viewer.m_code_combo));
    QSignalSpy announced(font.file.get(), &QZEBffFile::changedFlagChanged);
    auto shownCodes = [&viewer] {
        QStringList codes;
        for (QZEBffSubCodeWidget* row : viewer.m_CodeWidget->rows())
            for (int i = 0; i < row->codeCombo()->count(); ++i)
                codes << row->codeCombo()->itemText(i).toLower();
        return codes;
    };

    // The code and glyph fields: a new row for glyph A.
    typeCode(viewer.m_code_edit, "0xE000");
    {
        const QSignalBlocker quiet(viewer.m_gidSpinBox);
        viewer.m_gidSpinBox->setValue(36);
    }
    viewer.computeEditTask();
    ASSERT_EQ(viewer.editTask(), 3);
    viewer.editMapping();
    EXPECT_TRUE(font.file->changedFlag);
    EXPECT_EQ(announced.count(), 1);
    EXPECT_EQ(viewer.glyphShown(), 36);
    EXPECT_EQ(viewer.m_code_edit->text().toLower(), "0xe000");
    EXPECT_TRUE(shownCodes().contains("0xe000")) << shownCodes().join(' ').toStdString();

    // Saved, then a code typed into the glyph's own row.
    ASSERT_TRUE(font.save());
    font.file->clearChanged();
    announced.clear();
    // Typed as the user does, then Enter: the rows are made anew, and the
    // subtable's row shows the code just entered, not the glyph's first.
    QLineEdit* bmp = viewer.m_CodeWidget->rows()[3]->codeCombo()->lineEdit();
    ASSERT_NE(bmp, nullptr);
    bmp->selectAll();
    QTest::keyClicks(bmp, "0xE002");
    QTest::keyClick(bmp, Qt::Key_Return);
    EXPECT_TRUE(font.file->changedFlag);
    EXPECT_EQ(announced.count(), 1);
    EXPECT_TRUE(shownCodes().contains("0xe002")) << shownCodes().join(' ').toStdString();
    const QComboBox* row = viewer.m_CodeWidget->rows()[3]->codeCombo();
    EXPECT_EQ(row->currentText().toLower().toStdString(), "0xe002") << "the row shows the code just entered";
    EXPECT_EQ(row->findText("0xe002", Qt::MatchFixedString), row->currentIndex()) << "as one of its codes";
}

TEST(GlyphViewerMapping, ReadOnlyFileKeepsItsMappings)
{
    FontCopy font("DejaVuSans.ttf", "readonly.ttf", true);
    ASSERT_NE(font.file, nullptr);
    ASSERT_FALSE(font.file->access() & QZEBffNode::AccessWrite);
    OTFGlyfDisplay viewer;
    viewer.setOTF(font.file.get(), 0);
    EXPECT_TRUE(viewer.windowTitle().contains(" (read only)"));
    viewer.m_code_combo->setCurrentIndex(unicodeBmpEntry(viewer.m_code_combo));
    typeCode(viewer.m_code_edit, "0x0042");
    ASSERT_EQ(viewer.editTask(), 1);
    viewer.editMapping();
    typeCode(viewer.m_code_edit, "0x0042");
    EXPECT_EQ(viewer.glyphShown(), 37);
}

TEST(GlyphViewerWindow, FollowsMappingChangesOfItsSubtable)
{
    FontCopy font("DejaVuSans.ttf");
    ASSERT_NE(font.file, nullptr);
    OTFGlyfDisplay viewer;
    viewer.setOTF(font.file.get(), 0);
    viewer.m_code_combo->setCurrentIndex(unicodeBmpEntry(viewer.m_code_combo));
    typeCode(viewer.m_code_edit, "0x0041");
    ASSERT_EQ(viewer.glyphShown(), 36);
    const unsigned rows = viewer.mappingCount();
    const QList<QZEBffSubCodeWidget*> frame = viewer.m_CodeWidget->rows();
    ASSERT_EQ(frame.size(), 5);
    // A code added to another subtable: this encoding's rows stay.
    frame[0]->codeCombo()->setEditText("0xE000");
    frame[0]->addCode();
    QCoreApplication::processEvents();
    EXPECT_EQ(viewer.mappingCount(), rows);
    // One added to the shown subtable: the rows are read again (the fix-up
    // also drops the rows that map to glyph 0), the glyph stays.
    QZEBffSubCodeWidget* shown = viewer.m_CodeWidget->rows()[3];
    shown->codeCombo()->setEditText("0xE001");
    shown->addCode();
    QCoreApplication::processEvents();
    EXPECT_NE(viewer.mappingCount(), rows);
    EXPECT_EQ(viewer.glyphShown(), 36);
    typeCode(viewer.m_code_edit, "0xE001");
    EXPECT_EQ(viewer.glyphShown(), 36) << "the new code is among the rows";
    EXPECT_EQ(viewer.rowCode(), 0xE001);
}
