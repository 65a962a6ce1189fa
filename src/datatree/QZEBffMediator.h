// Keeps one widget and one node of the data tree in step: shows the node's
// value, refreshes the widget when the node's file announces a change at or
// above the node, writes the user's edit back, and marks a pending edit. The
// node is reached only through a handle, so the mediator survives the
// rebuilding of the node.
#pragma once

#include "datatree/QZEBff.h"
#include "datatree/QZEBffXNode.h"

#include <QObject>

class QZEBffMediator : public QObject, public QZEBff
{
    Q_OBJECT

public:
    explicit QZEBffMediator(QObject* parent = nullptr);
    ~QZEBffMediator() override;

    virtual void setXNode(const QZEBffXNode& handle);
    virtual void setWidget(QObject* widget);
    virtual void updateWidget();
    // Stores the flag; true when it changed.
    virtual bool setChanged(bool changed);

    const QZEBffXNode& xnode() const { return handle; }
    bool isChanged() const { return changed; }

public slots:
    virtual void watchFormat(const char* path) = 0;
    virtual void changeFormat() = 0;

protected:
    QZEBffXNode handle;
    bool changed = false;
};
