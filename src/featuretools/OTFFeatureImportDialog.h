// The table choice of the feature file import: one check box per layout table
// ('BASE', 'GDEF', 'GPOS', 'GSUB'); OK only while one of them is ticked.
#pragma once

#include "ui_OTFFeatureImportDialog.h"

#include <QDialog>

class OTFFeatureImportDialog : public QDialog, public Ui::OTFFeatureImportDialog
{
    Q_OBJECT

public:
    explicit OTFFeatureImportDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~OTFFeatureImportDialog() override;

    // The check boxes in the order of the table rows: BASE, GDEF, GPOS, GSUB.
    QCheckBox* checkBox(int row) const;

public slots:
    void updateAcceptable();
};
