// "&Reset" in the View menu: the views of the glyph scene go back to zoom 1,
// centred on the em box of the glyph. The same happens by itself whenever
// the glyph item starts to show another glyph.
#pragma once

#include "grapheditor/QZEBffCharacterFunction.h"

class QZEBffFuncCharFitInView : public QZEBffCharacterFunction {
    Q_OBJECT
public:
    QZEBffFuncCharFitInView(QZEBffCharacterItem* item, QZEBGraphicsEditorScene* scene = nullptr,
                            QObject* parent = nullptr);

    void itemChanged(QZEBGraphicsEditorItem* item, const QRectF& rect) override;
    void updateViewAttributes(QZEBGraphicsEditorView* view, bool remove) override;
    void setupWidgets(QMainWindow* window, bool remove) override;

    // The glyph the views were last fitted to; -1 for none.
    int fittedGlyph = -1;

public slots:
    void fitInView();
};
