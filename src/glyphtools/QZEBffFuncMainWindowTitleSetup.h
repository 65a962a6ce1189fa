// Keeps the glyph editor window's title in step with the edited glyph:
// application name, "Glyph Editor", font file, read-only mark, glyph index
// and glyph name.
#pragma once

#include "grapheditor/QZEBffCharacterFunction.h"

class QZEBffFuncMainWindowTitleSetup : public QZEBffCharacterFunction {
    Q_OBJECT
public:
    using QZEBffCharacterFunction::QZEBffCharacterFunction;

    void itemChanged(QZEBGraphicsEditorItem* item, const QRectF& rect) override;
    void setupWidgets(QMainWindow* window, bool remove) override;

    static QString windowTitle(QZEBffCharacterItem* item);

signals:
    void windowTitleChanged(const QString& title);

private slots:
    // The glyph's file was saved under another name.
    void refreshTitle();
};
