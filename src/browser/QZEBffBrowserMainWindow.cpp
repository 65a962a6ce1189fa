/*
 * Builds the browser's window, with its menus, actions and one browser editor in the central
 * widget, and turns user commands into calls on that editor or its widget. Commands travel from an
 * action through a slot to the browser; the state comes back through enableDisableActions(), which
 * reads the editor in focus and the open files. Closing and quitting first ask the widget to close
 * its files, and a refusal stops them. The window geometry is read at construction and stored on
 * the way out.
 */
#include "browser/QZEBffBrowserMainWindow.h"
#include "browser/QZEBffBrowser.h"
#include "browser/QZEBffBrowserApplication.h"
#include "browser/QZEBffBrowserWidget.h"
#include "browser/QZEBffDumper.h"
#include "app/QZEBApplication.h"
#include "app/QZEBDisplay.h"
#include "app/QZEBSettings.h"
#include "app/postMessage.h"
#include "datatree/QZEBffFile.h"
#include "widgets/QZEBffWidget.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QUrl>

namespace {

const QString geometryKey = QStringLiteral("/browser/geometry");

} // namespace

QZEBffBrowserMainWindow::QZEBffBrowserMainWindow()
    : QMainWindow(nullptr)
{
    // The node widgets' dump command opens the browser's dump window.
    QZEBffWidget::dumpWindowFactory = [](QZEBffNode* node) -> QWidget* {
        // The dump gets no parent, so it stands as a window of its own; whoever calls the factory
        // receives the pointer.
        auto* dumper = new QZEBffDumper(nullptr, Qt::Window);
        dumper->setNode(node);
        return dumper;
    };
    // The computed place comes first and serves when no geometry is stored; a stored one then
    // replaces it. The last argument of syncGeometry() is false to read here and true to write in
    // fileQuit() and closeEvent().
    initialGeometry();
    if (QZEBSettings::contains(geometryKey))
        QZEBSettings::syncGeometry(geometryKey, this, false);
    setEditTitle(QString());
    setAcceptDrops(true);

    // The last argument is the state before any file is open. Actions that need a file, node or
    // selection start disabled, and enableDisableActions() turns them on later.
    openAction = makeAction(QT_TR_NOOP("&Open..."), QT_TR_NOOP("Ctrl+O"), true);
    closeAction = makeAction(QT_TR_NOOP("&Close"), QT_TR_NOOP("Ctrl+W"), false);
    closeAllAction = makeAction(QT_TR_NOOP("Clos&e All"), QT_TR_NOOP("Ctrl+E"), false);
    saveAction = makeAction(QT_TR_NOOP("&Save"), QT_TR_NOOP("Ctrl+S"), false);
    saveAsAction = makeAction(QT_TR_NOOP("Save &As..."), QT_TR_NOOP("Ctrl+A"), false);
    saveAllAction = makeAction(QT_TR_NOOP("Save A&ll"), QT_TR_NOOP("Ctrl+L"), false);
    importAction = makeAction(QT_TR_NOOP("&Import..."), nullptr, false);
    exportAction = makeAction(QT_TR_NOOP("E&xport..."), nullptr, false);
    printAction = makeAction(QT_TR_NOOP("&Print..."), QT_TR_NOOP("Ctrl+P"), false);
    preferencesAction = makeAction(QT_TR_NOOP("Pre&ferences"), nullptr, true);
    messagesAction = makeAction(QT_TR_NOOP("&Messages"), nullptr, true);
    quitAction = makeAction(QT_TR_NOOP("&Quit"), QT_TR_NOOP("Ctrl+Q"), true);
    cutAction = makeAction(QT_TR_NOOP("C&ut"), QT_TR_NOOP("Ctrl+X"), false);
    copyAction = makeAction(QT_TR_NOOP("Co&py"), QT_TR_NOOP("Ctrl+C"), false);
    pasteAction = makeAction(QT_TR_NOOP("Pas&te"), QT_TR_NOOP("Ctrl+V"), false);
    growAction = makeAction(QT_TR_NOOP("&Grow"), QT_TR_NOOP("Ctrl+G"), false);
    sortAction = makeAction(QT_TR_NOOP("So&rt"), QT_TR_NOOP("Ctrl+R"), true);
    fixupAction = makeAction(QT_TR_NOOP("&Fixup"), QT_TR_NOOP("Ctrl+F"), true);
    nestedTablesAction = makeAction(QT_TR_NOOP("&Nested Tables"), QT_TR_NOOP("Ctrl+N"), true);
    textDumpAction = makeAction(QT_TR_NOOP("&Text Dump"), QT_TR_NOOP("Ctrl+T"), true);
    hexAction = makeAction(QT_TR_NOOP("&hex"), QT_TR_NOOP("Ctrl+H"), true);
    decAction = makeAction(QT_TR_NOOP("&dec"), QT_TR_NOOP("Ctrl+D"), true);
    bestFitAction = makeAction(QT_TR_NOOP("best &fitting"), QT_TR_NOOP("Ctrl+B"), true);
    // An action group is exclusive by default, so ticking one view unticks the other. setChecked()
    // emits no triggered signal, so the ticks set here do not run viewAction() or numbAction().
    viewGroup = new QActionGroup(this);
    for (QAction* a : {nestedTablesAction, textDumpAction}) {
        a->setCheckable(true);
        viewGroup->addAction(a);
    }
    nestedTablesAction->setChecked(true);
    numberGroup = new QActionGroup(this);
    for (QAction* a : {hexAction, decAction, bestFitAction}) {
        a->setCheckable(true);
        numberGroup->addAction(a);
    }
    bestFitAction->setChecked(true);

    fileMenu = menuBar()->addMenu(tr("&File"));
    fileMenu->addAction(openAction);
    fileMenu->addSeparator();
    fileMenu->addActions({closeAction, closeAllAction});
    fileMenu->addSeparator();
    fileMenu->addActions({saveAction, saveAsAction, saveAllAction});
    fileMenu->addSeparator();
    fileMenu->addActions({importAction, exportAction});
    fileMenu->addSeparator();
    fileMenu->addAction(printAction);
    fileMenu->addSeparator();
    fileMenu->addActions({preferencesAction, messagesAction});
    fileMenu->addSeparator();
    fileMenu->addAction(quitAction);
    editMenu = menuBar()->addMenu(tr("&Edit"));
    editMenu->addActions({cutAction, copyAction, pasteAction, growAction});
    editMenu->addSeparator();
    editMenu->addActions({sortAction, fixupAction});
    viewMenu = menuBar()->addMenu(tr("&View"));
    viewMenu->addActions({nestedTablesAction, textDumpAction});
    viewMenu->addSeparator();
    viewMenu->addActions({hexAction, decAction, bestFitAction});

    auto* central = new QWidget(this);
    new QHBoxLayout(central);
    setCentralWidget(central);
    // Made without a parent, so nothing but the destructor of this window deletes it.
    m_browser = new QZEBffBrowser(nullptr, nullptr, nullptr, "browser");
    // Has to agree with the tick set on nestedTablesAction above, as that tick alone changes no
    // editor.
    m_browser->setEditType(QZEBffEditor::EditNestedTables);
    m_browser->setParentWidget(this, QZEBffEditor::PlaceInCentralWidget);
    m_browser->show();

    // The destructor undoes this with detachStatusBar(), so that the application is not left with
    // a bar that is gone.
    if (QZEBApplication* app = QZEBApplication::instance())
        app->attachStatusBar(statusBar());

    connect(openAction, &QAction::triggered, this, &QZEBffBrowserMainWindow::fileOpen);
    connect(closeAction, &QAction::triggered, this, &QZEBffBrowserMainWindow::fileClose);
    connect(closeAllAction, &QAction::triggered, this, &QZEBffBrowserMainWindow::fileCloseAll);
    connect(saveAction, &QAction::triggered, this, &QZEBffBrowserMainWindow::fileSave);
    connect(saveAsAction, &QAction::triggered, this, &QZEBffBrowserMainWindow::fileSaveAs);
    connect(saveAllAction, &QAction::triggered, this, &QZEBffBrowserMainWindow::fileSaveAll);
    connect(importAction, &QAction::triggered, this, &QZEBffBrowserMainWindow::fileImport);
    connect(exportAction, &QAction::triggered, this, &QZEBffBrowserMainWindow::fileExport);
    connect(printAction, &QAction::triggered, this, &QZEBffBrowserMainWindow::filePrint);
    connect(preferencesAction, &QAction::triggered, this, &QZEBffBrowserMainWindow::filePreferences);
    // The message window is the application's, so the action goes straight to it; without an
    // application the action stays unconnected.
    if (QZEBApplication* app = QZEBApplication::instance())
        connect(messagesAction, &QAction::triggered, app, &QZEBApplication::showMessenger);
    connect(quitAction, &QAction::triggered, this, &QZEBffBrowserMainWindow::fileQuit);
    connect(cutAction, &QAction::triggered, this, &QZEBffBrowserMainWindow::editCut);
    connect(copyAction, &QAction::triggered, this, &QZEBffBrowserMainWindow::editCopy);
    connect(pasteAction, &QAction::triggered, this, &QZEBffBrowserMainWindow::editPaste);
    connect(growAction, &QAction::triggered, this, &QZEBffBrowserMainWindow::editGrow);
    connect(sortAction, &QAction::triggered, this, &QZEBffBrowserMainWindow::editSort);
    connect(fixupAction, &QAction::triggered, this, &QZEBffBrowserMainWindow::editFixup);
    // One connection serves each group; the slot tells the choice by comparing the action it is
    // handed.
    connect(viewGroup, &QActionGroup::triggered, this, &QZEBffBrowserMainWindow::viewAction);
    connect(numberGroup, &QActionGroup::triggered, this, &QZEBffBrowserMainWindow::numbAction);
    connect(m_browser, &QZEBffEditor::editTitleChanged, this, &QZEBffBrowserMainWindow::setEditTitle);
    if (QZEBffBrowserWidget* w = browserWidget())
        connect(w, &QZEBffBrowserWidget::fileNodesChanged, this, &QZEBffBrowserMainWindow::fileNodesChanged);
}

QZEBffBrowserMainWindow::~QZEBffBrowserMainWindow()
{
    // Must happen here, as the base destructor deletes the status bar along with the window's
    // other children.
    if (QZEBApplication* app = QZEBApplication::instance())
        app->detachStatusBar(statusBar());
    // The browser editor is no QObject child: its widget goes with the
    // central widget, the editor itself here.
    delete m_browser;
    // With the pointer cleared, browserWidget() answers null to whatever still calls it during the
    // rest of the teardown.
    m_browser = nullptr;
}

QAction* QZEBffBrowserMainWindow::makeAction(const char* text, const char* shortcut, bool enabled)
{
    // The literals are only marked with QT_TR_NOOP where they are listed; the translation is
    // looked up here, for the shortcut too. The window is the action's parent and deletes it.
    auto* action = new QAction(tr(text), this);
    if (shortcut)
        action->setShortcut(QKeySequence(tr(shortcut)));
    action->setEnabled(enabled);
    return action;
}

QZEBffBrowserWidget* QZEBffBrowserMainWindow::browserWidget() const
{
    // Null before the browser is made, after it is deleted, or when it holds no browser widget.
    // The methods below rely on this one test.
    return m_browser ? m_browser->browserWidget() : nullptr;
}

void QZEBffBrowserMainWindow::openPath(const QString& path)
{
    if (QZEBffBrowserWidget* w = browserWidget())
        w->openPath(path);
}

QList<QZEBffFile*> QZEBffBrowserMainWindow::fileNodes() const
{
    QZEBffBrowserWidget* w = browserWidget();
    return w ? w->fileNodes() : QList<QZEBffFile*>();
}

QZEBffFile* QZEBffBrowserMainWindow::focusFile() const
{
    // The editor in focus is a static of QZEBffEditor, not a member of this window. Null when no
    // editor has the focus, or when the one that has it carries no file.
    return QZEBffEditor::focusEditor ? QZEBffEditor::focusEditor->file() : nullptr;
}

bool QZEBffBrowserMainWindow::closeAllFiles()
{
    QZEBffBrowserWidget* w = browserWidget();
    // Without a widget there is nothing to close, which counts as success. False comes from the
    // widget alone.
    return !w || w->closeAllFiles();
}

QRect QZEBffBrowserMainWindow::initialGeometry(const QRect& available, int titleBarHeight)
{
    // Margins are counted in title bar heights, with 16 as the fallback when the style reports
    // none. Example: an available area of 1920 x 1080 at (0, 0) and a height of 24 give left 48,
    // right 1871, top 72 and bottom 1031.
    const int m = titleBarHeight > 0 ? titleBarHeight : 16;
    int left = available.left() + 2 * m;
    int right = available.right() - 2 * m;
    int top = available.top() + 3 * m;
    int bottom = available.bottom() - 2 * m;
    // Both edges are inclusive, hence the + 1: 1871 - 48 + 1 = 1824.
    const int width = right - left + 1;
    if (width > 1024) {
        // Takes the same amount off both sides, so the window stays centred between the margins:
        // (1824 - 1024) / 2 = 400 gives 448 to 1471, which is 1024 wide. An odd surplus leaves one
        // pixel more than the limit, as the division rounds down.
        const int t = (width - 1024) / 2;
        left += t;
        right -= t;
    }
    const int height = bottom - top + 1;
    if (height > 768) {
        // The same for the height: 960 is 192 too many, so 96 go from each end and the rows run
        // from 168 to 935.
        const int t = (height - 768) / 2;
        top += t;
        bottom -= t;
    }
    // This constructor takes the corner points as part of the rectangle, which fits the inclusive
    // edges used above.
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

void QZEBffBrowserMainWindow::initialGeometry()
{
    // Null when no screen is connected; the window then keeps the geometry it has.
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    setGeometry(initialGeometry(screen->availableGeometry(), style()->pixelMetric(QStyle::PM_TitleBarHeight)));
}

void QZEBffBrowserMainWindow::saveDisplaySettings()
{
    // The search goes through all descendants, not just direct children, but a display with no
    // parent chain to this window is not found. True asks for writing, as with syncGeometry().
    const QList<QZEBDisplay*> displays = findChildren<QZEBDisplay*>();
    for (QZEBDisplay* display : displays)
        display->syncSettings(true);
}

// --- Slots ---

void QZEBffBrowserMainWindow::setEditTitle(const QString& title)
{
    // "[*]" shows as "*" while the focused file holds unsaved changes
    // (enableDisableActions keeps the window's modified state).
    setWindowTitle(QCoreApplication::applicationName() + QLatin1Char(':') + title + QStringLiteral("[*]"));
}

// Goes past the editor straight to its widget, for the commands on files and for viewBack(). Does
// nothing without a widget.
#define VORNA_WIDGET_CALL(call)                                                                                    \
    if (QZEBffBrowserWidget* w = browserWidget())                                                                  \
        w->call;
// Goes through the editor's own methods, which pass the call on to the widget in turn. Used for
// import, export, print and the edit commands.
#define VORNA_BROWSER_CALL(call)                                                                                   \
    if (m_browser && m_browser->widget())                                                                          \
        m_browser->call;

void QZEBffBrowserMainWindow::fileOpen() { VORNA_WIDGET_CALL(open()) }
void QZEBffBrowserMainWindow::fileSave() { VORNA_WIDGET_CALL(save()) }
void QZEBffBrowserMainWindow::fileSaveAs() { VORNA_WIDGET_CALL(saveAs()) }
void QZEBffBrowserMainWindow::fileSaveAll() { VORNA_WIDGET_CALL(saveAll()) }
void QZEBffBrowserMainWindow::fileClose() { VORNA_WIDGET_CALL(close()) }
void QZEBffBrowserMainWindow::fileCloseAll() { VORNA_WIDGET_CALL(closeAll()) }
void QZEBffBrowserMainWindow::fileImport() { VORNA_BROWSER_CALL(importFile()) }
void QZEBffBrowserMainWindow::fileExport() { VORNA_BROWSER_CALL(exportFile()) }
void QZEBffBrowserMainWindow::filePrint() { VORNA_BROWSER_CALL(print()) }
void QZEBffBrowserMainWindow::editCut() { VORNA_BROWSER_CALL(cut()) }
void QZEBffBrowserMainWindow::editCopy() { VORNA_BROWSER_CALL(copy()) }
void QZEBffBrowserMainWindow::editPaste() { VORNA_BROWSER_CALL(paste()) }
// Grow is the editor's create() command under another name.
void QZEBffBrowserMainWindow::editGrow() { VORNA_BROWSER_CALL(create()) }
// Sort and Fixup run the same command and differ only in the level: 3 here, 5 for editFixup().
void QZEBffBrowserMainWindow::editSort() { VORNA_BROWSER_CALL(fixup(3)) }
void QZEBffBrowserMainWindow::editFixup() { VORNA_BROWSER_CALL(fixup(5)) }
void QZEBffBrowserMainWindow::viewBack() { VORNA_WIDGET_CALL(selectParent()) }

#undef VORNA_WIDGET_CALL
#undef VORNA_BROWSER_CALL

void QZEBffBrowserMainWindow::filePreferences()
{
    if (QZEBApplication* app = QZEBApplication::instance())
        app->doPreferencesDialog();
}

void QZEBffBrowserMainWindow::fileQuit()
{
    // Files come first: if the widget reports that they were not all closed, neither the geometry
    // is stored nor the program ended.
    if (browserWidget() && !browserWidget()->closeAllFiles())
        return;
    // Stored here as well as in closeEvent(), because quit() need not send the window a close
    // event.
    QZEBSettings::syncGeometry(geometryKey, this, true);
    QCoreApplication::quit();
}

void QZEBffBrowserMainWindow::viewAction(QAction* action)
{
    if (!m_browser)
        return;
    // An action that is neither of the two leaves the edit type as it is.
    if (action == textDumpAction)
        m_browser->setEditType(QZEBffEditor::EditTextDump);
    else if (action == nestedTablesAction)
        m_browser->setEditType(QZEBffEditor::EditNestedTables);
}

void QZEBffBrowserMainWindow::numbAction(QAction* action)
{
    // The values are codes, not radices: 0 for best fitting, 1 for decimal, 2 for hexadecimal.
    // Starting from the current value means that an unknown action changes nothing.
    int base = QZEBff::numberBase;
    if (action == decAction)
        base = 1;
    else if (action == hexAction)
        base = 2;
    else if (action == bestFitAction)
        base = 0;
    // The base is shared by the whole program, so the changed flag is raised only on a real
    // change: choosing hex while the code is already 2 leaves it alone.
    if (base != QZEBff::numberBase) {
        QZEBff::numberBase = base;
        QZEBff::numberBaseChanged = true;
    }
    // For the browser this makes no new widget but updates the editor inside, and it happens even
    // when the base stayed the same.
    if (m_browser)
        m_browser->makeWidget();
}

void QZEBffBrowserMainWindow::enableDisableActions()
{
    // Everything below follows from the focused editor, its file and its selection. With no editor
    // in focus, the file is null and the selection empty, which turns the actions that depend on
    // them off.
    QZEBffEditor* editor = QZEBffEditor::focusEditor;
    QZEBffFile* file = editor ? editor->file() : nullptr;
    const QZEBffSelection selection = editor ? editor->selection() : QZEBffSelection();
    const QList<QZEBffFile*> files = fileNodes();

    // Whatever disabled these meanwhile, the window never leaves them off.
    for (QAction* always : {openAction, quitAction, sortAction, fixupAction})
        always->setEnabled(true);
    closeAction->setEnabled(file != nullptr);
    saveAsAction->setEnabled(file != nullptr);
    // One open file is served by Close alone; this needs at least two.
    closeAllAction->setEnabled(files.size() >= 2);
    saveAction->setEnabled(file && file->changedFlag);
    setWindowModified(file && file->changedFlag);
    // Counts changed files other than the focused one, which Save covers. With A in focus and only
    // A changed, Save is on and Save All off; once B changes too, both are on. With no file in
    // focus, any changed file counts.
    bool otherChanged = false;
    for (QZEBffFile* f : files)
        otherChanged |= f != file && f->changedFlag;
    saveAllAction->setEnabled(otherChanged);
    printAction->setEnabled(editor && editor->isDisplayWidget());

    // Stays null unless there is a file, an application and a non-empty node path that leads to a
    // node. A node found therefore also proves that app is set, and the clipboard calls below
    // depend on that.
    QZEBffNode* node = nullptr;
    QZEBApplication* app = QZEBApplication::instance();
    if (file && app && !selection.nodePathBytes().isEmpty())
        node = file->findNode(selection.nodepath(), 3);
    const bool canCopy = node && node->canCopy(app->clipboard(), selection);
    importAction->setEnabled(node != nullptr);
    exportAction->setEnabled(node != nullptr);
    copyAction->setEnabled(canCopy);
    // Cutting is copying plus removing, so both must be allowed. canCopy is true only with a node,
    // which makes the node pointer valid on the right-hand side.
    cutAction->setEnabled(canCopy && node->canRemove(app->clipboard(), selection));
    pasteAction->setEnabled(node && node->canPaste(app->clipboard(), selection));
    growAction->setEnabled(node && node->canGrow(selection));
}

// --- Events ---

void QZEBffBrowserMainWindow::closeEvent(QCloseEvent* event)
{
    // The close is accepted only when the widget has closed its files or there is no widget. The
    // geometry is written on that path alone, so a refused close stores nothing.
    if (m_browser && (!browserWidget() || browserWidget()->closeAllFiles())) {
        event->accept();
        QZEBSettings::syncGeometry(geometryKey, this, true);
        QMainWindow::closeEvent(event);
        return;
    }
    event->ignore();
}

void QZEBffBrowserMainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    QZEBApplication* app = QZEBApplication::instance();
    if (app && event->mimeData()->hasUrls()) {
        const QList<QUrl> urls = event->mimeData()->urls();
        for (const QUrl& url : urls) {
            // One supported file is enough to accept the drag. A URL that is not local gives an
            // empty path here.
            if (app->isSupportedFile(url.toLocalFile())) {
                event->accept();
                return;
            }
        }
    }
    event->ignore();
}

void QZEBffBrowserMainWindow::dropEvent(QDropEvent* event)
{
    // The files are not tested for support again, so a mixed drop reaches openPath() with the
    // unsupported ones as well.
    QZEBApplication* app = QZEBApplication::instance();
    if (!app || !event->mimeData()->hasUrls())
        return;
    // Every dropped file goes to the opener, which names each one it
    // refuses: a drop of several must not lose one without a word.
    const QList<QUrl> urls = event->mimeData()->urls();
    for (const QUrl& url : urls) {
        const QString path = url.toLocalFile();
        // toLocalFile() is empty for a URL without the file scheme, such as a web address; it is
        // reported and the loop goes on with the next one.
        if (path.isEmpty())
            postMessage(tr("[ERROR] \"%1\" is not a local file.").arg(url.toDisplayString()), true);
        else
            openPath(path);
    }
}

void QZEBffBrowserMainWindow::changeEvent(QEvent* event)
{
    // This event comes both when the window gains and when it loses activation, so
    // isActiveWindow() tells the two apart.
    if (event->type() == QEvent::ActivationChange) {
        if (isActiveWindow()) {
            // Gives the keyboard back to the editor that had the focus, provided it still has a
            // widget.
            if (QZEBffEditor* editor = QZEBffEditor::focusEditor)
                if (QWidget* w = editor->widget())
                    w->setFocus(Qt::OtherFocusReason);
        } else {
            // Losing activation is the moment at which the settings of the displays inside this
            // window are written.
            saveDisplaySettings();
        }
    }
    QMainWindow::changeEvent(event);
}
