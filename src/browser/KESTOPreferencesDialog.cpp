#include "browser/KESTOPreferencesDialog.h"
#include "browser/QZEBCharSettingsSetup.h"
#include "app/QZEBApplication.h"
#include "app/QZEBSettings.h"
#include "glyphview/QZEBffCharStyle.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString foregroundKey = QStringLiteral("/tool/gedt/frg");
const QString backgroundKey = QStringLiteral("/tool/gedt/bkg");
const QString pageKey = QStringLiteral("/dialog/pref/page");
const QString geometryKey = QStringLiteral("/dialog/pref/geometry");

QFrame* makeLine(QWidget* parent, const char* name)
{
    auto* line = new QFrame(parent);
    line->setObjectName(QLatin1String(name));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

void setHorizontalStretch(QWidget* widget, int stretch)
{
    QSizePolicy policy = widget->sizePolicy();
    policy.setHorizontalStretch(stretch);
    widget->setSizePolicy(policy);
}

} // namespace

KESTOPreferencesDialog::KESTOPreferencesDialog(QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    setupUi();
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
    if (QZEBApplication* app = QZEBApplication::instance())
        connect(this, &KESTOPreferencesDialog::prefsChanged, app, &QZEBApplication::prefsChanged);
    syncSettings(false);
}

KESTOPreferencesDialog::~KESTOPreferencesDialog() = default;

void KESTOPreferencesDialog::setupUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("KESTOPreferencesDialog"));
    resize(542, 336);
    setWindowTitle(tr("Dialog"));
    auto* vbox = new QVBoxLayout(this);
    vbox->setObjectName(QStringLiteral("vboxLayout"));
    auto* hbox = new QHBoxLayout;
    hbox->setObjectName(QStringLiteral("hboxLayout"));
    hbox->setSpacing(2);
    vbox->addLayout(hbox);

    m_options_tree = new QTreeWidget(this);
    m_options_tree->setObjectName(QStringLiteral("m_options_tree"));
    m_options_tree->setColumnCount(1);
    m_options_tree->setMinimumSize(180, 0);
    setHorizontalStretch(m_options_tree, 1);
    hbox->addWidget(m_options_tree);

    auto* widget = new QWidget(this);
    widget->setObjectName(QStringLiteral("widget"));
    setHorizontalStretch(widget, 2);
    hbox->addWidget(widget);
    auto* inner = new QVBoxLayout(widget);
    inner->setObjectName(QStringLiteral("vboxLayout1"));
    inner->setSpacing(4);
    inner->setContentsMargins(0, 0, 0, 0);
    m_options_title_label = new QLabel(tr("Title"), widget);
    m_options_title_label->setObjectName(QStringLiteral("m_options_title_label"));
    QFont titleFont = m_options_title_label->font();
    titleFont.setPointSize(12);
    titleFont.setBold(true);
    m_options_title_label->setFont(titleFont);
    m_options_title_label->setAlignment(Qt::AlignCenter);
    m_options_title_label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    inner->addWidget(m_options_title_label);
    inner->addWidget(makeLine(widget, "line"));
    m_options_stack = new QStackedWidget(widget);
    m_options_stack->setObjectName(QStringLiteral("m_options_stack"));
    inner->addWidget(m_options_stack);
    inner->addWidget(makeLine(widget, "line_2"));

    m_button_box = new QDialogButtonBox(Qt::Horizontal, this);
    m_button_box->setObjectName(QStringLiteral("m_button_box"));
    m_button_box->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply
                                     | QDialogButtonBox::Reset | QDialogButtonBox::RestoreDefaults);
    vbox->addWidget(m_button_box);
    connect(m_button_box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_button_box, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void KESTOPreferencesDialog::createOptionsTree()
{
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
    m_options_stack->addWidget(new QWidget(nullptr, {}));
    m_foreground = new QZEBCharSettingsSetup(nullptr, {});
    m_options_stack->addWidget(m_foreground);
    m_background = new QZEBCharSettingsSetup(nullptr, {});
    m_options_stack->addWidget(m_background);
}

int KESTOPreferencesDialog::pageOf(QTreeWidgetItem* item)
{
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
    QZEBffCharStyle style(foreground ? QZEBffCharStyle::PresetEdited : QZEBffCharStyle::PresetBackground);
    style.sync(foreground ? foregroundKey : backgroundKey, false);
    (foreground ? m_foreground : m_background)->setStyle(style);
}

void KESTOPreferencesDialog::showPreset(int page)
{
    const bool foreground = page == ForegroundPage;
    const QZEBffCharStyle style(foreground ? QZEBffCharStyle::PresetEdited : QZEBffCharStyle::PresetBackground);
    (foreground ? m_foreground : m_background)->setStyle(style);
}

void KESTOPreferencesDialog::syncSettings(bool save)
{
    if (save) {
        QZEBffCharStyle foreground(QZEBffCharStyle::PresetEdited);
        m_foreground->getStyle(foreground);
        foreground.sync(foregroundKey, true);
        QZEBffCharStyle background(QZEBffCharStyle::PresetBackground);
        m_background->getStyle(background);
        background.sync(backgroundKey, true);
        if (QTreeWidgetItem* item = m_options_tree->currentItem())
            QZEBSettings::setValue(pageKey, item->text(0));
        QZEBSettings::syncGeometry(geometryKey, this, true);
        return;
    }
    showStoredStyle(ForegroundPage);
    showStoredStyle(BackgroundPage);
    QTreeWidgetItem* first = m_options_tree->topLevelItem(0);
    const QString text = QZEBSettings::value(pageKey, first->text(0)).toString();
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
