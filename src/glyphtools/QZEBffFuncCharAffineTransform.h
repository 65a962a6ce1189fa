// Transforms the selected part of the glyph: in scale, rotate or affine
// transformation mode a dock of the mode shows and edits the tool's matrix,
// which Execute applies; four one-shot actions turn the selection by 30
// degrees either way, stretch it to 125 % or shrink it to 80 % about its
// centre. The mode actions belong to the scene's group of switchable tools.
#pragma once

#include "glyphtools/QZEBffFuncCharTransform.h"

class QAction;
class QMainWindow;
class QZEBAffineTemplate;

class QZEBffFuncCharAffineTransform : public QZEBffFuncCharTransform {
    Q_OBJECT
public:
    enum Mode { NoMode = 0, ScaleMode = 1, RotateMode = 2, AffineMode = 4 };

    QZEBffFuncCharAffineTransform(QZEBffCharacterItem* item, QZEBGraphicsEditorScene* scene = nullptr,
                                  QObject* parent = nullptr);
    ~QZEBffFuncCharAffineTransform() override;
    // Creates the actions; the window calls it before registering the tool.
    void init();

    void itemChanged(QZEBGraphicsEditorItem* item, const QRectF& rect) override;
    void setupActionGroup(bool remove) override;
    void setupWidgets(QMainWindow* window, bool remove) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

    void updateActions();
    // Normalises the matrix for the mode and has the windows follow it.
    void updateTemplate();

    int mode = NoMode;
    // The handle frame over the selection while a mode is on; owned.
    QZEBAffineTemplate* affineTemplate = nullptr;
    Qt::MouseButton pressButton = Qt::NoButton;
    Qt::KeyboardModifiers pressModifiers;
    QAction* turnLeftAction = nullptr;
    QAction* turnRightAction = nullptr;
    QAction* stretchAction = nullptr;
    QAction* shrinkAction = nullptr;
    QAction* scaleModeAction = nullptr;
    QAction* rotateModeAction = nullptr;
    QAction* affineModeAction = nullptr;

public slots:
    void turnLeft();
    void turnRight();
    void stretch();
    void shrink();
    void transform();
    void transformAndReset();
    void activateScaleMode(bool on);
    void activateRotateMode(bool on);
    void activateAffineMode(bool on);
    void setTemplateMatrix(const QZEBMatrix& m);

private:
    // Sets the matrix and applies it once under the text.
    void oneShot(const QString& undoText, const QZEBMatrix& m);
    void applyWithText(const QString& undoText);
    void switchMode(int value, bool on);
    void removeTemplate();
};
