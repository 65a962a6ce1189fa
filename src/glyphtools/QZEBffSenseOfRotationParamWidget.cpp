/*
 * Turns six radio buttons into one mode from 0 to 5 and back. A toggled button runs
 * tellParameter(), getParameter() finds the checked button, and showParameter() sets the buttons
 * while the panel's own signals are blocked.
 */
#include "glyphtools/QZEBffSenseOfRotationParamWidget.h"

#include "glyphtools/toolForm.h"

#include <QPushButton>
#include <QRadioButton>

QZEBffSenseOfRotationParamWidget::QZEBffSenseOfRotationParamWidget(QWidget* parent, Qt::WindowFlags flags)
    : QZEBParameterWidget<int>(parent, flags)
{
    using F = ToolFormField;
    buildToolForm(this, "QZEBffSenseOfRotationSetup", 256, 192,
                  {{F::RadioButton, "m_reverse_radio", "Reverse", 0, 0},
                   {F::RadioButton, "m_automatic_radio", "Automatic", 0, 1},
                   {F::RadioButton, "m_clockwise_radio", "Clockwise", 1, 0},
                   {F::RadioButton, "m_counter_clockwise_radio", "Counter-Clockwise", 1, 1},
                   {F::RadioButton, "m_right_black_radio", "Right Black", 2, 0},
                   {F::RadioButton, "m_left_black_radio", "Left Black", 2, 1},
                   {F::PushButton, "m_exec_button", "Execute Sense of Rotation"}});
    // The index is the mode, and it does not follow the form: "Automatic" is the second button on
    // screen but mode 5, and "Clockwise" is mode 1. Moving a button in the form is harmless to the
    // modes, but reordering this list changes them.
    static const char* const names[6] = {"m_reverse_radio",     "m_clockwise_radio", "m_counter_clockwise_radio",
                                         "m_right_black_radio", "m_left_black_radio", "m_automatic_radio"};
    for (int mode = 0; mode < 6; ++mode) {
        radios[mode] = findChild<QRadioButton*>(QString::fromLatin1(names[mode]));
        connect(radios[mode], &QRadioButton::toggled, this, &QZEBffSenseOfRotationParamWidget::tellParameter);
    }
    connect(findChild<QPushButton*>(QStringLiteral("m_exec_button")), &QPushButton::clicked, this,
            &QZEBGraphicsEditorFunctionWidget::executeFunction);
}

void QZEBffSenseOfRotationParamWidget::getParameter(int& mode)
{
    int checked = -1;
    for (int m = 0; m < 6; ++m) {
        if (!radios[m]->isChecked())
            continue;
        // The mode is -1 unless exactly one button is checked; with 1 and 4 both checked, the loop
        // stops at 4 and drops the 1 found before.
        if (checked >= 0) {
            checked = -1;
            break;
        }
        checked = m;
    }
    mode = checked;
}

void QZEBffSenseOfRotationParamWidget::showParameter(const int& mode)
{
    // Keeps a value shown from outside from being announced as a new choice, though toggled()
    // still reaches tellParameter(). The earlier blocking state is restored, not simply cleared.
    const bool wasBlocked = blockSignals(true);
    for (int m = 0; m < 6; ++m)
        radios[m]->setChecked(m == mode);
    blockSignals(wasBlocked);
}
