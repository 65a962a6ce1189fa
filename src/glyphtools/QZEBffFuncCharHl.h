// Combines the selected contours by union, intersection or difference (the
// hidden-lines algorithm behind the outline library's tool glue); the
// unselected contours follow unchanged, nothing stays selected.
#pragma once

#include "glyphtools/QZEBffFuncCharParDockTool.h"
#include "glyphtools/QZEBffHlParamWidget.h"

class QZEBffFuncCharHl : public QZEBffFuncCharParDockTool<int32_t, QZEBffHlParamWidget> {
    Q_OBJECT
public:
    enum Operation { Union = 0, Intersection = 1, FirstMinusSecond = 2, SecondMinusFirst = 3 };

    QZEBffFuncCharHl(QZEBffCharacterItem* item, QZEBGraphicsEditorScene* scene = nullptr, QObject* parent = nullptr);

    QZEBffOutline* editOutline(QZEBffOutline* outline) override;
    int checkExecutable() override;
    void emitParameterChanged(const int32_t& code) override { emit parameterChanged(code); }
    void connectParameterWidget(QZEBffHlParamWidget* panel) override;

signals:
    void parameterChanged(const int32_t& code);

public slots:
    void setParameter(const int32_t& code) { takeParameter(code); }
};
