/*
 * Registers with the main window one opener lambda for each of five tool windows: font viewer,
 * glyph viewer, checker, kerning viewer and bitmap viewer. An opener creates a parentless window,
 * hands it the font file behind the node together with the font index, shows it and returns it as
 * a QWidget. The windows delete themselves on close, so callers must not delete them or keep the
 * returned pointer past that. Only the glyph opener uses the character index, and none uses the
 * final bool.
 */
#include "program/viewerOpeners.h"

#include "browser/KestoMainWindow.h"
#include "fontfile/QZEBffOTF.h"
#include "viewers/OTFBitmapDisplay.h"
#include "viewers/OTFChecker.h"
#include "viewers/OTFFontDisplay.h"
#include "viewers/OTFGlyfDisplay.h"
#include "viewers/OTFKernDisplay.h"

#include <QApplication>

namespace {

// A top-level viewer window that goes when its file goes and deletes itself
// when closed.
template <typename Viewer>
Viewer* newViewer(QZEBffFile* file)
{
    auto* viewer = new Viewer(nullptr, Qt::Window);
    // The viewer is the receiver, so Qt drops the connection if the user closes it before the file
    // goes. By the time destroyed is emitted only the QObject part of the file is left.
    QObject::connect(file, &QObject::destroyed, viewer, &QWidget::close);
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    return viewer;
}

// The font viewer the user works in: the active window, or one inside it.
OTFFontDisplay* activeFontViewer()
{
    QWidget* active = QApplication::activeWindow();
    if (!active)
        return nullptr;
    if (auto* viewer = qobject_cast<OTFFontDisplay*>(active))
        return viewer;
    // Reached when the active window is not itself a font viewer; findChild searches all its
    // descendants and gives null if there is none.
    return active->findChild<OTFFontDisplay*>();
}

} // namespace

void installViewerOpeners()
{
    KestoMainWindow::setToolOpener(
        KestoMainWindow::FontViewer, [](KestoMainWindow* window, QZEBffFile* file, int fontIndex, int, bool) {
            auto* viewer = newViewer<OTFFontDisplay>(file);
            viewer->setOTF(QZEBffOTF::fontFileOf(file), uint(fontIndex));
            QObject::connect(viewer, &OTFFontDisplay::takeNode, window, &KestoMainWindow::makeGlyphViewWindow);
            viewer->show();
            return static_cast<QWidget*>(viewer);
        });
    KestoMainWindow::setToolOpener(
        KestoMainWindow::GlyphViewer, [](KestoMainWindow*, QZEBffFile* file, int fontIndex, int charIndex, bool) {
            // Looked up before the new viewer is shown, because showing it can change the active
            // window. The result may be null and is passed on as it is.
            OTFFontDisplay* fontViewer = activeFontViewer();
            auto* viewer = newViewer<OTFGlyfDisplay>(file);
            viewer->setOTF(QZEBffOTF::fontFileOf(file), uint(fontIndex));
            viewer->copyViewOptions(fontViewer);
            viewer->setCharInfo(charIndex);
            viewer->show();
            return static_cast<QWidget*>(viewer);
        });
    KestoMainWindow::setToolOpener(
        KestoMainWindow::Checker, [](KestoMainWindow*, QZEBffFile* file, int fontIndex, int, bool) {
            auto* checker = newViewer<OTFChecker>(file);
            checker->setOTF(QZEBffOTF::fontFileOf(file), uint(fontIndex));
            checker->show();
            return static_cast<QWidget*>(checker);
        });
    KestoMainWindow::setToolOpener(
        KestoMainWindow::KernViewer, [](KestoMainWindow*, QZEBffFile* file, int fontIndex, int, bool) {
            // The viewer closes itself when its file goes.
            auto* viewer = new OTFKernDisplay(nullptr, Qt::Window);
            viewer->setAttribute(Qt::WA_DeleteOnClose);
            viewer->setOTF(QZEBffOTF::fontFileOf(file), uint(fontIndex));
            viewer->show();
            return static_cast<QWidget*>(viewer);
        });
    KestoMainWindow::setToolOpener(
        KestoMainWindow::BitmapViewer, [](KestoMainWindow*, QZEBffFile* file, int fontIndex, int, bool) {
            auto* viewer = newViewer<OTFBitmapDisplay>(file);
            viewer->setOTF(QZEBffOTF::fontFileOf(file), uint(fontIndex));
            viewer->show();
            return static_cast<QWidget*>(viewer);
        });
}
