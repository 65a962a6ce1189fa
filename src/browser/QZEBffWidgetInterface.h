// Mix-in base of the editor widgets (tables and trees): a link to the editor
// interface and five handlers an editor interface may pass its slots on to.
// The editors connect to the widgets' own signals instead, so every widget
// here is made with a null link and keeps the empty handlers.
#pragma once

#include "datatree/QZEBff.h"

class QTreeWidgetItem;
class QZEBffEditorInterface;

class QZEBffWidgetInterface : public QZEBff
{
public:
    explicit QZEBffWidgetInterface(QZEBffEditorInterface* link = nullptr) : m_editorInterface(link) {}
    virtual ~QZEBffWidgetInterface() = default;

    QZEBffEditorInterface* editorInterface() const { return m_editorInterface; }

    virtual void handleWatchFormat(const char* path);
    virtual void handleChangeFormat(int row, int column);
    virtual void handleTellNode(int row, int column);
    virtual void handleTellItem(QTreeWidgetItem* item);
    virtual void handleEditSelChanged();

private:
    QZEBffEditorInterface* m_editorInterface;
};
