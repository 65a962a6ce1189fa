// Slants the contours the selection touches by the italic angle: a
// horizontal shear about the baseline. The advance width stays and the
// left side bearing follows the outline's new left edge.
#pragma once

#include "glyphtools/QZEBffFuncCharParDockTool.h"
#include "glyphtools/QZEBffItalicParamWidget.h"

class QZEBffFuncCharItalic : public QZEBffFuncCharParDockTool<double, QZEBffItalicParamWidget> {
    Q_OBJECT
public:
    QZEBffFuncCharItalic(QZEBffCharacterItem* item, QZEBGraphicsEditorScene* scene = nullptr,
                         QObject* parent = nullptr);

    QZEBffOutline* editOutline(QZEBffOutline* outline) override;
    int checkExecutable() override;
    void emitParameterChanged(const double& angle) override { emit parameterChanged(angle); }
    void connectParameterWidget(QZEBffItalicParamWidget* panel) override;

signals:
    void parameterChanged(const double& angle);

public slots:
    void setParameter(const double& angle) { takeParameter(angle); }
};
