// Edits the selected points on the scene: a left drag moves them, the arrow
// keys move them by 1, 10 (Shift) or 0.1 (Alt) outline units, Ctrl+click
// changes a point's label and Ctrl+Alt+click inserts a point. Shift Smooth
// moves with the smooth shift (neighbouring curve and tangent points follow)
// and holds the selection at points.
#pragma once

#include "glyphtools/QZEBffFuncCharTransform.h"

class QAction;
struct PXB_BUFFER;

class QZEBffFuncCharQuickMode : public QZEBffFuncCharTransform {
    Q_OBJECT
public:
    QZEBffFuncCharQuickMode(QZEBffCharacterItem* item, QZEBGraphicsEditorScene* scene = nullptr,
                            QObject* parent = nullptr);
    ~QZEBffFuncCharQuickMode() override;
    void init();

    void itemChanged(QZEBGraphicsEditorItem* item, const QRectF& rect) override;
    void setupActionGroup(bool remove) override;
    void setupWidgets(QMainWindow* window, bool remove) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

    bool dragging = false;
    PXB_BUFFER* dragStartBuffer = nullptr;
    QZEBffOutline* dragOutline = nullptr;
    QAction* shiftSmoothAction = nullptr;
    QAction* quickModeAction = nullptr;

public slots:
    void updateActivity();

private:
    // The outline put into the glyph item while a drag is open: repainted,
    // not yet stored in the font.
    QZEBffOutline* setItemOutline(QZEBffOutline* outline);
    // The same for one step of a drag from the points shown before it:
    // only the stretch of outline that moved is repainted.
    QZEBffOutline* setDraggedOutline(QZEBffOutline* outline, PXB_BUFFER* shown, PXB_BUFFER* shownMarks);
    int currentShiftMode() const;
};
