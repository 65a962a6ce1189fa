// Keeps the place (and so the function number) of a glyph editor tool that
// this version does not have yet: it only lists the tool, disabled, in the
// window's Tools menu, so the user sees what is missing.
#pragma once

#include "grapheditor/QZEBffCharacterFunction.h"

class QAction;

class QZEBffFuncNotBuilt : public QZEBffCharacterFunction {
    Q_OBJECT
public:
    QZEBffFuncNotBuilt(QZEBffCharacterItem* item, const QString& toolName);

    void setupWidgets(QMainWindow* window, bool remove) override;

    const QString toolName;

private:
    QAction* entry = nullptr;
};
