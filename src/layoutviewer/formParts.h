// Small pieces the designer forms of the layout viewer are built from, so
// that every form names its objects and frames its preview the same way.
#pragma once

#include <QFrame>
#include <QSize>
#include <QSizePolicy>
#include <QString>
#include <QWidget>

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

// A form keeps the name its owner gave it (defaultName otherwise) and opens
// at, and never shrinks below, its designed size.
inline void frameForm(QWidget* form, const QString& defaultName, int width, int height)
{
    if (form->objectName().isEmpty())
        form->setObjectName(defaultName);
    form->resize(width, height);
    form->setMinimumSize(QSize(width, height));
}

} // namespace layoutform
