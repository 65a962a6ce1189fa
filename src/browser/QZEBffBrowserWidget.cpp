/*
 * Opening a file puts a tree for it in the left pane; a node chosen there goes through
 * createEditor to makeBrowserEditor, which replaces the single editor on the right. The object
 * name given to newEditor sets an editor's role, and the list of open files is read off the
 * "BrowserSelector" trees, not stored. Close and the save commands work on the file of
 * QZEBffEditor::focusEditor, so the focus must be on the right file before they are called. A file
 * is deleted only after the editors that show it.
 */
#include "browser/QZEBffBrowserWidget.h"
#include "browser/QZEBffBrowserApplication.h"
#include "browser/QZEBffBrowserMainWindow.h"
#include "browser/QZEBffDrawWindow.h"
#include "app/QZEBDialogs.h"
#include "app/QZEBDisplay.h"
#include "app/postMessage.h"
#include "datatree/QZEBffFile.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPointer>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

// Restores the application cursor on every way out.
struct WaitCursor {
    // Qt keeps override cursors on a stack, so this push needs exactly the one pop in the
    // destructor.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// The pane has no parent yet; the splitter in makeLayout takes ownership of it.
QWidget* makePane()
{
    auto* pane = new QWidget;
    auto* layout = new QVBoxLayout(pane);
    layout->setAlignment(Qt::AlignTop);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    return pane;
}

} // namespace

QZEBffBrowserWidget::QZEBffBrowserWidget(QZEBffEditor* owner, const char* name)
    : QWidget(nullptr)
    , m_owner(owner)
{
    setObjectName(QString::fromLocal8Bit(name));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    QPalette p = palette();
    p.setBrush(QPalette::Disabled, QPalette::Text, QBrush(Qt::darkGray));
    setPalette(p);
    // Needs the layout set above, since makeLayout adds its splitter to layout().
    makeLayout();
    if (owner)
        if (QZEBffBrowserApplication* app = QZEBffBrowserApplication::instance())
            connect(this, &QZEBffBrowserWidget::fileNodesChanged, app, &QZEBffBrowserApplication::fileNodesChanged);
}

QZEBffBrowserWidget::~QZEBffBrowserWidget()
{
    // The program closes every file first; files still open here (a window
    // deleted without closing) go with their editors rather than leak.
    const QList<QZEBffFile*> files = fileNodes();
    // Deleting one editor may take another with it. A QPointer then turns null, and deleting null
    // does nothing.
    QList<QPointer<QZEBffEditor>> editors;
    for (QZEBffEditor* editor : findEditors(nullptr))
        editors << editor;
    // Cleared first, so that nothing run by the deletions below reaches a dying editor through it.
    m_browserEditor = nullptr;
    for (const QPointer<QZEBffEditor>& editor : editors)
        delete editor.data();
    // Files go after their editors. The list was taken at the top because fileNodes reads it from
    // the trees, which are gone by now.
    qDeleteAll(files);
    m_editors.clear();
}

void QZEBffBrowserWidget::makeLayout()
{
    m_selectorPane = makePane();
    m_editorPane = makePane();
    auto* splitter = new QSplitter;
    // Keeps a drag of the handle from shrinking either pane to nothing.
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(m_selectorPane);
    splitter->addWidget(m_editorPane);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 3);
    layout()->addWidget(splitter);
}

// The result is a shared member that the next call clears. A loop whose body can lead back here
// needs its own copy, or the list changes under it.
QList<QZEBffEditor*>& QZEBffBrowserWidget::findEditors(const char* name)
{
    m_editors.clear();
    const QList<QZEBffEditor*> all = findChildren<QZEBffEditor*>();
    for (QZEBffEditor* editor : all)
        if (!name || editor->objectName() == QLatin1String(name))
            m_editors << editor;
    return m_editors;
}

// A tree whose node is not a file is left out.
QList<QZEBffFile*> QZEBffBrowserWidget::fileNodes()
{
    QList<QZEBffFile*> files;
    const QList<QZEBffEditor*> selectors = findEditors("BrowserSelector");
    for (QZEBffEditor* selector : selectors)
        if (auto* file = qobject_cast<QZEBffFile*>(selector->node()))
            files << file;
    return files;
}

// Compares exact strings, so callers pass an absolute path. The editor returned is the first one
// found on that file, not necessarily its tree.
QZEBffEditor* QZEBffBrowserWidget::editorOfPath(const QString& path)
{
    const QList<QZEBffEditor*> editors = findEditors(nullptr);
    for (QZEBffEditor* editor : editors)
        if (editor->file() && editor->file()->filePath == path)
            return editor;
    return nullptr;
}

QZEBffEditor* QZEBffBrowserWidget::selectorOf(QZEBffFile* file)
{
    if (!file)
        return nullptr;
    const QList<QZEBffEditor*> selectors = findEditors("BrowserSelector");
    for (QZEBffEditor* selector : selectors)
        if (selector->file() == file)
            return selector;
    return nullptr;
}

// The parent is this widget, which is what lets findEditors see the editor wherever its widget is
// placed.
QZEBffEditor* QZEBffBrowserWidget::newEditor(QZEBffFile* file, const char* path, const char* name)
{
    return new QZEBffDrawWindow(file, path, this, name);
}

// --- Opening ---

void QZEBffBrowserWidget::open()
{
    QZEBffBrowserApplication* app = QZEBffBrowserApplication::instance();
    const QStringList names = app ? app->getOpenFileNames() : QStringList();
    // A missing application gives an empty list too and is handled like a cancelled dialog.
    if (names.isEmpty()) {
        postMessage(tr("[NOTE] Open file canceled by user."), true);
        if (m_browserEditor)
            m_browserEditor->setFocus();
        return;
    }
    for (const QString& name : names)
        openPath(name);
}

void QZEBffBrowserWidget::openPath(QString path)
{
    // Made absolute so that one file is not opened twice under two spellings: with /work as
    // current directory, "a/b.ttf" becomes "/work/a/b.ttf" and matches the path of the file
    // already open.
    path = QFileInfo(path).absoluteFilePath();
    if (QZEBffEditor* editor = editorOfPath(path)) {
        editor->setFocus();
        return;
    }
    QZEBffBrowserApplication* app = QZEBffBrowserApplication::instance();
    QZEBffFile* file = app ? app->createFileNode(path) : nullptr;
    if (!file) {
        if (m_browserEditor)
            m_browserEditor->setFocus();
        return;
    }
    // Asked before any editor exists or any signal is connected, so cancelling only has to delete
    // the file.
    if (!(file->access() & QZEBffNode::AccessWrite)) {
        QZEBMessageBoxRequest box;
        box.icon = QMessageBox::Warning;
        box.title = tr("Read Only Warning");
        box.text = tr("File \"%1\" is read only. Any changes will be discarded on close.").arg(file->filePath);
        box.buttons = QMessageBox::Ok | QMessageBox::Cancel;
        box.defaultButton = QMessageBox::Cancel;
        if (QZEBDialogs::messageBox(box) != QMessageBox::Ok) {
            postMessage(tr("[NOTE] Open file without write permission canceled by user."), true);
            delete file;
            if (m_browserEditor)
                m_browserEditor->setFocus();
            return;
        }
    }
    if (app)
        connect(file, &QZEBffFile::changedFlagChanged, app, &QZEBffBrowserApplication::enableDisableActions);

    QZEBffEditor* selector = newEditor(file, "/", "BrowserSelector");
    if (app)
        connect(selector, &QZEBffEditor::selectNode, app, &QZEBffBrowserApplication::enableDisableActions);
    connect(selector, &QZEBffEditor::selectNode, this, &QZEBffBrowserWidget::createEditor);
    connect(selector, &QZEBffEditor::editTitleChanged, this, &QZEBffBrowserWidget::editCaptionChanged);
    // Selecting in one tree clears the selection of every other tree.
    const QList<QZEBffEditor*> others = findEditors("BrowserSelector");
    // Both directions are needed, as the earlier trees were connected before this one existed.
    // With two trees open, a third finds three selectors, skips itself and adds four connections.
    for (QZEBffEditor* other : others) {
        if (other == selector)
            continue;
        connect(selector, &QZEBffEditor::selectNode, other, &QZEBffEditor::setNoSelection);
        connect(other, &QZEBffEditor::selectNode, selector, &QZEBffEditor::setNoSelection);
    }
    selector->setEditType(QZEBffEditor::EditTables);
    selector->setParentWidget(m_selectorPane, QZEBffEditor::PlaceInParent);
    // Comes after the connections and the placing, so that a signal sent by this selection finds
    // its slots ready.
    selector->setNodeSelected("/");
    selector->setFocus();
    selector->show();
    // Sent last, when fileNodes already includes the new file.
    emit fileNodesChanged();
}

// --- Closing ---

bool QZEBffBrowserWidget::askSaveChanges(QZEBffFile* file)
{
    // Nothing to lose, so the caller may go on without a question.
    if (!file || !file->changedFlag)
        return true;
    QZEBMessageBoxRequest box;
    box.icon = QMessageBox::Question;
    box.parent = this;
    box.title = tr("File Close");
    box.text = tr("Save changes to file \"%1\"?").arg(file->filePath);
    box.buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    const QMessageBox::StandardButton answer = QZEBDialogs::messageBox(box);
    // A dialog left without a choice counts as Cancel, so edits are dropped only on an explicit
    // No.
    if (answer == QMessageBox::Cancel || answer == QMessageBox::Escape || answer == QMessageBox::NoButton)
        return false;
    if (answer == QMessageBox::Yes && file->isLoaded()) {
        file->store();
        // A failed save keeps the file open with its edits: closing now
        // would lose them (the store has said why).
        if (file->status() == QZEBffNode::StatusFailed || file->changedFlag)
            return false;
    }
    return true;
}

namespace {
// A local static is built on first use, so the closer can be set at any point of start-up.
QZEBffBrowserWidget::GlyphEditorCloser& glyphEditorCloser()
{
    static QZEBffBrowserWidget::GlyphEditorCloser closer;
    return closer;
}
} // namespace

void QZEBffBrowserWidget::setGlyphEditorCloser(GlyphEditorCloser closer)
{
    // One closer serves all browser widgets; a later call replaces it, and an empty one removes
    // it.
    glyphEditorCloser() = std::move(closer);
}

bool QZEBffBrowserWidget::closeGlyphEditors(QZEBffFile* file)
{
    const GlyphEditorCloser& closer = glyphEditorCloser();
    // An empty std::function throws when called, hence the test before the call.
    if (closer && !closer(file))
        return false;
    // Comes after the closer, so changes that closing the glyph editors makes to the file are
    // counted in the question.
    return askSaveChanges(file);
}

void QZEBffBrowserWidget::close()
{
    // Editor and widget are both noted before the focus is cleared, because a refusal has to put
    // them back.
    QZEBffEditor* focus = QZEBffEditor::focusEditor;
    QZEBffFile* file = focus ? focus->file() : nullptr;
    QWidget* focusWidget = QApplication::focusWidget();
    // A field that commits its value on losing focus does so here, before the save question looks
    // at changedFlag.
    if (focusWidget)
        focusWidget->clearFocus();
    if (!file || !closeGlyphEditors(file)) {
        if (focus)
            focus->updateFocus(true);
        // The focus may have been in a widget other than the editor's own, such as a field inside
        // it; that one gets it back.
        if (focusWidget && (!focus || focusWidget != focus->widget()))
            focusWidget->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Takes in the tree, the browser editor and any clones of the file, since each of them refers
    // to it.
    const QList<QZEBffEditor*> editors = findEditors(nullptr);
    for (QZEBffEditor* editor : editors) {
        if (editor->file() != file)
            continue;
        editor->clearFocus();
        // Must not outlive the editor: other methods test this pointer before using it.
        if (editor == m_browserEditor)
            m_browserEditor = nullptr;
        delete editor;
    }
    delete file;
    const QList<QZEBffEditor*> selectors = findEditors("BrowserSelector");
    if (selectors.isEmpty()) {
        emit editCaptionChanged(QString());
    } else {
        // Moving the focus to a remaining tree is also what lets closeAll go on to the next file.
        selectors.first()->setFocus();
        selectors.first()->setNodeSelected("/");
    }
    emit fileNodesChanged();
}

// Relies on close to move the focus. With files A and B open and the focus in A, the first pass
// deletes A and focuses the tree of B, and the second closes B.
void QZEBffBrowserWidget::closeAll()
{
    while (QZEBffEditor* focus = QZEBffEditor::focusEditor) {
        // The owner is not one of the editors managed here, so the loop stops at it.
        if (focus == m_owner)
            break;
        close();
        // The same focus editor after close means that the file was kept.
        if (QZEBffEditor::focusEditor == focus) {
            postMessage(tr("[NOTE] Close all canceled by user."), true);
            break;
        }
    }
}

bool QZEBffBrowserWidget::closeAllFiles()
{
    closeAll();
    // The focus editor may be gone with its file while other files stay:
    // the open selectors are what counts.
    return findEditors("BrowserSelector").isEmpty();
}

// --- Saving ---

void QZEBffBrowserWidget::save()
{
    QZEBffEditor* focus = QZEBffEditor::focusEditor;
    QZEBffFile* file = focus ? focus->file() : nullptr;
    if (file && file->isLoaded())
        file->store();
}

void QZEBffBrowserWidget::saveAll()
{
    // Stores without questions. A file that is unchanged or not loaded is passed over, and a
    // failed store does not hold up the next.
    const QList<QZEBffFile*> files = fileNodes();
    for (QZEBffFile* file : files)
        if (file->changedFlag && file->isLoaded())
            file->store();
}

void QZEBffBrowserWidget::saveAs()
{
    QZEBffEditor* focus = QZEBffEditor::focusEditor;
    QZEBffFile* file = focus ? focus->file() : nullptr;
    if (!file)
        return;
    QZEBffBrowserApplication* app = QZEBffBrowserApplication::instance();
    const QString path = app ? app->getSaveFileName(file) : QString();
    if (path.isEmpty()) {
        postMessage(tr("[NOTE] Save as cancelled by user."), true);
        return;
    }
    // The chosen path may belong to another open file, which has to be closed before its path is
    // taken over.
    QZEBffEditor* other = editorOfPath(QFileInfo(path).absoluteFilePath());
    if (other && other->file() != file) {
        QZEBffFile* otherFile = other->file();
        other->setFocus();
        // Works on the focus editor, hence the setFocus before it. It may delete otherFile, so the
        // pointer is only compared below, and read only if the list still holds it.
        close();
        // Writing over a file that is still open would leave two trees on
        // one path, one of them no longer what the disk holds.
        if (fileNodes().contains(otherFile)) {
            postMessage(tr("[NOTE] Save as canceled: file \"%1\" is still open.").arg(otherFile->filePath), true);
            if (QZEBffEditor* selector = selectorOf(file))
                selector->setFocus();
            return;
        }
        // close has focused the first remaining tree, which can belong to a third file.
        if (QZEBffEditor* selector = selectorOf(file))
            selector->setFocus();
    }
    file->setFilePath(path);
    // The set of files is the same, but listeners that show paths need to read them again.
    emit fileNodesChanged();
}

// --- Passing on ---

void QZEBffBrowserWidget::importFile()
{
    QZEBffEditor* focus = QZEBffEditor::focusEditor;
    if (QZEBffBrowserApplication* app = QZEBffBrowserApplication::instance(); focus && app)
        app->importFile(focus->file(), focus->selection());
}

void QZEBffBrowserWidget::exportFile()
{
    QZEBffEditor* focus = QZEBffEditor::focusEditor;
    if (QZEBffBrowserApplication* app = QZEBffBrowserApplication::instance(); focus && app)
        app->exportFile(focus->file(), focus->selection());
}

// Prints the editor on the right even when the focus is in a tree, unlike the commands that go to
// the focus editor.
void QZEBffBrowserWidget::print()
{
    if (m_browserEditor)
        m_browserEditor->print();
}

// This and the four commands after it go to the focus editor, which may be a tree, the browser
// editor or a clone; without one they do nothing.
void QZEBffBrowserWidget::copy()
{
    if (QZEBffEditor* focus = QZEBffEditor::focusEditor)
        focus->copy();
}

void QZEBffBrowserWidget::cut()
{
    if (QZEBffEditor* focus = QZEBffEditor::focusEditor)
        focus->cut();
}

void QZEBffBrowserWidget::paste()
{
    if (QZEBffEditor* focus = QZEBffEditor::focusEditor)
        focus->paste();
}

void QZEBffBrowserWidget::create()
{
    if (QZEBffEditor* focus = QZEBffEditor::focusEditor)
        focus->create();
}

void QZEBffBrowserWidget::fixup(int level)
{
    if (QZEBffEditor* focus = QZEBffEditor::focusEditor)
        focus->fixup(level);
}

// --- The browser editor ---

void QZEBffBrowserWidget::selectParent()
{
    QZEBffEditor* editor = m_browserEditor;
    if (!editor)
        return;
    QZEBffFile* file = editor->file();
    // A tool has no selection to climb from here: it goes straight to the file's root, or stays if
    // it is there.
    if (editor->isToolType()) {
        if (editor->nodePath() != "/")
            createEditor(file, "/");
        return;
    }
    // The selected node comes first, and the editor's own node stands in when nothing is selected.
    // An empty parent path leaves the editor as it is.
    QByteArray path = editor->selection().nodePathBytes();
    if (path.isEmpty())
        path = editor->nodePath();
    const QByteArray parent = QZEBff::parentPath(path.constData(), false);
    if (file && !parent.isEmpty())
        createEditor(file, parent.constData());
}

void QZEBffBrowserWidget::removeEditor()
{
    QZEBffEditor* editor = m_browserEditor;
    if (!editor)
        return;
    if (auto* display = qobject_cast<QZEBDisplay*>(editor->widget()))
        display->syncSettings(true);
    editor->hide();
    editor->setParentWidget(nullptr, QZEBffEditor::PlaceInParent);
    editor->updateFocus(false);
    // Cuts the editor's outgoing signals, so it can no longer call into this widget while it waits
    // to be deleted.
    editor->disconnect();
    // The call may come from this editor's own takeNode signal, and a direct delete would destroy
    // the sender while it is emitting. Until the event loop runs, findEditors still returns the
    // editor.
    editor->deleteLater();
    m_browserEditor = nullptr;
}

void QZEBffBrowserWidget::makeBrowserEditor(QZEBffFile* file, const char* path, QZEBffEditor::EditType type)
{
    // Read before removeEditor, which clears the pointer.
    const bool hadFocus = m_browserEditor && m_browserEditor->hasFocus();
    removeEditor();
    // A null file or path thus just empties the right pane.
    if (!file || !path)
        return;
    WaitCursor wait;
    QZEBffEditor* editor = newEditor(file, path, "BrowserEditor");
    if (QZEBffBrowserApplication* app = QZEBffBrowserApplication::instance())
        connect(editor, &QZEBffEditor::selectNode, app, &QZEBffBrowserApplication::enableDisableActions);
    connect(editor, &QZEBffEditor::takeNode, this, &QZEBffBrowserWidget::createOrCloneEditor);
    connect(editor, &QZEBffEditor::editTitleChanged, this, &QZEBffBrowserWidget::editCaptionChanged);
    // Set before the editor is built and shown, so that slots called on the way see the new one.
    m_browserEditor = editor;
    editor->setEditType(type);
    editor->setParentWidget(m_editorPane, QZEBffEditor::PlaceInParent);
    if (hadFocus)
        editor->setFocus();
    editor->show();
    syncSelector();
}

void QZEBffBrowserWidget::createEditor(QZEBffFile* file, const char* path)
{
    // The root is shown by a tool and other nodes by a table editor: with the initial types "/"
    // gets EditDisplay and "/x" gets EditTables. A null path clears the pane.
    if (!path || qstrcmp(path, "/") == 0) {
        createTool(file, path);
        return;
    }
    makeBrowserEditor(file, path, m_tableEditType);
}

void QZEBffBrowserWidget::createTool(QZEBffFile* file, const char* path)
{
    makeBrowserEditor(file, path, m_toolEditType);
}

// Taking the node already on show opens a second editor on it. Otherwise a tool stays a tool for
// the new node, and a table editor goes through the usual choice by path.
void QZEBffBrowserWidget::createOrCloneEditor(QZEBffFile* file, const char* path)
{
    if (m_browserEditor && m_browserEditor->file() == file && m_browserEditor->nodePath() == QByteArray(path))
        cloneEditor();
    else if (m_browserEditor && m_browserEditor->isToolType())
        createTool(file, path);
    else
        createEditor(file, path);
}

void QZEBffBrowserWidget::cloneEditor()
{
    QZEBffBrowserApplication* app = QZEBffBrowserApplication::instance();
    if (!m_browserEditor || !app)
        return;
    const QByteArray path = m_browserEditor->nodePath();
    // Under this name the clone is neither a tree nor the browser editor: it stays when the right
    // pane changes, but close still finds it by its file.
    QZEBffEditor* clone = newEditor(m_browserEditor->file(), path.constData(), "DockEditor");
    clone->setEditType(m_browserEditor->editType());
    clone->setParentWidget(app->mainWindow(), QZEBffEditor::PlaceNowhere);
    QWidget* shown = m_browserEditor->widget();
    // Gives the clone the size of the original, provided that one has a valid geometry.
    if (shown && shown->geometry().isValid() && clone->widget())
        clone->widget()->setGeometry(20, 30, shown->width(), shown->height());
    clone->show();
}

// Switches between the pane and no parent. The editor remains m_browserEditor, so the next node
// chosen replaces it even while detached.
void QZEBffBrowserWidget::detachEditor()
{
    if (!m_browserEditor)
        return;
    if (m_browserEditor->parentWidget() == m_editorPane)
        m_browserEditor->setParentWidget(nullptr, QZEBffEditor::PlaceInParent);
    else
        m_browserEditor->setParentWidget(m_editorPane, QZEBffEditor::PlaceInParent);
}

void QZEBffBrowserWidget::updateEditor()
{
    if (m_browserEditor)
        m_browserEditor->makeWidget();
}

void QZEBffBrowserWidget::syncSelector()
{
    if (!m_browserEditor)
        return;
    QZEBffEditor* selector = selectorOf(m_browserEditor->file());
    if (!selector)
        return;
    const QByteArray path = m_browserEditor->nodePath();
    // Otherwise a selectNode from the tree would reach createEditor, which builds a new editor and
    // comes back here. The former blocking state is put back afterwards.
    const bool blocked = selector->blockSignals(true);
    selector->setNodeSelected(path.constData());
    selector->blockSignals(blocked);
    // If the tree could not select the path, the focus goes to the editor instead.
    if (selector->selection().nodePathBytes() == path)
        selector->setFocus();
    else
        m_browserEditor->setFocus();
}

void QZEBffBrowserWidget::setEditType(QZEBffEditor::EditType type)
{
    if (isToolEditType(type)) {
        // Choosing the current tool type again leads back to the file's root through its tree.
        if (type == m_toolEditType) {
            if (m_browserEditor)
                if (QZEBffEditor* selector = selectorOf(m_browserEditor->file()))
                    selector->setNodeSelected("/");
        } else {
            // Kept even without an editor, for the next createTool.
            m_toolEditType = type;
            if (m_browserEditor)
                m_browserEditor->setEditType(type);
        }
    } else if (type != m_tableEditType) {
        // With a tool on show only the stored type changes; it takes effect when a table node is
        // opened next.
        m_tableEditType = type;
        if (m_browserEditor && !m_browserEditor->isToolType())
            m_browserEditor->setEditType(type);
    }
    syncSelector();
}
