// "&Print ..." in the File menu: prints the edited glyph on one page, as
// the glyph editor shows it as far as the show flags decide.
#pragma once

#include "grapheditor/QZEBffCharacterFunction.h"

class QAction;

class QZEBffFuncPrint : public QZEBffCharacterFunction {
    Q_OBJECT
public:
    // The font box fills all but this percentage of the page's glyph area.
    static constexpr int MarginPercent = 5;

    using QZEBffCharacterFunction::QZEBffCharacterFunction;
    void init();

    void setupWidgets(QMainWindow* window, bool remove) override;

    QAction* printAction = nullptr;

public slots:
    void printCharacter();
};
