/*
 * Base of the widget-to-node link: format changes reported by the node handle reach the subclass's
 * watchFormat, while widget handling stays empty and setChanged reports only real transitions.
 */
#include "datatree/QZEBffMediator.h"

QZEBffMediator::QZEBffMediator(QObject* parent) : QObject(parent)
{
    connect(&handle, qOverload<const char*>(&QZEBffXNode::formatChanged), this, &QZEBffMediator::watchFormat);
}

QZEBffMediator::~QZEBffMediator() = default;

void QZEBffMediator::setXNode(const QZEBffXNode& other)
{
    handle = other;
}

void QZEBffMediator::setWidget(QObject*) {}

void QZEBffMediator::updateWidget() {}

bool QZEBffMediator::setChanged(bool c)
{
    if (c == changed)
        return false;
    changed = c;
    return true;
}
