// The editor that carries the browser widget: the main window's one way to
// the open files and their editors.
#pragma once

#include "browser/QZEBffEditor.h"

class QZEBffBrowserWidget;

class QZEBffBrowser : public QZEBffEditor
{
    Q_OBJECT

public:
    QZEBffBrowser(QZEBffFile* file, const char* path, QObject* parent, const char* name);
    ~QZEBffBrowser() override;

    QZEBffBrowserWidget* browserWidget();
    EditType editType() override;

public slots:
    void setEditType(QZEBffEditor::EditType type) override;
    void makeWidget() override;
    void copy() override;
    void cut() override;
    void paste() override;
    void create() override;
    void fixup(int level) override;
    void selectParent();
    void open();
    void openPath(QString path);
    void close();
    void closeAll();
    void print() override;
    void importFile() override;
    void exportFile() override;
    void save();
    void saveAs();
    void saveAll();

private:
    EditType m_ownEditType = EditNone;
};
