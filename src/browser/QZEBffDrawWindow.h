// Last editor of the chain: shows a display that the browser application
// makes for it (a font viewer, say), and otherwise whatever its bases build.
// While it shows such a display, its node path, selection and printing are
// the display's.
#pragma once

#include "browser/QZEBffDumpWindow.h"

class QZEBffDrawWindow : public QZEBffDumpWindow
{
    Q_OBJECT

public:
    QZEBffDrawWindow(QZEBffFile* file, const char* path, QObject* parent = nullptr,
                     const char* objectName = nullptr);

    QZEBffNode* node() override;
    QByteArray nodePath() override;
    QZEBffSelection selection() override;

public slots:
    void makeWidget() override;
    void print() override;
};
