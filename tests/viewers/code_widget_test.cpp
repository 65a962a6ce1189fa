// The 'cmap' code frame of the glyph viewer: one row per subtable with the
// codes of the shown glyph, codes added, moved and removed through the data
// tree, following changes, and a file opened read-only left alone.
#include "viewers_support.h"

#include "support/SfntBuilder.h"
#include "viewers/OTFGlyfDisplay.h"
#include "viewers/QZEBffCodeWidget.h"
#include "viewers/QZEBffSubCodeWidget.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace {

// Reads the items of the combo's list in order, not its edit text. Text put in with setEditText()
// does not show up here until the code is in the subtable and the list is filled again.
QStringList codesOf(QZEBffSubCodeWidget* row)
{
    QStringList list;
    for (int i = 0; i < row->codeCombo()->count(); ++i)
        list << row->codeCombo()->itemText(i);
    return list;
}

// addCode() works on the combo's edit text, so the text is set first. An accepted code rebuilds
// the rows, so callers fetch frame.rows() again afterwards instead of keeping the old pointer.
void enterCode(QZEBffSubCodeWidget* row, const QString& text)
{
    row->codeCombo()->setEditText(text);
    row->addCode();
    QCoreApplication::processEvents();
}

} // namespace

TEST(CodeWidget, RowsPerSubtableWithTheGlyphsCodes)
{
    auto file = openFontFile(vorna::test::fontPath("DejaVuSans.ttf"));
    ASSERT_NE(file, nullptr);
    QZEBffCodeWidget frame;
    frame.setGlyphIndex(5);
    EXPECT_TRUE(frame.rows().isEmpty()) << "no font, no rows";
    frame.setOTF(file.get(), 0);
    ASSERT_NE(frame.caption(), nullptr);
    EXPECT_EQ(frame.caption()->text(), "'cmap' subtable codes:");
    // These pointers are used again after setGlyphIndex(36): another glyph refills the rows in
    // place. The index 5 set before the font leaves no codes in row 3.
    const QList<QZEBffSubCodeWidget*> rows = frame.rows();
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[3]->label()->text(), "(3) Microsoft; Unicode BMP only");
    EXPECT_TRUE(codesOf(rows[3]).isEmpty()) << "rows list nothing before a glyph is given";
    frame.setGlyphIndex(36);
    // The number of digits follows the code width of the subtable: four in row 3, eight in row 4,
    // two for the byte table further down.
    EXPECT_EQ(codesOf(rows[3]), QStringList{"0x0041"});
    EXPECT_EQ(codesOf(rows[4]), QStringList{"0x00000041"});
    for (QZEBffSubCodeWidget* row : rows)
        EXPECT_TRUE(row->selectorCombo()->isHidden());
}

TEST(CodeWidget, VariationSequencesShowTheirSelectors)
{
    auto file = openFontFile(vorna::test::fontPath("NotoSansCJK-Regular.ttc"));
    ASSERT_NE(file, nullptr);
    QZEBffCodeWidget frame;
    frame.setOTF(file.get(), 0);
    int withSelectors = 0;
    // isHidden() reports the combo's own state, so the count works on a frame that is not shown,
    // where isVisible() would be false for every combo.
    for (QZEBffSubCodeWidget* row : frame.rows())
        withSelectors += !row->selectorCombo()->isHidden();
    EXPECT_EQ(withSelectors, 1) << "only the format-14 subtable";
}

TEST(CodeWidget, CodesAddedMovedAndRemovedAreSaved)
{
    FontCopy font("DejaVuSans.ttf");
    ASSERT_NE(font.file, nullptr);
    QZEBffCodeWidget frame;
    frame.setOTF(font.file.get(), 0);
    // The frame follows the file as the glyph viewer passes the changes on.
    QObject::connect(font.file.get(), SIGNAL(formatChanged(const char*)), &frame, SLOT(watchFormat(const char*)));
    frame.setGlyphIndex(36);
    enterCode(frame.rows()[3], "0xE000");
    EXPECT_EQ(codesOf(frame.rows()[3]), (QStringList{"0x0041", "0xe000"})) << "a new code, rows rebuilt";
    // B's code moves to A.
    enterCode(frame.rows()[3], "0x0042");
    EXPECT_TRUE(codesOf(frame.rows()[3]).contains("0x0042"));
    // The list now holds 0x0041, 0x0042 and 0xe000, yet the current text is the code just entered,
    // not the first of the list.
    EXPECT_EQ(frame.rows()[3]->codeCombo()->currentText(), "0x0042");
    // "del" removes the code of the current texts.
    QZEBffSubCodeWidget* row = frame.rows()[3];
    // The field still holds 0x0042 from the last entry, so the text is changed first to pick the
    // code to remove.
    row->codeCombo()->setEditText("0x0041");
    emit row->removeButton()->pressed();
    QCoreApplication::processEvents();
    EXPECT_EQ(codesOf(frame.rows()[3]), (QStringList{"0x0042", "0xe000"}));
    EXPECT_EQ(codesOf(frame.rows()[0]), QStringList{"0x0041"}) << "other subtables unchanged";

    ASSERT_TRUE(font.save());
    // getcmap() takes platform and encoding: (3, 1) is the edited subtable, (0, 3) one that has to
    // keep its rows. A code without a row reads as Python's None.
    const std::string t = "f['cmap'].getcmap(3, 1).cmap";
    EXPECT_EQ(fontToolsRead(font.path, t + ".get(0x41)"), "None");
    EXPECT_EQ(fontToolsRead(font.path, t + ".get(0x42)"), "A");
    EXPECT_EQ(fontToolsRead(font.path, t + ".get(0xE000)"), "A");
    EXPECT_EQ(fontToolsRead(font.path, t + ".get(0x43)"), "C");
    EXPECT_EQ(fontToolsRead(font.path, "f['cmap'].getcmap(0, 3).cmap.get(0x41)"), "A");
}

TEST(CodeWidget, ReadOnlyFileIsNeverChanged)
{
    FontCopy font("DejaVuSans.ttf", "readonly.ttf", true);
    ASSERT_NE(font.file, nullptr);
    ASSERT_FALSE(font.file->access() & QZEBffNode::AccessWrite);
    QZEBffCodeWidget frame;
    frame.setOTF(font.file.get(), 0);
    QObject::connect(font.file.get(), SIGNAL(formatChanged(const char*)), &frame, SLOT(watchFormat(const char*)));
    frame.setGlyphIndex(36);
    QZEBffSubCodeWidget* row = frame.rows()[3];
    enterCode(row, "0x0042"); // would move B's code to A
    row->codeCombo()->setEditText("0x0041");
    emit row->removeButton()->pressed(); // would remove A's code
    QCoreApplication::processEvents();
    // Going to glyph 37 and back fills the lists anew, so the mappings are compared and not text
    // left from the refused edits.
    frame.setGlyphIndex(37);
    EXPECT_EQ(codesOf(frame.rows()[3]), QStringList{"0x0042"});
    frame.setGlyphIndex(36);
    EXPECT_EQ(codesOf(frame.rows()[3]), QStringList{"0x0041"});
    EXPECT_FALSE(font.file->changedFlag);
}

namespace {

// A font of 301 glyphs with one 'cmap' subtable of format 0 (Macintosh
// Roman): code c maps to glyph c - 29 for 'A' to 'Z' (glyphs 36 to 61),
// every other code to glyph 0.
std::vector<uint8_t> byteTableFont()
{
    vorna::test::Bytes cmap;
    // Version 0 and one subtable, then its record: platform 1, encoding 0 and offset 12, which is
    // 4 bytes of header plus 8 of record.
    cmap.u16(0).u16(1).u16(1).u16(0).u32(12);
    // The length 262 is 6 bytes for format, length and language plus 256 glyph bytes.
    cmap.u16(0).u16(262).u16(0);
    for (unsigned code = 0; code < 256; ++code)
        cmap.u8(code >= 'A' && code <= 'Z' ? code - 29 : 0);
    vorna::test::SfntBuilder builder = vorna::test::SfntBuilder::minimalFont(301);
    builder.add("cmap", cmap);
    return builder.sortTags(true).build();
}

} // namespace

TEST(CodeWidget, ByteTableRowsAndMappingTasks)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("bytetable.ttf");
    ASSERT_TRUE(vorna::test::writeFile(path.toStdString(), byteTableFont()));
    auto file = openFontFile(path.toStdString());
    ASSERT_NE(file, nullptr);
    QZEBffCodeWidget frame;
    frame.setOTF(file.get(), 0);
    ASSERT_EQ(frame.rows().size(), 1);
    QZEBffSubCodeWidget* row = frame.rows()[0];
    frame.setGlyphIndex(300);
    EXPECT_FALSE(row->codeCombo()->isEnabled()) << "glyph 300 does not fit a byte";
    EXPECT_EQ(row->codeCombo()->count(), 0);
    frame.setGlyphIndex(36);
    EXPECT_TRUE(row->codeCombo()->isEnabled());
    EXPECT_EQ(codesOf(row), QStringList{"0x41"});

    // The glyph viewer's pending edits on the byte table.
    OTFGlyfDisplay viewer;
    viewer.setOTF(file.get(), 0);
    viewer.m_code_combo->setCurrentIndex(1);
    ASSERT_TRUE(viewer.hasMapping());
    ASSERT_EQ(viewer.codeBytes(), 1);
    viewer.m_code_edit->setText("0x41");
    emit viewer.m_code_edit->editingFinished();
    ASSERT_EQ(viewer.glyphShown(), 36);
    // Format 0 has one byte for each of the 256 codes, so a row cannot be taken out; in the (3, 1)
    // subtable of DejaVu Sans the same situation gives task 1.
    EXPECT_EQ(viewer.editTask(), 4) << "a byte table keeps the row and points it at glyph 0";
    EXPECT_EQ(viewer.editGid(), 0);
    {
        // Blocked so that the viewer does not react to the new value itself; the task comes from
        // the computeEditTask() call below.
        const QSignalBlocker quiet(viewer.m_gidSpinBox);
        viewer.m_gidSpinBox->setValue(300);
    }
    viewer.computeEditTask();
    EXPECT_EQ(viewer.editTask(), 0) << "glyph 300 does not fit a byte table";
}
