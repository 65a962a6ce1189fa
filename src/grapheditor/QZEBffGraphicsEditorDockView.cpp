/*
 * Wraps a glyph view in a dock of limited size. The view is made in setupView, not in the
 * constructor, and starts without a scene, so it has nothing to show until one is set on it.
 */
#include "grapheditor/QZEBffGraphicsEditorDockView.h"

#include "grapheditor/QZEBffCharacterView.h"

QZEBffGraphicsEditorDockView::QZEBffGraphicsEditorDockView(const QString& title, QWidget* parent,
                                                           Qt::WindowFlags flags)
    : QDockWidget(title, parent, flags)
{
}

QZEBffGraphicsEditorDockView::~QZEBffGraphicsEditorDockView() = default;

void QZEBffGraphicsEditorDockView::setupView()
{
    auto* view = new QZEBffCharacterView(nullptr, this);
    setWidget(view);
    setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    view->setInteractive(false);
    // Hidden scroll bars still hold the scroll position, so centerOn keeps working.
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMinimumSize(MinimumSide, MinimumSide);
    setMaximumSize(MaximumSide, MaximumSide);
}

void QZEBffGraphicsEditorDockView::centerOn(const QPointF& point)
{
    // Before setupView there is no glyph view, and the call does nothing.
    if (auto* view = qobject_cast<QZEBffCharacterView*>(widget()))
        view->centerOn(point);
}
