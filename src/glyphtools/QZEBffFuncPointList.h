// A "Point List" dock with a node-bound grid of the data node that lists
// the edited glyph's points, as far as the font offers one. An optional
// tool.
#pragma once

#include "grapheditor/QZEBGraphicsEditorFunction.h"

class QZEBffNode;

class QZEBffFuncPointList : public QZEBGraphicsEditorFunction {
    Q_OBJECT
public:
    using QZEBGraphicsEditorFunction::QZEBGraphicsEditorFunction;

    void itemChanged(QZEBGraphicsEditorItem* item, const QRectF& rect) override;
    void setupWidgets(QMainWindow* window, bool remove) override;

    QZEBffNode* pointListNode() const;

signals:
    void pointListNodeChanged(QZEBffNode* node);
};
