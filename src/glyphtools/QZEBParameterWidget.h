// Base of the panels that show one tool parameter of type T: the panel
// reads its form into a T, fills the form from a T, and announces what the
// form shows. Its execute button (the form's m_exec_button) follows the
// tool's executable code.
#pragma once

#include "glyphtools/toolParameter.h"
#include "grapheditor/QZEBGraphicsEditorFunctionWidget.h"

#include <QPushButton>

template <class T>
class QZEBParameterWidget : public QZEBGraphicsEditorFunctionWidget {
public:
    explicit QZEBParameterWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = {})
        : QZEBGraphicsEditorFunctionWidget(parent, flags)
    {
    }

    void tellParameter() override
    {
        T shown{};
        getParameter(shown);
        emitParameterChanged(shown);
    }
    void enableActions(int code) override
    {
        if (auto* button = findChild<QPushButton*>(QStringLiteral("m_exec_button")))
            button->setEnabled(code != 0);
    }

    virtual void emitParameterChanged(const T& parameter) = 0;
    // The value the form shows.
    virtual void getParameter(T& parameter) = 0;
    // Fills the form; announces nothing.
    virtual void showParameter(const T& parameter) = 0;

protected:
    // The panel's slot setParameter: a value the form does not show yet is
    // shown and announced back as the form shows it.
    void takeParameter(const T& value)
    {
        T shown{};
        getParameter(shown);
        if (sameParameter(shown, value))
            return;
        showParameter(value);
        tellParameter();
    }
};
