/*
 * Keeps a dock bound to the point list node of the glyph in the scene. pointListNode() walks from
 * the scene to the glyph item to its font and gives null at the first step that fails.
 * setupWidgets() hands the dock the present node, and itemChanged() sends a newly looked up one by
 * signal when the glyph item changes.
 */
#include "glyphtools/QZEBffFuncPointList.h"

#include "datatree/QZEBffFile.h"
#include "glyphtools/toolDock.h"
#include "grapheditor/QZEBffCharacterItem.h"
#include "grapheditor/QZEBffCharacterScene.h"
#include "glyphmodel/QZEBffFont.h"
#include "widgets/QZEBffDockWidget.h"

#include <QCoreApplication>
#include <QMainWindow>

QZEBffNode* QZEBffFuncPointList::pointListNode() const
{
    auto* glyphScene = qobject_cast<QZEBffCharacterScene*>(editorScene());
    QZEBffCharacterItem* item = glyphScene ? glyphScene->glyphItem : nullptr;
    QZEBffFile* file = item ? item->file : nullptr;
    // Kinds 4 to 10 pass, both ends included; the cast below must still confirm the font type.
    if (!file || file->fileKind() < 4 || file->fileKind() > 10)
        return nullptr;
    auto* font = dynamic_cast<QZEBffFont*>(file);
    if (!font)
        return nullptr;
    // A negative entry means the font has no valid index for this glyph, so the result is null.
    const int entry = font->validCharIndex(item->charIndex, 0);
    return entry < 0 ? nullptr : font->pointListNode(0, entry);
}

void QZEBffFuncPointList::itemChanged(QZEBGraphicsEditorItem* item, const QRectF& rect)
{
    QZEBGraphicsEditorFunction::itemChanged(item, rect);
    auto* glyphScene = qobject_cast<QZEBffCharacterScene*>(editorScene());
    if (glyphScene && item && item == static_cast<QZEBGraphicsEditorItem*>(glyphScene->glyphItem))
        emit pointListNodeChanged(pointListNode());
}

void QZEBffFuncPointList::setupWidgets(QMainWindow* window, bool remove)
{
    if (!window)
        return;
    const QString title = QCoreApplication::translate("FN", "Point List");
    const QString name = elementName(title, false);
    auto* dock = placeToolDock<QZEBffDockWidget>(this, window, title, name, !remove,
                                  [](QZEBffDockWidget* made) { made->createNodeWidget(); });
    if (!dock)
        return;
    // The signal reports later changes only, so the current node is set directly first.
    dock->setNode(pointListNode());
    connect(this, &QZEBffFuncPointList::pointListNodeChanged, dock, &QZEBffDockWidget::setNode);
}
