/*
 * Ties the window to one scene at a time and mirrors that scene's functions in it. A scene switch
 * has the old functions take their widgets down before the new ones install theirs, and
 * functionChanged keeps the widgets in step afterwards. Closing runs through closeAnswer:
 * closeEvent uses an answer already stored there, or else calls queryClose, which polls the
 * functions one after the other. An accepted close also writes the geometry and window state,
 * while a refused one resets the stored answer.
 */
#include "grapheditor/QZEBGraphicsEditorMainWindow.h"

#include "app/QZEBSettings.h"
#include "grapheditor/QZEBGraphicsEditorFunction.h"
#include "grapheditor/QZEBGraphicsEditorGroundItem.h"
#include "grapheditor/QZEBGraphicsEditorScene.h"

#include <QCloseEvent>

namespace {

// The icon size of the tools' tool bars, in pixels.
constexpr int ToolBarIconSize = 24;

bool agrees(int answer)
{
    return answer == QZEBGraphicsEditorMainWindow::NoObjection
           || answer == QZEBGraphicsEditorMainWindow::Agreed;
}

} // namespace

QZEBGraphicsEditorMainWindow::QZEBGraphicsEditorMainWindow(QZEBGraphicsEditorScene* scene, QWidget* parent,
                                                           Qt::WindowFlags flags)
    : QMainWindow(parent, flags)
{
    setIconSize(QSize(ToolBarIconSize, ToolBarIconSize));
    setEditorScene(scene);
    closeAnswer = 0;
}

QZEBGraphicsEditorMainWindow::~QZEBGraphicsEditorMainWindow() = default;

void QZEBGraphicsEditorMainWindow::setEditorScene(QZEBGraphicsEditorScene* scene)
{
    if (editorScene) {
        // Runs while editorScene still points to the old scene, whose functions are needed to take
        // their widgets down. After the disconnect, functionChanged of that scene no longer
        // reaches this window.
        setupFunctionWidgets(editorScene, this, true);
        disconnect(editorScene, nullptr, this, nullptr);
        editorScene = nullptr;
    }
    if (!scene)
        return;
    editorScene = scene;
    connect(scene, &QZEBGraphicsEditorScene::functionChanged, this,
            &QZEBGraphicsEditorMainWindow::updateFunctionWidgets);
    setupFunctionWidgets(scene, this, false);
}

void QZEBGraphicsEditorMainWindow::setupFunctionWidgets(QZEBGraphicsEditorScene* scene,
                                                        QZEBGraphicsEditorMainWindow* window, bool remove)
{
    if (!scene)
        return;
    for (QZEBGraphicsEditorFunction* function : scene->functions())
        function->setupWidgets(window, remove);
}

void QZEBGraphicsEditorMainWindow::readWriteSettings(bool write)
{
    // Every editor window shares these keys.
    QZEBSettings::syncGeometry(QStringLiteral("/display/glyph/editor/geometry"), this, write);
    QZEBSettings::syncWindowState(QStringLiteral("/display/glyph/editor/state"), this, write);
}

int QZEBGraphicsEditorMainWindow::queryClose(bool closingAll)
{
    closeAnswer = 0;
    if (editorScene)
        closeAnswer = askFunctionsToClose(editorScene, this, closingAll);
    return closeAnswer;
}

int QZEBGraphicsEditorMainWindow::askFunctionsToClose(QZEBGraphicsEditorScene* scene, QMainWindow* window,
                                                      bool closingAll)
{
    int answer = NoObjection;
    if (!scene)
        return answer;
    for (QZEBGraphicsEditorFunction* function : scene->functions()) {
        answer = function->queryClose(window, closingAll);
        // AgreedToAll (0x8000) is not one of the answers agrees() accepts, so it ends the loop
        // just as a refusal does: the remaining functions are not asked, yet closeEvent still
        // accepts the close.
        if (!agrees(answer))
            break;
    }
    return answer;
}

void QZEBGraphicsEditorMainWindow::closeEvent(QCloseEvent* event)
{
    int answer = closeAnswer;
    // A stored 0 cannot be told from "not asked yet", so the functions are asked here, for this
    // window alone.
    if (answer == NoObjection)
        answer = queryClose(false);
    if (agrees(answer) || answer == AgreedToAll) {
        event->accept();
        // Written only after the answer is known, so a refused attempt leaves the stored settings
        // untouched.
        readWriteSettings(true);
        QMainWindow::closeEvent(event);
        return;
    }
    event->ignore();
    // The next attempt asks again.
    closeAnswer = 0;
}

void QZEBGraphicsEditorMainWindow::updateFunctionWidgets(QZEBGraphicsEditorFunction* function, bool remove)
{
    if (function)
        function->setupWidgets(this, remove);
}

void QZEBGraphicsEditorMainWindow::readSettings() { readWriteSettings(false); }
void QZEBGraphicsEditorMainWindow::writeSettings() { readWriteSettings(true); }
