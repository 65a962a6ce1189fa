/*
 * Builds a headline beside the collection selector and, below them, a tab widget whose two pages
 * hold the header and name checkers. Pages are added without titles; the text pass finds them by
 * widget, so it has to come after both are in the tab widget.
 */
#include "viewers/OTFCheckerForm.h"

#include "viewers/OTFCheckerHead.h"
#include "viewers/OTFCheckerName.h"
#include "viewers/OTFForm.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

void Ui_OTFChecker::setupUi(QWidget* form)
{
    if (form->objectName().isEmpty())
        form->setObjectName(QStringLiteral("OTFChecker"));
    form->resize(616, 578);
    form->setMinimumSize(616, 572);
    const QMargins outer(6, 6, 6, 6);
    vboxLayout = OTFForm::vboxOn(form, "vboxLayout", 6, &outer);
    auto* top = OTFForm::hbox("hboxLayout");
    vboxLayout->addLayout(top);
    m_headline_label = OTFForm::make<QLabel>(form, "m_headline_label");
    OTFForm::setPolicy(m_headline_label, QSizePolicy::Preferred, QSizePolicy::Fixed, 5);
    QFont headline(QStringLiteral("Sans Serif"), 18);
    // Steers the substitute towards a sans-serif face when no family of that name is installed.
    headline.setStyleHint(QFont::SansSerif);
    m_headline_label->setFont(headline);
    m_headline_label->setAlignment(Qt::AlignCenter);
    top->addWidget(m_headline_label);
    m_ttc_groupbox = OTFForm::make<QGroupBox>(form, "m_ttc_groupbox");
    OTFForm::setPolicy(m_ttc_groupbox, QSizePolicy::Preferred, QSizePolicy::Fixed);
    top->addWidget(m_ttc_groupbox);
    auto* ttc = OTFForm::vboxOn(m_ttc_groupbox, "vboxLayout1");
    m_ttc_combo = OTFForm::make<QComboBox>(m_ttc_groupbox, "m_ttc_combo");
    ttc->addWidget(m_ttc_combo);

    m_checker_tab = OTFForm::make<QTabWidget>(form, "m_checker_tab");
    OTFForm::setPolicy(m_checker_tab, QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    // Together with the 6-pixel margins on both sides, 604 gives the form's minimum width of 616.
    m_checker_tab->setMinimumSize(604, 516);
    vboxLayout->addWidget(m_checker_tab);
    // The page has no parent until addTab() takes it over.
    tab = OTFForm::make<QWidget>(nullptr, "tab");
    auto* headPage = OTFForm::vboxOn(tab, "vboxLayout2");
    m_checkhead = new OTFCheckerHead(tab);
    m_checkhead->setObjectName(QStringLiteral("m_checkhead"));
    // Ignored drops the page's size hint, so the minimum size below is what keeps it from being
    // squeezed.
    OTFForm::setPolicy(m_checkhead, QSizePolicy::Ignored, QSizePolicy::Ignored);
    m_checkhead->setMinimumSize(580, 472);
    headPage->addWidget(m_checkhead);
    m_checker_tab->addTab(tab, QString());
    tab_2 = OTFForm::make<QWidget>(nullptr, "tab_2");
    auto* namePage = OTFForm::vboxOn(tab_2, "vboxLayout3");
    m_checkname = new OTFCheckerName(tab_2);
    m_checkname->setObjectName(QStringLiteral("m_checkname"));
    OTFForm::setPolicy(m_checkname, QSizePolicy::Expanding, QSizePolicy::Expanding);
    namePage->addWidget(m_checkname);
    m_checker_tab->addTab(tab_2, QString());
    retranslateUi(form);
    // Index 1 is the "Name" page; the window then restores the stored tab over it.
    m_checker_tab->setCurrentIndex(1);
    QMetaObject::connectSlotsByName(form);
}

void Ui_OTFChecker::retranslateUi(QWidget* form)
{
    // The context "OTFChecker" must match the one in the translation files; if no entry is found,
    // the English text is shown.
    auto tr = [](const char* text) { return QCoreApplication::translate("OTFChecker", text); };
    form->setWindowTitle(tr("Form"));
    m_headline_label->setText(tr("OTF Consistency Checker"));
    m_ttc_groupbox->setTitle(tr("TTC Selector"));
    m_checker_tab->setTabText(m_checker_tab->indexOf(tab), tr("Header"));
    m_checker_tab->setTabText(m_checker_tab->indexOf(tab_2), tr("Name"));
}
