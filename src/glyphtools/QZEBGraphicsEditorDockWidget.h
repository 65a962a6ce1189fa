// The dock of one tool panel W: the panel is the dock's widget and its child.
#pragma once

#include "grapheditor/QZEBGraphicsEditorDockWidgetBase.h"

template <class W>
class QZEBGraphicsEditorDockWidget : public QZEBGraphicsEditorDockWidgetBase {
public:
    explicit QZEBGraphicsEditorDockWidget(const QString& title, QWidget* parent = nullptr)
        : QZEBGraphicsEditorDockWidgetBase(title, parent)
    {
        setWidget(new W(this));
    }
};
