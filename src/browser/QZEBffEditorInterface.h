// The signals every editor announces (node selected, node to open, focus)
// and five slots that pass on to a linked widget interface. Nothing links a
// widget interface today, so the slots are inert; the link stays so that a
// widget may take the editor's slots without a signal of its own.
#pragma once

#include "datatree/QZEBff.h"

#include <QObject>

class QTreeWidgetItem;
class QZEBffFile;
class QZEBffWidgetInterface;

class QZEBffEditorInterface : public QObject, public QZEBff
{
    Q_OBJECT

public:
    QZEBffEditorInterface(QObject* parent, const char* objectName);
    ~QZEBffEditorInterface() override;

    QZEBffWidgetInterface* widgetInterface() const { return m_widgetInterface; }
    void setWidgetInterface(QZEBffWidgetInterface* link) { m_widgetInterface = link; }

signals:
    void selectNode(QZEBffFile* file, const char* path);
    void takeNode(QZEBffFile* file, const char* path);
    void focusChanged(bool focus);

public slots:
    void watchFormat(const char* path);
    void changeFormat(int row, int column);
    void tellNode(int row, int column);
    void tellNode(QTreeWidgetItem* item);
    void editSelChanged();

private:
    QZEBffWidgetInterface* m_widgetInterface = nullptr;
};
