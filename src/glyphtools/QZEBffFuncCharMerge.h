// Copies every contour of a glyph of any open font of the same outline kind
// into the edited glyph, placed by one of seven adjustments; the merged
// glyph then takes its advance width and origin from the adjustment unless
// it keeps its own. The appended contours end selected.
#pragma once

#include "glyphtools/QZEBffFuncCharParDockTool.h"
#include "glyphtools/QZEBffMergeParamWidget.h"

class QZEBffFuncCharMerge
    : public QZEBffFuncCharParDockTool<QZEBffFuncCharMergeParameter, QZEBffMergeParamWidget> {
    Q_OBJECT
public:
    QZEBffFuncCharMerge(QZEBffCharacterItem* item, QZEBGraphicsEditorScene* scene = nullptr,
                        QObject* parent = nullptr);

    QZEBffOutline* editOutline(QZEBffOutline* outline) override;
    int checkExecutable() override;
    void emitParameterChanged(const QZEBffFuncCharMergeParameter& p) override { emit parameterChanged(p); }
    void connectParameterWidget(QZEBffMergeParamWidget* panel) override;

    // Outline kind of a font of a file (1 TrueType, 2 CFF), 0 for none.
    static int outlineKindOf(QZEBffFile* file, int fontIndex);

signals:
    void parameterChanged(const QZEBffFuncCharMergeParameter& parameter);

public slots:
    void setParameter(const QZEBffFuncCharMergeParameter& p);

private:
    bool checkOutlineTypes();
    // The source file went away: the tool can no longer run.
    void sourceClosed();

    QMetaObject::Connection sourceWatch;
};
