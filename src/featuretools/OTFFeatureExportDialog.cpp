/*
 * Wires the four table boxes to the OK button: each toggle runs updateAcceptable, which reads all
 * four afresh, so no state exists besides the boxes.
 */
#include "featuretools/OTFFeatureExportDialog.h"

#include <QPushButton>

OTFFeatureExportDialog::OTFFeatureExportDialog(QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    setupUi(this);
    for (QCheckBox* box : {m_checkbox_BASE, m_checkbox_GDEF, m_checkbox_GPOS, m_checkbox_GSUB})
        connect(box, &QCheckBox::toggled, this, &OTFFeatureExportDialog::updateAcceptable);
    // The boxes got their starting state in setupUi, before the connections existed, so OK needs
    // this first call.
    updateAcceptable();
}

OTFFeatureExportDialog::~OTFFeatureExportDialog() = default;

QCheckBox* OTFFeatureExportDialog::checkBox(int row) const
{
    QCheckBox* const boxes[] = {m_checkbox_BASE, m_checkbox_GDEF, m_checkbox_GPOS, m_checkbox_GSUB};
    return row >= 0 && row < 4 ? boxes[row] : nullptr;
}

void OTFFeatureExportDialog::updateAcceptable()
{
    const bool any = m_checkbox_BASE->isChecked() || m_checkbox_GDEF->isChecked() || m_checkbox_GPOS->isChecked() ||
                     m_checkbox_GSUB->isChecked();
    if (QPushButton* ok = m_button_box->button(QDialogButtonBox::Ok))
        ok->setEnabled(any);
}
