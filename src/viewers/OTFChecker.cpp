/*
 * Keeps two checking pages on the same file and font: a new file or a choice in the collection
 * combo is passed on to both, and they do the checks themselves. The window adds its title, the
 * open tab and its geometry.
 */
#include "viewers/OTFChecker.h"

#include "app/QZEBSettings.h"
#include "fontfile/QZEBffOTF.h"
#include "glyphview/displayHelpers.h"
#include "viewers/OTFCheckerHead.h"
#include "viewers/OTFCheckerName.h"

#include <QComboBox>
#include <QGroupBox>
#include <QTabWidget>

OTFChecker::OTFChecker(QWidget* parent, Qt::WindowFlags flags)
    : OTFDisplay(parent, flags)
{
    setupUi(this);
    syncSettings(false);
    connect(m_ttc_combo, &QComboBox::activated, this, &OTFChecker::setFontIndex);
}

OTFChecker::~OTFChecker() = default;

void OTFChecker::setOTF(QZEBffOTF* file, uint fontIndex)
{
    setDisplayWindowTitle(this, tr("Consistency Checker"), file);
    fillFontIndexCombo(m_ttc_combo, m_ttc_groupbox, file, int(fontIndex));
    m_checkhead->setOTF(file, fontIndex);
    m_checkname->setOTF(file, fontIndex);
}

void OTFChecker::setFontIndex(int index)
{
    m_checkhead->setFontIndex(index);
    m_checkname->setFontIndex(index);
}

void OTFChecker::syncSettings(bool save)
{
    // On loading, the current tab is the fallback, so without a stored index the page chosen in
    // setupUi() stays open.
    const QString tabKey = QStringLiteral("/display/checker/tabindex");
    if (save)
        QZEBSettings::setValue(tabKey, m_checker_tab->currentIndex());
    else
        m_checker_tab->setCurrentIndex(QZEBSettings::value(tabKey, m_checker_tab->currentIndex()).toInt());
    QZEBSettings::syncGeometry(QStringLiteral("/display/checker/geometry"), this, save);
}
