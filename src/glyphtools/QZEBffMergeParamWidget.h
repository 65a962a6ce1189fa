// Panel of the Merge tool: the source font file, font and glyph (by glyph
// id or character code, with a preview), the adjustment, the offsets and
// whether the edited glyph keeps its width.
#pragma once

#include "datatree/QZEBff.h"
#include "glyphtools/QZEBParameterWidget.h"
#include "glyphtools/QZEBffFuncCharMergeParameter.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QZEBffCharSelector;
class QZEBffCharWidget;
class QZEBffValidator;

class QZEBffMergeParamWidget : public QZEBParameterWidget<QZEBffFuncCharMergeParameter>, public QZEBff {
    Q_OBJECT
public:
    explicit QZEBffMergeParamWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = {});

    void emitParameterChanged(const QZEBffFuncCharMergeParameter& p) override { emit parameterChanged(p); }
    void getParameter(QZEBffFuncCharMergeParameter& p) override;
    void showParameter(const QZEBffFuncCharMergeParameter& p) override;

    QZEBffCharSelector* selector = nullptr;

signals:
    void parameterChanged(const QZEBffFuncCharMergeParameter& parameter);

public slots:
    void setParameter(const QZEBffFuncCharMergeParameter& p) { takeParameter(p); }

private:
    void buildForm();

    QComboBox* fontCombo = nullptr;
    QComboBox* fontIndexCombo = nullptr;
    QZEBffCharWidget* preview = nullptr;
    QButtonGroup* adjustments = nullptr;
    QCheckBox* keepWidth = nullptr;
    QLineEdit* yOffsetEdit = nullptr;
    QLineEdit* xEdit = nullptr;
    QLineEdit* yEdit = nullptr;
    QZEBffValidator* validator = nullptr;
};
