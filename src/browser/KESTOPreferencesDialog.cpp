/*
 * Lets the user edit two glyph styles on separate pages, picked from a tree, and moves them
 * between the pages and the settings store. The constructor builds the tree and the page stack,
 * then connects the signals and restores the stored state, which relies on all of these. Selecting
 * an item looks up its page number in m_pages and updates the stack and the titles. Edits stay on
 * the pages until OK or Apply writes both styles and emits prefsChanged; Reset and Restore
 * Defaults refill only the visible page.
 */
#include "browser/KESTOPreferencesDialog.h"
#include "browser/QZEBCharSettingsSetup.h"
#include "app/QZEBApplication.h"
#include "app/QZEBSettings.h"
#include "glyphview/QZEBffCharStyle.h"

#include <QPushButton>

namespace {

const QString foregroundKey = QStringLiteral("/tool/gedt/frg");
const QString backgroundKey = QStringLiteral("/tool/gedt/bkg");
// Holds the text of the selected tree item, not a page number.
const QString pageKey = QStringLiteral("/dialog/pref/page");
const QString geometryKey = QStringLiteral("/dialog/pref/geometry");

} // namespace

KESTOPreferencesDialog::KESTOPreferencesDialog(QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    setupUi(this);
    createOptionsTree();
    createOptionPages();
    updateOptions();
    connect(m_button_box->button(QDialogButtonBox::Ok), &QPushButton::clicked, this,
            &KESTOPreferencesDialog::applySettings);
    connect(m_button_box->button(QDialogButtonBox::Apply), &QPushButton::clicked, this,
            &KESTOPreferencesDialog::applySettings);
    connect(m_button_box->button(QDialogButtonBox::Reset), &QPushButton::clicked, this,
            &KESTOPreferencesDialog::setToCurrent);
    connect(m_button_box->button(QDialogButtonBox::RestoreDefaults), &QPushButton::clicked, this,
            &KESTOPreferencesDialog::setToDefault);
    connect(m_options_tree, &QTreeWidget::itemSelectionChanged, this, &KESTOPreferencesDialog::updateOptions);
    // Chains signal to signal, so the application emits its own prefsChanged in turn. Without a
    // QZEBApplication the dialog still stores its settings.
    if (QZEBApplication* app = QZEBApplication::instance())
        connect(this, &KESTOPreferencesDialog::prefsChanged, app, &QZEBApplication::prefsChanged);
    // Comes after the selection signal is connected: the restore selects a tree item and leaves it
    // to that signal to bring up the page.
    syncSettings(false);
}

KESTOPreferencesDialog::~KESTOPreferencesDialog() = default;

void KESTOPreferencesDialog::createOptionsTree()
{
    // Having no current item is a valid lookup too and leads to the empty page.
    m_pages[nullptr] = EmptyPage;
    m_options_tree->setHeaderLabels({tr("Preferences")});
    auto* cff = new QTreeWidgetItem(QStringList{tr("CFF Format Options")});
    m_options_tree->addTopLevelItem(cff);
    m_pages[cff] = EmptyPage;
    auto* glyphEditor = new QTreeWidgetItem(QStringList{tr("Glyph Editor Options")});
    auto* foreground = new QTreeWidgetItem(glyphEditor, QStringList{tr("Foreground Character")});
    m_pages[foreground] = ForegroundPage;
    auto* background = new QTreeWidgetItem(glyphEditor, QStringList{tr("Background Character")});
    m_pages[background] = BackgroundPage;
    m_options_tree->addTopLevelItem(glyphEditor);
    m_pages[glyphEditor] = EmptyPage;
}

void KESTOPreferencesDialog::createOptionPages()
{
    // Pages are added in the order of the Page enum, because its numbers serve directly as stack
    // indexes: 0 blank, 1 foreground, 2 background. The stack takes ownership of each widget.
    m_options_stack->addWidget(new QWidget(nullptr, {}));
    m_foreground = new QZEBCharSettingsSetup(nullptr, {});
    m_options_stack->addWidget(m_foreground);
    m_background = new QZEBCharSettingsSetup(nullptr, {});
    m_options_stack->addWidget(m_background);
}

int KESTOPreferencesDialog::pageOf(QTreeWidgetItem* item)
{
    // An item that was not registered is entered as EmptyPage, so the lookup still yields a usable
    // stack index.
    return m_pages.try_emplace(item, EmptyPage).first->second;
}

void KESTOPreferencesDialog::showSelectedPage()
{
    m_options_stack->setCurrentIndex(pageOf(m_options_tree->currentItem()));
}

void KESTOPreferencesDialog::updateTitle()
{
    QTreeWidgetItem* item = m_options_tree->currentItem();
    m_options_title_label->setText(item ? item->text(0) : tr("no options page selected"));
    // Reads the text back from the label, so the label has to be set first. With the foreground
    // item selected, the untranslated title ends in "Preferences - Foreground Character".
    setWindowTitle(QCoreApplication::applicationName() + QLatin1Char(' ') + tr("Preferences") + QStringLiteral(" - ")
                   + m_options_title_label->text());
}

void KESTOPreferencesDialog::updateOptions()
{
    showSelectedPage();
    updateTitle();
}

void KESTOPreferencesDialog::showStoredStyle(int page)
{
    const bool foreground = page == ForegroundPage;
    // The style begins as the page's preset, and the stored values are then read into it.
    QZEBffCharStyle style(foreground ? QZEBffCharStyle::PresetEdited : QZEBffCharStyle::PresetBackground);
    style.sync(foreground ? foregroundKey : backgroundKey, false);
    (foreground ? m_foreground : m_background)->setStyle(style);
}

void KESTOPreferencesDialog::showPreset(int page)
{
    const bool foreground = page == ForegroundPage;
    // Only the page changes; the store keeps its style until the settings are applied.
    const QZEBffCharStyle style(foreground ? QZEBffCharStyle::PresetEdited : QZEBffCharStyle::PresetBackground);
    (foreground ? m_foreground : m_background)->setStyle(style);
}

void KESTOPreferencesDialog::syncSettings(bool save)
{
    if (save) {
        // Both pages are written, whichever one is visible.
        QZEBffCharStyle foreground(QZEBffCharStyle::PresetEdited);
        m_foreground->getStyle(foreground);
        foreground.sync(foregroundKey, true);
        QZEBffCharStyle background(QZEBffCharStyle::PresetBackground);
        m_background->getStyle(background);
        background.sync(backgroundKey, true);
        // With nothing selected, the page text stored earlier stays in place.
        if (QTreeWidgetItem* item = m_options_tree->currentItem())
            QZEBSettings::setValue(pageKey, item->text(0));
        QZEBSettings::syncGeometry(geometryKey, this, true);
        return;
    }
    showStoredStyle(ForegroundPage);
    showStoredStyle(BackgroundPage);
    QTreeWidgetItem* first = m_options_tree->topLevelItem(0);
    const QString text = QZEBSettings::value(pageKey, first->text(0)).toString();
    // The search is recursive because the foreground and background items are children. A stored
    // text that matches no item, for instance after a change of language, falls back to the first
    // top-level item.
    const QList<QTreeWidgetItem*> found
        = m_options_tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive, 0);
    QTreeWidgetItem* item = found.isEmpty() ? first : found.first();
    // The parent is expanded too, so that the restored page's item is visible.
    if (QTreeWidgetItem* parent = item->parent()) {
        parent->setExpanded(true);
        item->setExpanded(true);
    }
    m_options_tree->setCurrentItem(item);
    if (QZEBSettings::contains(geometryKey))
        QZEBSettings::syncGeometry(geometryKey, this, false);
}

void KESTOPreferencesDialog::applySettings()
{
    syncSettings(true);
    emit prefsChanged();
}

void KESTOPreferencesDialog::setToCurrent()
{
    // The stack index doubles as the page number; the blank page has no style to refill.
    const int page = m_options_stack->currentIndex();
    if (page == ForegroundPage || page == BackgroundPage)
        showStoredStyle(page);
}

void KESTOPreferencesDialog::setToDefault()
{
    const int page = m_options_stack->currentIndex();
    if (page == ForegroundPage || page == BackgroundPage)
        showPreset(page);
}
