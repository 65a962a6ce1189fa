// Editor of the chain that shows its node as a text or XML dump
// (QZEBffDumper).
#pragma once

#include "browser/QZEBffPowerEdit.h"

class QZEBffDumpWindow : public QZEBffPowerEdit
{
    Q_OBJECT

public:
    QZEBffDumpWindow(QZEBffFile* file, const char* path, QObject* parent = nullptr,
                     const char* objectName = nullptr);

public slots:
    void makeWidget() override;
};
