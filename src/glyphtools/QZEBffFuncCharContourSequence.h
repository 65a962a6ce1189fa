// Changes the order of the glyph's contours: the selected contours go to the
// end of the sequence (Move to Top) or to its beginning (Move to Bottom),
// each group keeping its inner order. In the click mode a left click sorts
// the contour under the mouse at once.
#pragma once

#include "glyphtools/QZEBffContourSequenceParamWidget.h"
#include "glyphtools/QZEBffFuncCharParDockTool.h"

class QZEBffFuncCharContourSequence
    : public QZEBffFuncCharParDockTool<int, QZEBffContourSequenceParamWidget> {
    Q_OBJECT
public:
    // Bits of the sort mode.
    enum Mode { MoveToBottom = 0, MoveToTop = 1, ClickMode = 2 };
    // The click picks the contour nearest to the mouse, however far.
    static constexpr int PickAnywherePixels = 1000000;

    QZEBffFuncCharContourSequence(QZEBffCharacterItem* item, QZEBGraphicsEditorScene* scene = nullptr,
                                  QObject* parent = nullptr);

    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    QZEBffOutline* editOutline(QZEBffOutline* outline) override;
    int checkExecutable() override { return -1; }
    void emitParameterChanged(const int& mode) override { emit parameterChanged(mode); }
    void connectParameterWidget(QZEBffContourSequenceParamWidget* panel) override;

signals:
    void parameterChanged(const int& mode);

public slots:
    void setParameter(const int& mode) { takeParameter(mode); }
    void updateActivity();
};
