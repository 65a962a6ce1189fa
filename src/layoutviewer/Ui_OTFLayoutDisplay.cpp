/*
 * Builds the form in three bands: two rows of titled boxes with a combo in each, then one box with
 * a tab widget of three pages. selectorBox writes the pointers it creates back through reference
 * parameters, so setupUi fills the public members as it goes. Box titles and tab labels stay empty
 * until retranslateUi runs, which needs the widgets to exist. The objects belong to the form
 * through Qt's parent chain, and setupUi expects a form that has no layout yet.
 */
#include "layoutviewer/Ui_OTFLayoutDisplay.h"

#include "layoutviewer/formParts.h"

#include "widgets/QZEBffWidget.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMetaObject>
#include <QTabWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

constexpr int kSpacing = 2;
constexpr int kFormMargin = 6;
constexpr int kPageSpacing = 6;
constexpr int kPageMargin = 9;

// A size policy keeps the widget's own height-for-width flag.
void setPolicy(QWidget* widget, QSizePolicy::Policy horizontal, QSizePolicy::Policy vertical, int stretch = 0)
{
    QSizePolicy policy(horizontal, vertical);
    policy.setHorizontalStretch(stretch);
    // The flag must be read before setSizePolicy overwrites the policy that holds it; a new
    // QSizePolicy starts with it off.
    policy.setHeightForWidth(widget->sizePolicy().hasHeightForWidth());
    widget->setSizePolicy(policy);
}

// One titled box with its layout and combo, added to row.
void selectorBox(QWidget* form, QHBoxLayout* row, const char* name, int stretch, QGroupBox*& box,
                 QVBoxLayout*& layout, QComboBox*& combo, const char* layoutName, const char* comboName,
                 bool fixedCombo)
{
    box = new QGroupBox(form);
    box->setObjectName(QString::fromLatin1(name));
    // addWidget passes no stretch of its own, so the row divides its width by the factor set here.
    // In the first row the factors are 1, 1, 2 and 2, giving the script box about two sixths of
    // the width if minimum sizes allow.
    setPolicy(box, QSizePolicy::Preferred, QSizePolicy::Preferred, stretch);
    layout = new QVBoxLayout(box);
    layout->setSpacing(kSpacing);
    // The top margin is 0 as the group box already keeps room for its title.
    layout->setContentsMargins(kFormMargin, 0, kFormMargin, kFormMargin);
    layout->setObjectName(QString::fromLatin1(layoutName));
    combo = new QComboBox(box);
    combo->setObjectName(QString::fromLatin1(comboName));
    // Minimum makes the combo's size hint its lower width limit; without it the combo keeps
    // QComboBox's default policy.
    if (fixedCombo)
        setPolicy(combo, QSizePolicy::Minimum, QSizePolicy::Fixed);
    layout->addWidget(combo);
    row->addWidget(box);
}

QVBoxLayout* pageLayout(QWidget* page, const char* name)
{
    auto* layout = new QVBoxLayout(page);
    layout->setSpacing(kPageSpacing);
    layout->setContentsMargins(kPageMargin, kPageMargin, kPageMargin, kPageMargin);
    layout->setObjectName(QString::fromLatin1(name));
    return layout;
}

QHBoxLayout* rowLayout(const char* name)
{
    // No parent yet: the caller must hand the row to addLayout, which gives it an owner and a
    // place in the form.
    auto* row = new QHBoxLayout();
    row->setSpacing(kSpacing);
    row->setContentsMargins(0, 0, 0, 0);
    row->setObjectName(QString::fromLatin1(name));
    return row;
}

} // namespace

void Ui_OTFLayoutDisplay::setupUi(QWidget* form)
{
    layoutform::frameForm(form, QStringLiteral("OTFLayoutDisplay"), 680, 680);
    vboxLayout = new QVBoxLayout(form);
    vboxLayout->setSpacing(kSpacing);
    vboxLayout->setContentsMargins(kFormMargin, kFormMargin, kFormMargin, kFormMargin);
    vboxLayout->setObjectName(QStringLiteral("vboxLayout"));

    hboxLayout = rowLayout("hboxLayout");
    selectorBox(form, hboxLayout, "m_ttc_group", 1, m_ttc_group, vboxLayout1, m_ttc_combo, "vboxLayout1",
                "m_ttc_combo", false);
    selectorBox(form, hboxLayout, "m_layout_group", 1, m_layout_group, vboxLayout2, m_layout_combo, "vboxLayout2",
                "m_layout_combo", true);
    selectorBox(form, hboxLayout, "m_script_group", 2, m_script_group, vboxLayout3, m_script_combo, "vboxLayout3",
                "m_script_combo", true);
    selectorBox(form, hboxLayout, "m_language_group", 2, m_language_group, vboxLayout4, m_language_combo,
                "vboxLayout4", "m_language_combo", false);
    vboxLayout->addLayout(hboxLayout);

    hboxLayout1 = rowLayout("hboxLayout1");
    // At the opening width of 680, two margins of 6 and one spacing of 2 leave 666, shared 1 to 2
    // as 222 and 444 if minimum sizes allow.
    selectorBox(form, hboxLayout1, "m_feature_group", 1, m_feature_group, vboxLayout5, m_feature_combo,
                "vboxLayout5", "m_feature_combo", false);
    selectorBox(form, hboxLayout1, "m_lookup_group", 2, m_lookup_group, vboxLayout6, m_lookup_combo, "vboxLayout6",
                "m_lookup_combo", false);
    vboxLayout->addLayout(hboxLayout1);

    m_subtable_group = new QGroupBox(form);
    m_subtable_group->setObjectName(QStringLiteral("m_subtable_group"));
    vboxLayout7 = new QVBoxLayout(m_subtable_group);
    vboxLayout7->setSpacing(kSpacing);
    vboxLayout7->setContentsMargins(kFormMargin, 0, kFormMargin, kFormMargin);
    vboxLayout7->setObjectName(QStringLiteral("vboxLayout7"));
    m_subtable_tab = new QTabWidget(m_subtable_group);
    m_subtable_tab->setObjectName(QStringLiteral("m_subtable_tab"));

    // addTab reparents the page to the tab widget, so it starts without a parent.
    tableview = new QWidget();
    tableview->setObjectName(QStringLiteral("tableview"));
    vboxLayout8 = pageLayout(tableview, "vboxLayout8");
    m_qzebff_widget = new QZEBffWidget(tableview, Qt::WindowFlags());
    m_qzebff_widget->setObjectName(QStringLiteral("m_qzebff_widget"));
    setPolicy(m_qzebff_widget, QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    m_qzebff_widget->setFrameShape(QFrame::StyledPanel);
    m_qzebff_widget->setFrameShadow(QFrame::Raised);
    vboxLayout8->addWidget(m_qzebff_widget);
    m_subtable_tab->addTab(tableview, QString());

    reportview = new QWidget();
    reportview->setObjectName(QStringLiteral("reportview"));
    vboxLayout9 = pageLayout(reportview, "vboxLayout9");
    m_subtable_browser = new QTextBrowser(reportview);
    m_subtable_browser->setObjectName(QStringLiteral("m_subtable_browser"));
    vboxLayout9->addWidget(m_subtable_browser);
    m_subtable_tab->addTab(reportview, QString());

    imageview = new QWidget();
    imageview->setObjectName(QStringLiteral("imageview"));
    m_subtable_tab->addTab(imageview, QString());

    vboxLayout7->addWidget(m_subtable_tab);
    vboxLayout->addWidget(m_subtable_group);

    retranslateUi(form);
    // Index 2 is the image page, the third one added. It is set before the slots are connected, so
    // no slot connected by name sees the change.
    m_subtable_tab->setCurrentIndex(2);
    QMetaObject::connectSlotsByName(form);
}

void Ui_OTFLayoutDisplay::retranslateUi(QWidget* form)
{
    // Texts are looked up under this context; a text without a translation comes back unchanged.
    const auto tr = [](const char* text) { return QApplication::translate("OTFLayoutDisplay", text, nullptr); };
    form->setWindowTitle(tr("OTFLayoutDisplay"));
    m_ttc_group->setTitle(tr("TTC Selector"));
    m_layout_group->setTitle(tr("Layout Table"));
    m_script_group->setTitle(tr("Script"));
    m_language_group->setTitle(tr("Language"));
    m_feature_group->setTitle(tr("Feature"));
    m_lookup_group->setTitle(tr("Lookup"));
    m_subtable_group->setTitle(tr("Subtable View"));
    // The index is looked up from the page, so a label stays with its page if the tab order
    // changes.
    m_subtable_tab->setTabText(m_subtable_tab->indexOf(tableview), tr("Data"));
    m_subtable_tab->setTabText(m_subtable_tab->indexOf(reportview), tr("Report"));
    m_subtable_tab->setTabText(m_subtable_tab->indexOf(imageview), tr("Image"));
}
