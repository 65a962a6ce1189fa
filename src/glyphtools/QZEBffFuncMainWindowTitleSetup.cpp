/*
 * Builds the window title from the edited glyph and sends it to the window through
 * windowTitleChanged. A change of the glyph item or of its file's path emits a new title. Until
 * then setupWidgets shows the title for no glyph.
 */
#include "glyphtools/QZEBffFuncMainWindowTitleSetup.h"

#include "datatree/QZEBffFile.h"
#include "grapheditor/QZEBffCharacterItem.h"
#include "glyphview/displayHelpers.h"

#include <QMainWindow>

QString QZEBffFuncMainWindowTitleSetup::windowTitle(QZEBffCharacterItem* item)
{
    return glyphWindowTitle(tr("Glyph Editor"), item ? item->file : nullptr, item ? item->fontIndex : 0u,
                            item ? int(item->charIndex) : -1);
}

void QZEBffFuncMainWindowTitleSetup::setupWidgets(QMainWindow* window, bool remove)
{
    if (!window)
        return;
    // Dropping the old connections first leaves one after repeated set-ups and none after a
    // removal.
    disconnect(window, nullptr, this, nullptr);
    disconnect(this, nullptr, window, nullptr);
    if (remove)
        return;
    window->setWindowTitle(windowTitle(nullptr));
    connect(this, &QZEBffFuncMainWindowTitleSetup::windowTitleChanged, window, &QWidget::setWindowTitle);
}

void QZEBffFuncMainWindowTitleSetup::itemChanged(QZEBGraphicsEditorItem* item, const QRectF& rect)
{
    QZEBffCharacterFunction::itemChanged(item, rect);
    if (item && item == static_cast<QZEBGraphicsEditorItem*>(glyphItem())) {
        // This runs on each glyph change, so the connection is unique and refreshTitle is called
        // once per path change.
        if (QZEBffFile* file = glyphItem()->file)
            connect(file, &QZEBffFile::filePathChanged, this, &QZEBffFuncMainWindowTitleSetup::refreshTitle,
                    Qt::UniqueConnection);
        emit windowTitleChanged(windowTitle(glyphItem()));
    }
}

void QZEBffFuncMainWindowTitleSetup::refreshTitle()
{
    emit windowTitleChanged(windowTitle(glyphItem()));
}
