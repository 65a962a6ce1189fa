/*
 * Turns four radio buttons into one code from 0 to 3 and back. A toggled button runs
 * tellParameter(), getParameter() reads the code off the buttons, and showParameter() sets them
 * while the panel's own signals are held back.
 */
#include "glyphtools/QZEBffHlParamWidget.h"

#include "glyphtools/toolForm.h"

#include <QPushButton>
#include <QRadioButton>

QZEBffHlParamWidget::QZEBffHlParamWidget(QWidget* parent, Qt::WindowFlags flags)
    : QZEBParameterWidget<int32_t>(parent, flags)
{
    using F = ToolFormField;
    buildToolForm(this, "QZEBffHlSetup", 184, 301,
                  {{F::RadioButton, "m_union_radio", "Union", 0, 0},
                   {F::RadioButton, "m_intersect_radio", "Intersection", 0, 1},
                   {F::RadioButton, "m_1minus2_radio", "1 - 2", 1, 0},
                   {F::RadioButton, "m_2minus1_radio", "2 - 1", 1, 1},
                   {F::PushButton, "m_exec_button", "Execute Hidden Lines"}});
    // The position in this list is the code, so index 2 is "1 - 2"; reordering the names would
    // change what each code means.
    static const char* const names[4] = {"m_union_radio", "m_intersect_radio", "m_1minus2_radio", "m_2minus1_radio"};
    for (int code = 0; code < 4; ++code) {
        radios[code] = findChild<QRadioButton*>(QString::fromLatin1(names[code]));
        connect(radios[code], &QRadioButton::toggled, this, &QZEBffHlParamWidget::tellParameter);
    }
    connect(findChild<QPushButton*>("m_exec_button"), &QPushButton::clicked, this,
            &QZEBGraphicsEditorFunctionWidget::executeFunction);
}

void QZEBffHlParamWidget::getParameter(int32_t& code)
{
    int checked = -1;
    for (int c = 0; c < 4; ++c) {
        if (!radios[c]->isChecked())
            continue;
        // A second checked button makes the choice ambiguous: with 0 and 2 both checked the result
        // is -1, not 0.
        if (checked >= 0) {
            checked = -1;
            break;
        }
        checked = c;
    }
    code = checked;
}

void QZEBffHlParamWidget::showParameter(const int32_t& code)
{
    // The buttons still emit toggled() here; blocking the panel only stops its own
    // parameterChanged(). The former state is put back, so a block set by the caller survives.
    const bool wasBlocked = blockSignals(true);
    for (int c = 0; c < 4; ++c)
        radios[c]->setChecked(c == code);
    blockSignals(wasBlocked);
}
