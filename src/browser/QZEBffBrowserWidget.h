// The working area of the main window and the owner of every open file: one
// tree per file on the left (the selectors), one editor for the node chosen
// last on the right (the browser editor). Opens, closes and saves files with
// their questions, keeps trees, browser editor and focus in step and passes
// the Edit commands to the focus editor.
#pragma once

#include "browser/QZEBffEditor.h"
#include "datatree/QZEBff.h"

#include <QList>
#include <QWidget>

#include <functional>

class QZEBffFile;
class QSplitter;

class QZEBffBrowserWidget : public QWidget, public QZEBff
{
    Q_OBJECT

public:
    QZEBffBrowserWidget(QZEBffEditor* owner, const char* name);
    ~QZEBffBrowserWidget() override;

    // Every editor among the descendants with that object name (all for
    // null), depth first; callers iterate over a copy.
    virtual QList<QZEBffEditor*>& findEditors(const char* name);
    QList<QZEBffFile*> fileNodes();
    QZEBffEditor* editorOfPath(const QString& path);
    QZEBffEditor* selectorOf(QZEBffFile* file);
    QZEBffEditor* browserEditor() const { return m_browserEditor; }
    QWidget* selectorPane() const { return m_selectorPane; }
    QWidget* editorPane() const { return m_editorPane; }
    QZEBffEditor::EditType tableEditType() const { return m_tableEditType; }
    QZEBffEditor::EditType toolEditType() const { return m_toolEditType; }

    // False when the user cancelled (or the save failed, which keeps the
    // file open with its edits).
    bool askSaveChanges(QZEBffFile* file);
    bool closeGlyphEditors(QZEBffFile* file);
    // Closes the glyph editor windows of a file after asking them; false
    // when one refuses. The editor windows live above the browser, so the
    // program hands this in; without it no editor window can refuse.
    using GlyphEditorCloser = std::function<bool(QZEBffFile* file)>;
    static void setGlyphEditorCloser(GlyphEditorCloser closer);
    // Closes every file; false when one stayed open.
    bool closeAllFiles();
    void removeEditor();
    void syncSelector();
    void setEditType(QZEBffEditor::EditType type);
    void makeLayout();

signals:
    void editCaptionChanged(const QString& title);
    void fileNodesChanged();

public slots:
    void open();
    void openPath(QString path);
    void close();
    void closeAll();
    void save();
    void saveAs();
    void saveAll();
    void importFile();
    void exportFile();
    void print();
    void copy();
    void cut();
    void paste();
    void create();
    void fixup(int level);
    void selectParent();
    void createEditor(QZEBffFile* file, const char* path);
    void cloneEditor();
    void detachEditor();
    void createOrCloneEditor(QZEBffFile* file, const char* path);
    void createTool(QZEBffFile* file, const char* path);
    void updateEditor();

private:
    void makeBrowserEditor(QZEBffFile* file, const char* path, QZEBffEditor::EditType type);
    QZEBffEditor* newEditor(QZEBffFile* file, const char* path, const char* name);
    static bool isToolEditType(int type) { return type >= 4 && type <= 6; }

    QList<QZEBffEditor*> m_editors;
    QZEBffEditor* m_owner = nullptr;
    QWidget* m_selectorPane = nullptr;
    QWidget* m_editorPane = nullptr;
    QZEBffEditor* m_browserEditor = nullptr;
    QZEBffEditor::EditType m_tableEditType = QZEBffEditor::EditTables;
    QZEBffEditor::EditType m_toolEditType = QZEBffEditor::EditDisplay;
};
