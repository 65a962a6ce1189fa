/*
 * Passes calls on unchanged to the linked widget interface and drops them while the link is null.
 * The link is a plain pointer that is neither owned nor watched here, so it must be reset before
 * the linked object goes.
 */
#include "browser/QZEBffEditorInterface.h"

#include "browser/QZEBffWidgetInterface.h"

QZEBffEditorInterface::QZEBffEditorInterface(QObject* parent, const char* objectName) : QObject(parent)
{
    // A null name leaves the object name empty.
    if (objectName)
        setObjectName(QString::fromLocal8Bit(objectName));
}

QZEBffEditorInterface::~QZEBffEditorInterface() = default;

void QZEBffEditorInterface::watchFormat(const char* path)
{
    if (m_widgetInterface)
        m_widgetInterface->handleWatchFormat(path);
}

void QZEBffEditorInterface::changeFormat(int row, int column)
{
    if (m_widgetInterface)
        m_widgetInterface->handleChangeFormat(row, column);
}

void QZEBffEditorInterface::tellNode(int row, int column)
{
    if (m_widgetInterface)
        m_widgetInterface->handleTellNode(row, column);
}

void QZEBffEditorInterface::tellNode(QTreeWidgetItem* item)
{
    if (m_widgetInterface)
        m_widgetInterface->handleTellItem(item);
}

void QZEBffEditorInterface::editSelChanged()
{
    if (m_widgetInterface)
        m_widgetInterface->handleEditSelChanged();
}
