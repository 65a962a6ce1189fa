// The preferences dialog (no pages yet): announces changed preferences
// through the application's prefsChanged().
#pragma once

#include <QDialog>

class KESTOPreferencesDialog : public QDialog
{
    Q_OBJECT

public:
    explicit KESTOPreferencesDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~KESTOPreferencesDialog() override;

signals:
    void prefsChanged();
};
