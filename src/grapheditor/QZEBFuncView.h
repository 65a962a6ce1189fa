// The view tool of an editor: edit mode (out of the editing tools' way),
// scroll-by-hand mode (the views drag-scroll) and zoom mode (a click steps
// the zoom about the click point, a dragged rectangle is fitted, Shift zooms
// out). The keys U and D step the zoom of every view in every mode.
#pragma once

#include "grapheditor/QZEBGraphicsEditorFunction.h"

#include <QRectF>

class QAction;

class QZEBFuncView : public QZEBGraphicsEditorFunction
{
    Q_OBJECT
public:
    // Mode word bits; 0 is edit mode.
    static constexpr int ScrollMode = 0x01;
    static constexpr int ZoomMode = 0x02;
    static constexpr int ZoomOut = 0x04;
    static constexpr int RubberBandDrawn = 0x08;
    static constexpr int ZoomStepPending = 0x10;

    explicit QZEBFuncView(QZEBGraphicsEditorScene* scene = nullptr);
    ~QZEBFuncView() override;

    void init();
    void updateEventAttributes();

    void updateViewAttributes(QZEBGraphicsEditorView* view, bool remove) override;
    void setupWidgets(QMainWindow* window, bool remove) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

    int mode = 0;
    QRectF zoomRect;
    // Points at zoomRect only while a finished rubber band is handed to the
    // views.
    const QRectF* zoomRectPointer = nullptr;
    QAction* editAction = nullptr;
    QAction* zoomAction = nullptr;
    QAction* scrollAction = nullptr;

public slots:
    void activateEdit(bool on);
    void activateScroll(bool on);
    void activateZoom(bool on);

private:
    // Stores the mode word and lets views and windows follow.
    void announceMode(int newMode);
};
