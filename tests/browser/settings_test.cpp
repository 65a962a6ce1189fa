// The glyph display settings page, its style record and the preferences
// dialog that stores two of them.
#include "browser/KESTOPreferencesDialog.h"
#include "browser/QZEBCharSettingsSetup.h"
#include "app/QZEBApplication.h"
#include "app/QZEBSettings.h"
#include "glyphview/QZEBffCharStyle.h"
#include "support/KeptPicture.h"
#include "support/TestApplication.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QTimer>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QDialogButtonBox>
#include <gtest/gtest.h>

// The dialog forwards its announcement to the framework's application.
VORNA_TEST_APPLICATION(QZEBApplication)

namespace {

// Empties the store that the dialog reads when it is constructed and writes on Apply. The dialog
// tests call it first, because values stored by an earlier test would otherwise decide the page,
// flags and size that the next dialog opens with.
void clearSettings()
{
    QZEBSettings::settings().clear();
}

// Finds the tree item whose text matches exactly. The search has to be recursive because the two
// character pages are children of "Glyph Editor Options", not top-level items. Returns null when
// nothing matches, and passing that on to setCurrentItem would deselect the tree instead of
// failing.
QTreeWidgetItem* itemNamed(KESTOPreferencesDialog& dialog, const QString& text)
{
    const auto found = dialog.m_options_tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive, 0);
    return found.isEmpty() ? nullptr : found.first();
}

// Answers every colour dialog that opens while it lives: accepts the next
// queued colour, or cancels when none is queued (or the queued one is
// invalid). Records each dialog's initial colour and whether it had a parent.
class ColourDialogAnswers
{
public:
    // A colour dialog opened by a click runs its own event loop, so the test's next statement
    // waits until the dialog closes. The zero-interval timer fires inside that loop and closes the
    // dialog from there. The object must therefore exist before the click; without it the test
    // would hang.
    ColourDialogAnswers()
    {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<QColorDialog*>(widget);
                // A dialog that was already answered may still be listed as a top-level widget.
                // Skipping hidden ones keeps it from being recorded twice or using up the next
                // queued answer.
                if (!dialog || !dialog->isVisible())
                    continue;
                // Read before the answer is set, so it is the colour the dialog opened with and
                // not the one chosen for it.
                initial << dialog->currentColor();
                parented << (dialog->parentWidget() != nullptr);
                // An empty queue yields an invalid QColor, which takes the reject branch below. A
                // test thus cancels a dialog simply by queueing nothing.
                const QColor answer = answers.isEmpty() ? QColor() : answers.takeFirst();
                if (answer.isValid()) {
                    dialog->setCurrentColor(answer);
                    dialog->accept();
                } else {
                    dialog->reject();
                }
            }
        });
        timer.start(0);
    }

    // Consumed from the front, one per dialog, so a test can queue an answer just before each
    // click.
    QList<QColor> answers;
    // Grows by one for each dialog answered, in step with parented, so its size also tells how
    // many dialogs have opened.
    QList<QColor> initial;
    QList<bool> parented;

private:
    // The connection has no context object, but it ends with the timer that sends the signal. As
    // the timer is a member, the lambda cannot run after the captured object is gone.
    QTimer timer;
};

} // namespace

TEST(CharStyle, PresetsDifferInFlagsAndColours)
{
    // The constructor argument picks the preset: 0 for display, 1 for the glyph being edited, 2
    // for the background glyph. The dialog tests below rely on 1 and 2 as the defaults of the
    // foreground and background pages.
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
    // The same formula applied to pure red: the full channel stays at 255 and the two zero
    // channels rise to 85.
    EXPECT_EQ(background.colours[2], QColor(255, 85, 85));
    const QColor gray(Qt::gray);
    // The division is on integers, so the remainder is dropped. Qt::gray is 160, 160, 164: for 160
    // it is 950 / 15 = 63, giving 192; for 164 it is 910 / 15 = 60, giving 195.
    const auto pale = [](int c) { return 255 - (2550 - 10 * c) / 15; };
    EXPECT_EQ(background.colours[10], QColor(pale(gray.red()), pale(gray.green()), pale(gray.blue())));
}

TEST(CharSettingsPage, FormStateBeforeAnyStyle)
{
    QZEBCharSettingsSetup page;
    // The form's own check marks, before setStyle: 0x800000, which the page writes whatever is
    // checked, plus image (0x60001), box (0x40a0) and hhea (0x300). Outline, points and indices
    // start unchecked, unlike in the edited preset.
    EXPECT_EQ(page.showFlags(), 0x8643a1);
    EXPECT_EQ(QZEBCharSettingsSetup::buttonColor(page.button(0)),
              QApplication::palette(page.button(0)).color(QPalette::Active, QPalette::Button));
    // Buttons can be reached by index or by object name, and both ways must lead to the same
    // widget.
    EXPECT_EQ(page.findChild<QPushButton*>("m_infotext_color_button"), page.button(13));
}

TEST(CharSettingsPage, FlagsRoundTripThroughTheCheckBoxes)
{
    // Here set goes into the page, got is what comes back, and the bools are the expected check
    // boxes. In the last case 0x10 alone is enough to check Box, and one bit each of 0xc00 and
    // 0x3000 checks the typo and win boxes. Both bits of each pair are written back, together with
    // 0x800000, which the input did not have.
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
        // A new page for each case, so that no check mark is left over from the case before.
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
        // Starts from flags 0x20c091, which contain bits missing from every expected result, such
        // as 0x200000 and 0x10. The comparison would therefore fail if getStyle merged its flags
        // into the old ones instead of replacing them.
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
    // Gives every entry its own colour, so that two swapped entries show up. The formula yields
    // valid channels up to index 25 (250 and 5); a longer colour table would need another one.
    for (int i = 0; i < QZEBCharacterColourCount; ++i)
        in.colours[i] = QColor(i * 10, 255 - i * 10, 7, 200);
    page.setStyle(in);
    // Info text (button 13) is entry 18 and selection (button 14) entry 17.
    EXPECT_EQ(QZEBCharSettingsSetup::buttonColor(page.button(13)), in.colours[18]);
    // The last two buttons are in the opposite order to their style entries, so a button index
    // must go through colourEntry and cannot be turned into an entry by adding a fixed offset.
    EXPECT_EQ(QZEBCharSettingsSetup::buttonColor(page.button(14)), in.colours[17]);
    EXPECT_EQ(QZEBCharSettingsSetup::buttonColor(page.button(7)), in.colours[10]);

    // Filled with a different preset than the page was given, so entries written by getStyle can
    // be told from those it left alone.
    QZEBffCharStyle out(2);
    const QZEBffCharStyle untouched(2);
    page.getStyle(out);
    for (int i = 0; i < QZEBCharSettingsSetup::ButtonCount; ++i)
        EXPECT_EQ(out.colours[QZEBCharSettingsSetup::colourEntry(i)], in.colours[QZEBCharSettingsSetup::colourEntry(i)]);
    // These entries have no swatch on the page. getStyle must keep the caller's values for them,
    // or applying the page would destroy colours the user cannot see there.
    for (int entry : {0, 8, 9, 16, 19, 20})
        EXPECT_EQ(out.colours[entry], untouched.colours[entry]) << entry;
}

TEST(CharSettingsPage, SettingTheSameColourChangesNothing)
{
    QZEBCharSettingsSetup page;
    QPushButton* b = page.button(3);
    // The result tells whether the colour changed: true for a new colour, false for the one
    // already shown. A null button is accepted and also counts as no change.
    EXPECT_TRUE(QZEBCharSettingsSetup::setButtonColor(b, QColor(1, 2, 3)));
    EXPECT_FALSE(QZEBCharSettingsSetup::setButtonColor(b, QColor(1, 2, 3)));
    // The colour must be in the inactive palette group as well, or the swatch would show another
    // colour whenever its window loses the focus.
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
    // The edited preset 0xa643af after passing through the check boxes, which drop 0x200000. The
    // background page turns 0xa600a3 into 0x8640a3 in the same way, adding the 0x4000 of the full
    // box value.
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
    // Changes the swatch directly, without a colour dialog. Apply still stores it, because the
    // page takes its colours from the buttons when it is asked for its style.
    QZEBCharSettingsSetup::setButtonColor(dialog.backgroundPage()->button(1), QColor(9, 8, 7));
    dialog.m_button_box->button(QDialogButtonBox::Apply)->click();
    EXPECT_EQ(announced, 1);
    // The preset 0x8643af less the points bit 0x4. The foreground page is stored although the
    // background page is the one showing.
    EXPECT_EQ(QZEBSettings::value("/tool/gedt/frg/char/showflags").toInt(), 0x8643ab);
    EXPECT_EQ(QZEBSettings::value("/tool/gedt/bkg/char/showflags").toInt(), 0x8640a3);
    EXPECT_EQ(QZEBSettings::value("/dialog/pref/page").toString(), "Background Character");
    EXPECT_TRUE(QZEBSettings::contains("/dialog/pref/geometry"));

    // The next dialog shows what was stored and opens on the stored page.
    KESTOPreferencesDialog again;
    EXPECT_EQ(again.m_options_tree->currentItem()->text(0), "Background Character");
    // The stored item is a child, so its parent must be opened for the selection to be visible in
    // the tree.
    EXPECT_TRUE(again.m_options_tree->currentItem()->parent()->isExpanded());
    EXPECT_EQ(again.foregroundPage()->showFlags(), 0x8643ab);
    EXPECT_EQ(QZEBCharSettingsSetup::buttonColor(again.backgroundPage()->button(1)), QColor(9, 8, 7));
}

TEST(PreferencesDialog, ResetAndDefaultsActOnTheShownPageOnly)
{
    clearSettings();
    // 0x800002 is outline alone plus the bit that is written in any case. It differs from the
    // preset, so going back to stored values and going back to defaults give different results
    // below.
    QZEBSettings::setValue("/tool/gedt/frg/char/showflags", 0x800002);
    KESTOPreferencesDialog dialog;
    EXPECT_EQ(dialog.foregroundPage()->showFlags(), 0x800002);
    dialog.m_options_tree->setCurrentItem(itemNamed(dialog, "Foreground Character"));
    dialog.backgroundPage()->m_image_checkbox->setChecked(false);

    dialog.setToDefault();
    EXPECT_EQ(dialog.foregroundPage()->showFlags(), 0x8643af);
    // Unchecking Image took 0x60001 from 0x8640a3, and the defaults did not bring it back.
    EXPECT_EQ(dialog.backgroundPage()->showFlags(), 0x8040a2); // not the shown page
    dialog.setToCurrent();
    EXPECT_EQ(dialog.foregroundPage()->showFlags(), 0x800002);

    // On the empty page neither does anything; Cancel stores nothing.
    dialog.m_options_tree->setCurrentItem(itemNamed(dialog, "Glyph Editor Options"));
    dialog.foregroundPage()->m_image_checkbox->setChecked(true);
    dialog.setToDefault();
    dialog.setToCurrent();
    // The stored 0x800002 plus the image bits 0x60001 set two lines earlier: the change survives
    // both calls, as the item selected here has no settings page of its own.
    EXPECT_EQ(dialog.foregroundPage()->showFlags(), 0x860003);
    dialog.reject();
    EXPECT_EQ(QZEBSettings::value("/tool/gedt/frg/char/showflags").toInt(), 0x800002);
    EXPECT_FALSE(QZEBSettings::contains("/tool/gedt/bkg/char/showflags"));
}

TEST(PreferencesDialog, UnknownStoredPageFallsBackToTheFirstItem)
{
    clearSettings();
    // The page is remembered by the item's text, not by its index, so a stored text that matches
    // no item has to be handled when the dialog opens.
    QZEBSettings::setValue("/dialog/pref/page", "Zeichen im Vordergrund");
    KESTOPreferencesDialog dialog;
    EXPECT_EQ(dialog.m_options_tree->currentItem()->text(0), "CFF Format Options");
}

TEST(CharSettingsPage, FormTexts)
{
    QZEBCharSettingsSetup page;
    EXPECT_EQ(page.findChild<QGroupBox*>("m_showflags_groupbox")->title(), "Show Flags");
    EXPECT_EQ(page.findChild<QGroupBox*>("m_colors_groupbox")->title(), "Colors");
    const QStringList texts{"Image", "Outline", "Points", "Indices", "Box", "hhea asc/dsc", "typo asc/dsc", "win asc/dsc"};
    const QList<QCheckBox*> boxes{page.m_image_checkbox, page.m_outline_checkbox, page.m_points_checkbox,
                                  page.m_numbers_checkbox, page.m_fontbox_checkbox, page.m_adsc_checkbox,
                                  page.m_typoadsc_checkbox, page.m_winadsc_checkbox};
    // The layout is walked by index, so adding a widget or spacer before or between the check
    // boxes shifts the positions compared below.
    auto* layout = page.findChild<QGroupBox*>("m_showflags_groupbox")->layout();
    for (int i = 0; i < int(texts.size()); ++i) {
        EXPECT_EQ(boxes[i]->text(), texts[i]);
        EXPECT_EQ(layout->itemAt(i)->widget(), boxes[i]) << i; // top to bottom in this order
    }
}

// Each swatch: its label beside it in the grid, and a click that opens the
// colour dialog on the swatch's colour and puts the choice (alpha included)
// into the style entry the swatch stands for.
TEST(CharSettingsPage, SwatchesEditTheirOwnEntriesThroughTheColourDialog)
{
    // Rows are in button index order, which the loop checks against page.button(index). Labels sit
    // in grid columns 0 and 2, each with its swatch one column to the right. Moving a swatch in
    // the form means changing its row here too.
    const struct {
        const char* button;
        const char* label;
        int row, column, entry;
    } swatches[] = {
        {"m_image_color_button", "Image", 0, 0, 1},
        {"m_contour_color_button", "Outline", 1, 0, 2},
        {"m_start_point_color_button", "Start Points", 2, 0, 3},
        {"m_anchor_point_color_button", "Anchor Points", 3, 0, 4},
        {"m_soft_anchor_point_color_button", "Soft Anchors", 4, 0, 5},
        {"m_control_point_color_button", "Control Points", 5, 0, 6},
        {"m_point_number_color_button", "Point Indices", 6, 0, 7},
        {"m_side_bearings_color_button", "Side Bearings", 0, 2, 10},
        {"m_base_line_color_button", "Base Line", 1, 2, 11},
        {"m_adsc_color_button", "asc/dsc", 2, 2, 12},
        {"m_typoadsc_color_button", "typo asc/dsc", 3, 2, 13},
        {"m_winadsc_color_button", "win asc/dsc", 4, 2, 14},
        {"m_charbox_color_button", "Box", 5, 2, 15},
        {"m_infotext_color_button", "Info Text", 6, 2, 18},
        {"m_selection_color_button", "Selection", 7, 2, 17},
    };
    QZEBCharSettingsSetup page;
    const QZEBffCharStyle shown(1);
    page.setStyle(shown);
    auto* grid = page.findChild<QGridLayout*>("gridLayout");
    ASSERT_NE(grid, nullptr);
    ColourDialogAnswers dialogs;
    int index = 0;
    for (const auto& s : swatches) {
        auto* button = page.findChild<QPushButton*>(s.button);
        ASSERT_NE(button, nullptr) << s.button;
        EXPECT_EQ(page.button(index), button) << s.button;
        EXPECT_TRUE(button->text().isEmpty()) << s.button;
        auto* label = qobject_cast<QLabel*>(grid->itemAtPosition(s.row, s.column)->widget());
        ASSERT_NE(label, nullptr) << s.button;
        EXPECT_EQ(label->text(), s.label);
        EXPECT_EQ(grid->itemAtPosition(s.row, s.column + 1)->widget(), button) << s.button;

        // Each swatch gets its own colour and its own alpha, from 40 for the first to 54 for the
        // last, so a choice that lands in the wrong entry or loses its alpha is noticed.
        dialogs.answers << QColor(index * 10, 200 - index * 10, 33, 40 + index);
        button->click();
        // One click must open exactly one dialog. The test stops here otherwise, since last() on
        // an empty list is not allowed.
        ASSERT_EQ(dialogs.initial.size(), index + 1) << s.button;
        // The dialog holds eight bits a channel.
        EXPECT_EQ(dialogs.initial.last().rgba(), shown.colours[s.entry].rgba()) << s.button;
        EXPECT_FALSE(dialogs.parented.last());
        ++index;
    }
    QZEBffCharStyle edited(2);
    page.getStyle(edited);
    index = 0;
    // Checked in a second pass, after all the edits, so that a swatch overwriting the entry of an
    // earlier one is found as well.
    for (const auto& s : swatches) {
        EXPECT_EQ(edited.colours[s.entry], QColor(index * 10, 200 - index * 10, 33, 40 + index)) << s.button;
        ++index;
    }
}

TEST(CharSettingsPage, CancelledOrUnchangedColourLeavesTheSwatch)
{
    QZEBCharSettingsSetup page;
    QPushButton* swatch = page.button(2);
    ColourDialogAnswers dialogs;
    // A colour finer than the dialog's eight bits a channel survives a cancel.
    QZEBCharSettingsSetup::setButtonColor(swatch, QColor::fromRgba64(0x1234, 0x5678, 0x9abc, 0xffff));
    // The whole palette is kept, not just the button colour, so that the comparison covers every
    // colour group at full precision. Writing back the dialog's rounded colour after a cancel
    // would show here.
    QPalette before = swatch->palette();
    EXPECT_FALSE(QZEBCharSettingsSetup::selectButtonColor(swatch)); // cancelled
    EXPECT_EQ(swatch->palette(), before);
    QZEBCharSettingsSetup::setButtonColor(swatch, QColor(12, 34, 56, 78));
    before = swatch->palette();
    dialogs.answers << QColor(12, 34, 56, 78);
    EXPECT_FALSE(QZEBCharSettingsSetup::selectButtonColor(swatch)); // the same colour again
    EXPECT_EQ(swatch->palette(), before);
    // Differs from the shown colour in alpha alone, by one step, and must still count as a change.
    dialogs.answers << QColor(12, 34, 56, 79);
    EXPECT_TRUE(QZEBCharSettingsSetup::selectButtonColor(swatch));
    EXPECT_EQ(QZEBCharSettingsSetup::buttonColor(swatch), QColor(12, 34, 56, 79));
    // Each of the three calls opened a dialog, including the two that returned false.
    EXPECT_EQ(dialogs.initial.size(), 3);
}

TEST(PreferencesDialog, OptionsTreeAndItsPages)
{
    clearSettings();
    KESTOPreferencesDialog dialog;
    EXPECT_EQ(dialog.m_options_tree->headerItem()->text(0), "Preferences");
    ASSERT_EQ(dialog.m_options_tree->topLevelItemCount(), 2);
    QTreeWidgetItem* glyphEditor = dialog.m_options_tree->topLevelItem(1);
    EXPECT_EQ(dialog.m_options_tree->topLevelItem(0)->text(0), "CFF Format Options");
    EXPECT_EQ(glyphEditor->text(0), "Glyph Editor Options");
    ASSERT_EQ(glyphEditor->childCount(), 2);
    EXPECT_EQ(glyphEditor->child(0)->text(0), "Foreground Character");
    EXPECT_EQ(glyphEditor->child(1)->text(0), "Background Character");
    // Three pages serve four tree items: index 0 is the empty page, shared by the two top-level
    // items, and the glyph display pages follow, with the background page at index 2.
    EXPECT_EQ(dialog.m_options_stack->count(), 3);
    EXPECT_EQ(dialog.m_button_box->standardButtons(),
              QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply | QDialogButtonBox::Reset
                  | QDialogButtonBox::RestoreDefaults);

    const struct {
        QTreeWidgetItem* item;
        QWidget* page;
    } pages[] = {
        {glyphEditor->child(0), dialog.foregroundPage()},
        {glyphEditor->child(1), dialog.backgroundPage()},
        {glyphEditor, dialog.m_options_stack->widget(0)},
        {dialog.m_options_tree->topLevelItem(0), dialog.m_options_stack->widget(0)},
    };
    for (const auto& p : pages) {
        dialog.m_options_tree->setCurrentItem(p.item);
        EXPECT_EQ(dialog.m_options_stack->currentWidget(), p.page) << p.item->text(0).toStdString();
        EXPECT_EQ(dialog.m_options_title_label->text(), p.item->text(0));
        EXPECT_EQ(dialog.windowTitle(), QCoreApplication::applicationName() + " Preferences - " + p.item->text(0));
    }
    // The tree can end up without a current item. The dialog then has to show the empty page and a
    // neutral title rather than use a null item.
    dialog.m_options_tree->setCurrentItem(nullptr);
    EXPECT_EQ(dialog.m_options_stack->currentIndex(), 0);
    EXPECT_EQ(dialog.m_options_title_label->text(), "no options page selected");
}

// The buttons as the user presses them: Restore Defaults then Cancel stores
// nothing; Restore Defaults then Ok stores the preset as shown, closes the
// dialog and reaches the application's announcement; Reset goes back to what
// is stored.
TEST(PreferencesDialog, ButtonsStoreOnlyOnOkAndApply)
{
    clearSettings();
    QZEBSettings::setValue("/tool/gedt/frg/char/showflags", 0x800002);
    // Listens on the application, not on the dialog, and so covers the forwarding between them. It
    // needs the test program to run with a QZEBApplication.
    QSignalSpy announced(QZEBApplication::instance(), &QZEBApplication::prefsChanged);
    {
        KESTOPreferencesDialog dialog;
        dialog.m_options_tree->setCurrentItem(itemNamed(dialog, "Foreground Character"));
        dialog.m_button_box->button(QDialogButtonBox::RestoreDefaults)->click();
        EXPECT_EQ(dialog.foregroundPage()->showFlags(), 0x8643af);
        dialog.m_button_box->button(QDialogButtonBox::Cancel)->click();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    EXPECT_EQ(QZEBSettings::value("/tool/gedt/frg/char/showflags").toInt(), 0x800002);
    EXPECT_FALSE(QZEBSettings::contains("/tool/gedt/bkg/char/showflags"));
    // Cancel does not even remember which page was showing.
    EXPECT_FALSE(QZEBSettings::contains("/dialog/pref/page"));
    EXPECT_EQ(announced.count(), 0);

    KESTOPreferencesDialog dialog;
    dialog.m_options_tree->setCurrentItem(itemNamed(dialog, "Foreground Character"));
    // An unsaved change that Reset must discard, returning to the stored 0x800002 and not to the
    // preset.
    dialog.foregroundPage()->m_winadsc_checkbox->setChecked(true);
    dialog.m_button_box->button(QDialogButtonBox::Reset)->click();
    EXPECT_EQ(dialog.foregroundPage()->showFlags(), 0x800002);
    dialog.m_button_box->button(QDialogButtonBox::RestoreDefaults)->click();
    dialog.m_button_box->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Ok both stores and closes but must announce once only; the cancelled dialog before it added
    // nothing to the count.
    EXPECT_EQ(announced.count(), 1);
    EXPECT_EQ(QZEBSettings::value("/tool/gedt/frg/char/showflags").toInt(), 0x8643af);
    // Ok stores both pages, so the background flags now exist although that page was never
    // touched.
    EXPECT_EQ(QZEBSettings::value("/tool/gedt/bkg/char/showflags").toInt(), 0x8640a3);
    // The colour is stored as a QColor value, which keeps the preset's alpha of 196.
    EXPECT_EQ(QZEBSettings::value("/tool/gedt/frg/char/col/image").value<QColor>(), QZEBffCharStyle(1).colours[1]);
    EXPECT_EQ(QZEBSettings::value("/dialog/pref/page").toString(), "Foreground Character");
}

TEST(PreferencesDialog, ReopeningRestoresTheGeometryOfTheLastApply)
{
    clearSettings();
    {
        KESTOPreferencesDialog dialog;
        dialog.resize(731, 452);
        dialog.applySettings();
        dialog.resize(600, 400); // after Apply: not stored
    }
    KESTOPreferencesDialog again;
    // The size is already restored by the constructor, as the dialog is never shown here. Getting
    // 600 by 400 instead would mean that geometry is also stored when a dialog goes away without
    // Apply.
    EXPECT_EQ(again.size(), QSize(731, 452));
}

// Pictures of the dialog on each kind of page and of a glyph display page
// alone, kept for a person to compare when the forms change.
TEST(PreferencesDialog, PicturesOfTheDialogAndItsPage)
{
    clearSettings();
    KESTOPreferencesDialog dialog;
    const struct {
        const char* item;
        const char* picture;
    } shown[] = {
        {"CFF Format Options", "preferences-empty-page.png"},
        {"Foreground Character", "preferences-foreground.png"},
        {"Background Character", "preferences-background.png"},
    };
    for (const auto& s : shown) {
        dialog.m_options_tree->setCurrentItem(itemNamed(dialog, s.item));
        const QImage shot = dialog.grab().toImage();
        // grab() renders the dialog without showing it. The image size is in device pixels, so the
        // two sizes agree at a device pixel ratio of 1.
        EXPECT_EQ(shot.size(), dialog.size()) << s.item;
        EXPECT_TRUE(shot.save(vorna::test::keptPicture(QStringLiteral("browser-pictures"), s.picture))) << s.item;
    }
    QZEBCharSettingsSetup page;
    // A page on its own starts with the form's check marks and plain buttons, so it is given the
    // edited preset to have real colours in the picture.
    page.setStyle(QZEBffCharStyle(1));
    const QImage shot = page.grab().toImage();
    EXPECT_EQ(shot.size(), page.size());
    EXPECT_TRUE(shot.save(vorna::test::keptPicture(QStringLiteral("browser-pictures"), "char-settings-page.png")));
}
