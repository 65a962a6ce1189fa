// The bitmap viewer on a bitmap-only font (Terminus) and on an outline font
// without bitmaps: table pairs, strikes, moving through the glyphs of a
// strike, the metric fields bound to the strike, settings, the screenshot.
#include "viewers_support.h"

#include "app/QZEBSettings.h"
#include "glyphview/QZEBffCharWidget.h"
#include "viewers/OTFBitmapDisplay.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QSettings>
#include <QSpinBox>

#include <gtest/gtest.h>

TEST(BitmapViewer, FormAndAFontWithoutBitmaps)
{
    OTFBitmapDisplay viewer;
    EXPECT_EQ(viewer.objectName(), "OTFBitmapDisplay");
    EXPECT_EQ(viewer.windowTitle(), "OTF Bitmap Display");
    EXPECT_EQ(viewer.minimumSize(), QSize(600, 360));
    // The defaults hold only while no zoom or outline setting is stored, which is why the settings
    // test below removes its values.
    EXPECT_EQ(viewer.m_zoom_spinbox->value(), 20);
    EXPECT_EQ(viewer.m_width_edit->width(), 60);
    EXPECT_FALSE(viewer.m_outline_checkbox->isChecked());

    auto file = openFontFile(vorna::test::fontPath("DejaVuSans.ttf"));
    ASSERT_NE(file, nullptr);
    viewer.setOTF(file.get(), 0);
    EXPECT_TRUE(viewer.windowTitle().endsWith("Bitmap Viewer - DejaVuSans.ttf"));
    // An outline font has no bitmap tables, so both combo boxes stay empty, the strike scroll bar
    // is hidden and no glyph can be chosen.
    EXPECT_EQ(viewer.m_ebdtbdat_combo->count(), 0);
    EXPECT_EQ(viewer.m_size_combo->count(), 0);
    EXPECT_TRUE(viewer.m_strike_scroll->isHidden());
    EXPECT_FALSE(viewer.m_gid_spinbox->isEnabled());
    EXPECT_EQ(viewer.m_gid_spinbox->value(), 0);
    // The largest unsigned value stands for no glyph at all, since 0 would be a real one.
    EXPECT_EQ(viewer.m_CharWidget->charIndex, unsigned(-1));
}

TEST(BitmapViewer, StrikesGlyphsAndMetricsOfABitmapOnlyFont)
{
    BitmapFontCopy copy;
    ASSERT_FALSE(copy.path.empty()) << "fonts-terminus-otb is installed by the set-up";
    // The owner gets write access to the copy, whatever rights it came with.
    QFile::setPermissions(QString::fromStdString(copy.path), QFile::ReadOwner | QFile::WriteOwner);
    auto file = openFontFile(copy.path);
    ASSERT_NE(file, nullptr);
    OTFBitmapDisplay viewer;
    viewer.resize(700, 460);
    viewer.setOTF(file.get(), 0);
    ASSERT_EQ(viewer.m_ebdtbdat_combo->count(), 1);
    EXPECT_EQ(viewer.m_ebdtbdat_combo->itemText(0), "EBLC/EBDT");
    EXPECT_EQ(viewer.bitmapKind(), 1);
    ASSERT_EQ(viewer.m_size_combo->count(), 9);
    EXPECT_EQ(viewer.m_size_combo->itemText(0), "12 x 12");
    EXPECT_EQ(viewer.m_size_combo->itemText(8), "32 x 32");
    EXPECT_FALSE(viewer.m_strike_scroll->isHidden());
    EXPECT_GT(viewer.m_strike_scroll->maximum(), 1000);
    EXPECT_TRUE(viewer.m_gid_spinbox->isEnabled());
    EXPECT_EQ(viewer.m_CharWidget->charIndex, unsigned(viewer.currentGid()));

    // The glyph of 'A' in the 32-pixel strike.
    viewer.m_size_combo->setCurrentIndex(8);
    // Qt emits activated only when a user picks an entry, not on setCurrentIndex, so the test
    // sends the signal itself.
    emit viewer.m_size_combo->activated(8);
    // This is a glyph index, not a character code. A strike need not hold every glyph, so the
    // viewer may settle on a later one, and the field, the widget and currentGid must then agree.
    const int a = 36;
    viewer.m_gid_spinbox->setValue(a);
    const int gid = viewer.currentGid();
    EXPECT_GE(gid, a) << "the glyph typed, or the next one the strike has";
    EXPECT_EQ(viewer.m_gid_spinbox->value(), gid);
    EXPECT_EQ(int(viewer.m_CharWidget->charIndex), gid);
    EXPECT_FALSE(viewer.m_width_edit->text().isEmpty());
    EXPECT_NE(viewer.m_width_edit->text(), "null");
    // The position is read after the glyph is chosen, for comparison once the strike has changed.
    const int position = viewer.m_strike_scroll->value();

    const QImage shot = screenshot(&viewer, "bitmap-viewer.png");
    EXPECT_GT(inkOf(viewer.m_CharWidget->grab().toImage()), 30) << "the bitmap is drawn";
    EXPECT_GT(inkOf(shot), 300);

    // Another strike keeps the position.
    viewer.m_size_combo->setCurrentIndex(2);
    emit viewer.m_size_combo->activated(2);
    EXPECT_EQ(viewer.m_strike_scroll->value(), position);

    // A metric typed into its field goes into the strike.
    const QByteArray path = viewer.metricsPath("horiAdvance");
    // The path belongs to the strike and glyph now shown, so it is asked for after the switch to
    // strike 2.
    const int advance = QZEBff::integerAt(file.get(), path.constData());
    viewer.m_horiAdvance_edit->setText(QString::number(advance + 3));
    // Setting the text from code does not emit editingFinished, so the signal is sent by hand to
    // commit the value. Adding 3 makes sure that it differs from the old one.
    emit viewer.m_horiAdvance_edit->editingFinished();
    EXPECT_EQ(QZEBff::integerAt(file.get(), path.constData()), advance + 3);
}

TEST(BitmapViewer, StoredZoomAndOutline)
{
    // Both values must be stored before the viewer is created, because it is checked right after
    // construction.
    QZEBSettings::setValue("/display/bitmap/zoom", 40);
    QZEBSettings::setValue("/display/bitmap/outline", true);
    {
        OTFBitmapDisplay viewer;
        EXPECT_EQ(viewer.m_zoom_spinbox->value(), 40);
        EXPECT_TRUE(viewer.m_outline_checkbox->isChecked());
        // The stored outline choice has to reach the glyph widget as well, not just the checkbox.
        EXPECT_TRUE(viewer.m_CharWidget->showFlags() & 0x2);
    }
    // Removing the group drops both keys, after the viewer has gone out of scope. Left in place,
    // they would change the defaults that other tests expect.
    QZEBSettings::settings().remove("display/bitmap");
}
