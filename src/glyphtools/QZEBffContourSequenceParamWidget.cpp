/*
 * Edits the sort mode of the contour tool, a single int made of the checked radio's id and a flag
 * for working by mouse click. getParameter joins the two parts and showParameter splits them
 * again. User changes reach listeners through the inherited tellParameter, and the button requests
 * execution.
 */
#include "glyphtools/QZEBffContourSequenceParamWidget.h"

#include "glyphtools/QZEBffFuncCharContourSequence.h"
#include "glyphtools/toolForm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

QZEBffContourSequenceParamWidget::QZEBffContourSequenceParamWidget(QWidget* parent, Qt::WindowFlags flags)
    : QZEBParameterWidget<int>(parent, flags)
{
    using F = ToolFormField;
    buildToolForm(this, "QZEBffContourSequenceSetup", 178, 469,
                  {{F::RadioButton, "m_top_radio", "Move to Top"},
                   {F::RadioButton, "m_bottom_radio", "Move to Bottom"},
                   {F::CheckBox, "m_click_checkbox", "Move by Mouse Click"},
                   {F::PushButton, "m_exec_button", "Execute Sort Contours"}});
    auto* top = findChild<QRadioButton*>(QStringLiteral("m_top_radio"));
    // One radio has to be checked from the start, because checkedId() returns -1 for a group with
    // none checked.
    top->setChecked(true);
    group = new QButtonGroup(this);
    group->addButton(top, QZEBffFuncCharContourSequence::MoveToTop);
    group->addButton(findChild<QRadioButton*>(QStringLiteral("m_bottom_radio")),
                     QZEBffFuncCharContourSequence::MoveToBottom);
    clickBox = findChild<QCheckBox*>(QStringLiteral("m_click_checkbox"));
    // buttonClicked comes only from clicks, while toggled also fires when code changes the box.
    connect(group, &QButtonGroup::buttonClicked, this, &QZEBffContourSequenceParamWidget::tellParameter);
    connect(clickBox, &QCheckBox::toggled, this, &QZEBffContourSequenceParamWidget::tellParameter);
    connect(findChild<QPushButton*>(QStringLiteral("m_exec_button")), &QPushButton::clicked, this,
            &QZEBGraphicsEditorFunctionWidget::executeFunction);
}

void QZEBffContourSequenceParamWidget::getParameter(int& mode)
{
    mode = group->checkedId();
    // By the values in the class's header comment, Move to Top with clicking gives 1 | 2 = 3.
    if (clickBox->isChecked())
        mode |= QZEBffFuncCharContourSequence::ClickMode;
}

void QZEBffContourSequenceParamWidget::showParameter(const int& mode)
{
    bool wasBlocked = group->blockSignals(true);
    // The flag is masked out to get the radio's id. An id that no button has leaves the radios
    // unchanged.
    if (QAbstractButton* button = group->button(mode & ~QZEBffFuncCharContourSequence::ClickMode))
        button->setChecked(true);
    group->blockSignals(wasBlocked);
    // Setting the box would otherwise run tellParameter in the middle of filling the form.
    wasBlocked = clickBox->blockSignals(true);
    clickBox->setChecked(mode & QZEBffFuncCharContourSequence::ClickMode);
    clickBox->blockSignals(wasBlocked);
}
