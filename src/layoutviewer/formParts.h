// Small pieces the designer forms of the layout viewer are built from, so
// that every form names its objects and frames its preview the same way.
#pragma once

#include <QFrame>
#include <QSizePolicy>
#include <QString>

namespace layoutform {

// Gives object its object name and hands it back, so that a widget can be
// created, named and placed in one expression.
template <class T>
T* named(T* object, const char* name)
{
    object->setObjectName(QString::fromLatin1(name));
    return object;
}

// A preview grows both ways and is framed as a raised panel.
inline void makePreviewPanel(QFrame* frame)
{
    frame->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
}

} // namespace layoutform
