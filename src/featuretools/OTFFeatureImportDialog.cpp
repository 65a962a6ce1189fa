/*
 * Reads the four table boxes again on each toggle and enables OK from the result, with the boxes
 * themselves as the only state.
 */
#include "featuretools/OTFFeatureImportDialog.h"

#include <QPushButton>

OTFFeatureImportDialog::OTFFeatureImportDialog(QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    setupUi(this);
    for (QCheckBox* box : {m_checkbox_BASE, m_checkbox_GDEF, m_checkbox_GPOS, m_checkbox_GSUB})
        connect(box, &QCheckBox::toggled, this, &OTFFeatureImportDialog::updateAcceptable);
    // No toggled signal has reached updateAcceptable yet, so OK is matched here to the state that
    // setupUi gave the boxes.
    updateAcceptable();
}

OTFFeatureImportDialog::~OTFFeatureImportDialog() = default;

QCheckBox* OTFFeatureImportDialog::checkBox(int row) const
{
    QCheckBox* const boxes[] = {m_checkbox_BASE, m_checkbox_GDEF, m_checkbox_GPOS, m_checkbox_GSUB};
    return row >= 0 && row < 4 ? boxes[row] : nullptr;
}

void OTFFeatureImportDialog::updateAcceptable()
{
    const bool any = m_checkbox_BASE->isChecked() || m_checkbox_GDEF->isChecked() || m_checkbox_GPOS->isChecked() ||
                     m_checkbox_GSUB->isChecked();
    if (QPushButton* ok = m_button_box->button(QDialogButtonBox::Ok))
        ok->setEnabled(any);
}
