/*
 * Offers the mirror direction as a number and reports it whenever a radio button toggles. The
 * buttons themselves hold the state: mirrorAxis() works out the number from them each time, and
 * setMirrorAxis() translates a number back into checks. The execute button only passes its click
 * on as a signal, and its enabled state is set from outside.
 */
#include "glyphtools/QZEBffMirrorDockWidget.h"

#include "glyphtools/toolForm.h"

#include <QPushButton>
#include <QRadioButton>

QZEBffMirrorDockWidget::QZEBffMirrorDockWidget(const QString& title, QWidget* parent, Qt::WindowFlags flags)
    : QDockWidget(title, parent, flags)
{
    // The form is built on an inner widget, as a dock shows its content through setWidget(); the
    // buttons are therefore searched for below that widget.
    auto* content = new QWidget(this);
    setWidget(content);
    setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    using F = ToolFormField;
    buildToolForm(content, "QZEBffMirrorSetup", 219, 171,
                  {{F::RadioButton, "m_left_right_radio", "mirror left / right"},
                   {F::RadioButton, "m_top_bottom_radio", "mirror top / bottom"},
                   {F::RadioButton, "m_topleft_bottomright_radio", "mirror top left / bottom right"},
                   {F::PushButton, "m_exec_button", "Execute Mirroring"}});
    leftRight = content->findChild<QRadioButton*>(QStringLiteral("m_left_right_radio"));
    topBottom = content->findChild<QRadioButton*>(QStringLiteral("m_top_bottom_radio"));
    both = content->findChild<QRadioButton*>(QStringLiteral("m_topleft_bottomright_radio"));
    execButton = content->findChild<QPushButton*>(QStringLiteral("m_exec_button"));
    for (QRadioButton* radio : {leftRight, topBottom, both})
        connect(radio, &QRadioButton::toggled, this, &QZEBffMirrorDockWidget::tellAxisDirection);
    connect(execButton, &QPushButton::clicked, this, &QZEBffMirrorDockWidget::execButtonClicked);
}

long QZEBffMirrorDockWidget::mirrorAxis() const
{
    if (leftRight->isChecked())
        return 1;
    if (topBottom->isChecked())
        return 2;
    if (both->isChecked())
        return 3;
    return 0;
}

void QZEBffMirrorDockWidget::setMirrorAxis(long direction)
{
    // Ends the circle when a receiver of axis_direction_changed() sends the same value back.
    // Signals are not blocked here, so a change made by code is announced just like a click.
    if (direction == mirrorAxis())
        return;
    leftRight->setChecked(direction == 1);
    topBottom->setChecked(direction == 2);
    both->setChecked(direction == 3);
}

void QZEBffMirrorDockWidget::enableExecButton(int executable)
{
    execButton->setEnabled(executable != 0);
}

// Runs for a button that loses its check as well as for one that gains it, so one change of
// direction can emit more than once. The value is read from all three buttons, not from the
// sender.
void QZEBffMirrorDockWidget::tellAxisDirection()
{
    emit axis_direction_changed(mirrorAxis());
}
