// The glyph editor's view: one em of the glyph measures 150 mm on the screen
// at zoom 1, with scene y growing upward.
#pragma once

#include "grapheditor/QZEBGraphicsEditorView.h"

class QZEBffCharacterView : public QZEBGraphicsEditorView {
    Q_OBJECT
public:
    // Millimetres per em at zoom 1.
    static constexpr double MillimetresPerEm = 150;

    explicit QZEBffCharacterView(QGraphicsScene* scene, QWidget* parent = nullptr);
    ~QZEBffCharacterView() override;
};
