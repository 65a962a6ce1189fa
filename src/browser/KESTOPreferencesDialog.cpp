#include "browser/KESTOPreferencesDialog.h"
#include "app/QZEBApplication.h"

#include <QDialogButtonBox>
#include <QVBoxLayout>

KESTOPreferencesDialog::KESTOPreferencesDialog(QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    setWindowTitle(tr("Preferences"));
    auto* layout = new QVBoxLayout(this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    if (QZEBApplication* app = QZEBApplication::instance())
        connect(this, &KESTOPreferencesDialog::prefsChanged, app, &QZEBApplication::prefsChanged);
}

KESTOPreferencesDialog::~KESTOPreferencesDialog() = default;
