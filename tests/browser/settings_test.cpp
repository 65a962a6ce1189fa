// The glyph display settings page, its style record and the preferences
// dialog that stores two of them.
#include "browser/KESTOPreferencesDialog.h"
#include "browser/QZEBCharSettingsSetup.h"
#include "app/QZEBSettings.h"
#include "glyphview/QZEBffCharStyle.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QDialogButtonBox>
#include <gtest/gtest.h>

namespace {

void clearSettings()
{
    QZEBSettings::settings().clear();
}

QTreeWidgetItem* itemNamed(KESTOPreferencesDialog& dialog, const QString& text)
{
    const auto found = dialog.m_options_tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive, 0);
    return found.isEmpty() ? nullptr : found.first();
}

} // namespace

TEST(CharStyle, PresetsDifferInFlagsAndColours)
{
    const QZEBffCharStyle display(0), edited(1), background(2);
    EXPECT_EQ(display.showFlags, 0x20c091);
    EXPECT_EQ(edited.showFlags, 0xa643af);
    EXPECT_EQ(background.showFlags, 0xa600a3);
    EXPECT_EQ(display.colours[6], QColor(Qt::red).lighter(150));
    EXPECT_EQ(display.colours[17], QColor(255, 192, 0));
    // The edited glyph's image lets the background glyph through.
    EXPECT_EQ(display.colours[1].alpha(), 255);
    EXPECT_EQ(edited.colours[1].alpha(), 196);
    EXPECT_EQ(edited.colours[2], display.colours[2]);
    // Paled: 255 - (2550 - 10c) / 15 per channel; black 0 -> 85, 255 -> 255.
    EXPECT_EQ(background.colours[0], QColor(85, 85, 85));
    EXPECT_EQ(background.colours[2], QColor(255, 85, 85));
    const QColor gray(Qt::gray);
    const auto pale = [](int c) { return 255 - (2550 - 10 * c) / 15; };
    EXPECT_EQ(background.colours[10], QColor(pale(gray.red()), pale(gray.green()), pale(gray.blue())));
}

TEST(CharSettingsPage, FormStateBeforeAnyStyle)
{
    QZEBCharSettingsSetup page;
    EXPECT_EQ(page.showFlags(), 0x8643a1);
    EXPECT_EQ(QZEBCharSettingsSetup::buttonColor(page.button(0)),
              QApplication::palette(page.button(0)).color(QPalette::Active, QPalette::Button));
    EXPECT_EQ(page.findChild<QPushButton*>("m_infotext_color_button"), page.button(13));
}

TEST(CharSettingsPage, FlagsRoundTripThroughTheCheckBoxes)
{
    struct Case {
        int set;
        int got;
        bool image, outline, points, indices, box, hhea, typo, win;
    } cases[] = {
        // Bit 0x200000 (gray) is not kept; Box reads any box variant and writes 0x40a0.
        {0xa643af, 0x8643af, true, true, true, true, true, true, false, false},
        {0xa600a3, 0x8640a3, true, true, false, false, true, false, false, false},
        {0x10 | 0x400 | 0x2000, 0x800000 | 0x40a0 | 0xc00 | 0x3000, false, false, false, false, true, false, true, true},
    };
    for (const Case& c : cases) {
        QZEBCharSettingsSetup page;
        QZEBffCharStyle style(0);
        style.showFlags = c.set;
        page.setStyle(style);
        EXPECT_EQ(page.m_image_checkbox->isChecked(), c.image) << std::hex << c.set;
        EXPECT_EQ(page.m_outline_checkbox->isChecked(), c.outline) << std::hex << c.set;
        EXPECT_EQ(page.m_points_checkbox->isChecked(), c.points) << std::hex << c.set;
        EXPECT_EQ(page.m_numbers_checkbox->isChecked(), c.indices) << std::hex << c.set;
        EXPECT_EQ(page.m_fontbox_checkbox->isChecked(), c.box) << std::hex << c.set;
        EXPECT_EQ(page.m_adsc_checkbox->isChecked(), c.hhea) << std::hex << c.set;
        EXPECT_EQ(page.m_typoadsc_checkbox->isChecked(), c.typo) << std::hex << c.set;
        EXPECT_EQ(page.m_winadsc_checkbox->isChecked(), c.win) << std::hex << c.set;
        QZEBffCharStyle out(0);
        page.getStyle(out);
        EXPECT_EQ(out.showFlags, c.got) << std::hex << c.set;
        // Flags the page wrote check the same boxes again.
        EXPECT_FALSE(page.setShowFlags(c.got));
    }
}

TEST(CharSettingsPage, ColoursGoToTheirEntriesAndLeaveTheOthers)
{
    QZEBCharSettingsSetup page;
    QZEBffCharStyle in(0);
    for (int i = 0; i < QZEBCharacterColourCount; ++i)
        in.colours[i] = QColor(i * 10, 255 - i * 10, 7, 200);
    page.setStyle(in);
    // Info text (button 13) is entry 18 and selection (button 14) entry 17.
    EXPECT_EQ(QZEBCharSettingsSetup::buttonColor(page.button(13)), in.colours[18]);
    EXPECT_EQ(QZEBCharSettingsSetup::buttonColor(page.button(14)), in.colours[17]);
    EXPECT_EQ(QZEBCharSettingsSetup::buttonColor(page.button(7)), in.colours[10]);

    QZEBffCharStyle out(2);
    const QZEBffCharStyle untouched(2);
    page.getStyle(out);
    for (int i = 0; i < QZEBCharSettingsSetup::ButtonCount; ++i)
        EXPECT_EQ(out.colours[QZEBCharSettingsSetup::colourEntry(i)], in.colours[QZEBCharSettingsSetup::colourEntry(i)]);
    for (int entry : {0, 8, 9, 16, 19, 20})
        EXPECT_EQ(out.colours[entry], untouched.colours[entry]) << entry;
}

TEST(CharSettingsPage, SettingTheSameColourChangesNothing)
{
    QZEBCharSettingsSetup page;
    QPushButton* b = page.button(3);
    EXPECT_TRUE(QZEBCharSettingsSetup::setButtonColor(b, QColor(1, 2, 3)));
    EXPECT_FALSE(QZEBCharSettingsSetup::setButtonColor(b, QColor(1, 2, 3)));
    EXPECT_EQ(b->palette().color(QPalette::Inactive, QPalette::Button), QColor(1, 2, 3));
    EXPECT_FALSE(QZEBCharSettingsSetup::setButtonColor(nullptr, QColor(1, 2, 3)));
}

TEST(PreferencesDialog, EmptySettingsOpenOnTheFirstItemWithThePresets)
{
    clearSettings();
    KESTOPreferencesDialog dialog;
    ASSERT_NE(dialog.m_options_tree->currentItem(), nullptr);
    EXPECT_EQ(dialog.m_options_tree->currentItem()->text(0), "CFF Format Options");
    EXPECT_EQ(dialog.m_options_stack->currentIndex(), 0);
    EXPECT_EQ(dialog.m_options_title_label->text(), "CFF Format Options");
    EXPECT_TRUE(dialog.windowTitle().endsWith("Preferences - CFF Format Options"));
    EXPECT_EQ(dialog.foregroundPage()->showFlags(), 0x8643af);
    EXPECT_EQ(dialog.backgroundPage()->showFlags(), 0x8640a3);
    EXPECT_EQ(QZEBCharSettingsSetup::buttonColor(dialog.foregroundPage()->button(0)), QZEBffCharStyle(1).colours[1]);
}

TEST(PreferencesDialog, ApplyStoresBothPagesAndTheItemAndAnnounces)
{
    clearSettings();
    KESTOPreferencesDialog dialog;
    int announced = 0;
    QObject::connect(&dialog, &KESTOPreferencesDialog::prefsChanged, [&] { ++announced; });
    dialog.m_options_tree->setCurrentItem(itemNamed(dialog, "Background Character"));
    EXPECT_EQ(dialog.m_options_stack->currentIndex(), 2);
    dialog.foregroundPage()->m_points_checkbox->setChecked(false);
    QZEBCharSettingsSetup::setButtonColor(dialog.backgroundPage()->button(1), QColor(9, 8, 7));
    dialog.m_button_box->button(QDialogButtonBox::Apply)->click();
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(QZEBSettings::value("/tool/gedt/frg/char/showflags").toInt(), 0x8643ab);
    EXPECT_EQ(QZEBSettings::value("/tool/gedt/bkg/char/showflags").toInt(), 0x8640a3);
    EXPECT_EQ(QZEBSettings::value("/dialog/pref/page").toString(), "Background Character");
    EXPECT_TRUE(QZEBSettings::contains("/dialog/pref/geometry"));

    // The next dialog shows what was stored and opens on the stored page.
    KESTOPreferencesDialog again;
    EXPECT_EQ(again.m_options_tree->currentItem()->text(0), "Background Character");
    EXPECT_TRUE(again.m_options_tree->currentItem()->parent()->isExpanded());
    EXPECT_EQ(again.foregroundPage()->showFlags(), 0x8643ab);
    EXPECT_EQ(QZEBCharSettingsSetup::buttonColor(again.backgroundPage()->button(1)), QColor(9, 8, 7));
}

TEST(PreferencesDialog, ResetAndDefaultsActOnTheShownPageOnly)
{
    clearSettings();
    QZEBSettings::setValue("/tool/gedt/frg/char/showflags", 0x800002);
    KESTOPreferencesDialog dialog;
    EXPECT_EQ(dialog.foregroundPage()->showFlags(), 0x800002);
    dialog.m_options_tree->setCurrentItem(itemNamed(dialog, "Foreground Character"));
    dialog.backgroundPage()->m_image_checkbox->setChecked(false);

    dialog.setToDefault();
    EXPECT_EQ(dialog.foregroundPage()->showFlags(), 0x8643af);
    EXPECT_EQ(dialog.backgroundPage()->showFlags(), 0x8040a2); // not the shown page
    dialog.setToCurrent();
    EXPECT_EQ(dialog.foregroundPage()->showFlags(), 0x800002);

    // On the empty page neither does anything; Cancel stores nothing.
    dialog.m_options_tree->setCurrentItem(itemNamed(dialog, "Glyph Editor Options"));
    dialog.foregroundPage()->m_image_checkbox->setChecked(true);
    dialog.setToDefault();
    dialog.setToCurrent();
    EXPECT_EQ(dialog.foregroundPage()->showFlags(), 0x860003);
    dialog.reject();
    EXPECT_EQ(QZEBSettings::value("/tool/gedt/frg/char/showflags").toInt(), 0x800002);
    EXPECT_FALSE(QZEBSettings::contains("/tool/gedt/bkg/char/showflags"));
}

TEST(PreferencesDialog, UnknownStoredPageFallsBackToTheFirstItem)
{
    clearSettings();
    QZEBSettings::setValue("/dialog/pref/page", "Zeichen im Vordergrund");
    KESTOPreferencesDialog dialog;
    EXPECT_EQ(dialog.m_options_tree->currentItem()->text(0), "CFF Format Options");
}
