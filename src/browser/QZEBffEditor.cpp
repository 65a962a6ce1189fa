#include "browser/QZEBffEditor.h"

#include <QWidget>

QZEBffEditor::QZEBffEditor(QZEBffFile* file, const QByteArray& nodePath, QObject* parent)
    : QObject(parent)
    , m_file(file)
    , m_nodePath(nodePath)
    , m_selection(nodePath.constData())
{
}

QZEBffEditor::~QZEBffEditor() = default;

void QZEBffEditor::placeWidget(QWidget* parent, QWidget* widget)
{
    m_parentWidget = parent;
    m_widget = widget;
    if (widget && parent && widget->parentWidget() != parent)
        widget->setParent(parent);
}

void QZEBffEditor::makeWidget()
{
    if (m_widget)
        m_widget->update();
}

void QZEBffEditor::updateFocus(bool focus)
{
    if (m_focus == focus)
        return;
    m_focus = focus;
    emit focusChanged(focus);
}
