// Editor of the chain that shows its node as nested tables (QZEBffWidget),
// whose outermost grid holds the selection of the whole nesting chain.
#pragma once

#include "browser/QZEBffTableEditor.h"

class QZEBffPowerEdit : public QZEBffTableEditor
{
    Q_OBJECT

public:
    QZEBffPowerEdit(QZEBffFile* file, const char* path, QObject* parent = nullptr, const char* objectName = nullptr);

    QZEBffSelection selection() override;

public slots:
    void makeWidget() override;
};
