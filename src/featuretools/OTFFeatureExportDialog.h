// The table choice of the feature file export: one check box per layout table
// ('BASE', 'GDEF', 'GPOS', 'GSUB'); OK only while one of them is ticked.
#pragma once

#include "ui_OTFFeatureExportDialog.h"

#include <QDialog>

class OTFFeatureExportDialog : public QDialog, public Ui::OTFFeatureExportDialog
{
    Q_OBJECT

public:
    explicit OTFFeatureExportDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~OTFFeatureExportDialog() override;

    // The check boxes in the order of the table rows: BASE, GDEF, GPOS, GSUB.
    QCheckBox* checkBox(int row) const;

public slots:
    void updateAcceptable();
};
