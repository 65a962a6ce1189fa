/*
 * Drives the review panel: clicks on its buttons reach slots here, QZEBffCharToolSupport does the
 * searching and the clearing of history, and the button captions travel back to the panel through
 * two text signals. Two larger jobs are done in this code itself: reverting glyph after glyph
 * through a temporary QZEBffCharacter, and asking before a window closes. Both read the bit set
 * from checkExecutable(); the first compares it before and after, the second looks for a single
 * bit.
 */
#include "glyphtools/QZEBffFuncCharReview.h"

#include "app/QZEBDialogs.h"
#include "grapheditor/QZEBGraphicsEditorScene.h"
#include "grapheditor/QZEBffCharToolSupport.h"
#include "grapheditor/QZEBffCharacterItem.h"
#include "glyphview/QZEBffCharacter.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

QZEBffFuncCharReview::QZEBffFuncCharReview(QZEBffCharacterItem* item, QZEBGraphicsEditorScene* scene,
                                           QObject* parent)
    : QZEBffFuncCharDockTool(item, scene, parent)
{
    initOutlineTool(QT_TRANSLATE_NOOP("FN", "Review Changes"), ":/review.png", 0, 4);
}

// Gives a set of bits, not a plain yes or no, so test it with a mask as queryClose() does for
// ReviewClearAll.
int QZEBffFuncCharReview::checkExecutable()
{
    return QZEBffCharToolSupport::reviewState(this);
}

// The text handed on is a pattern: untranslated, "&Undo" loses its ampersand and becomes "Undo
// %1", with %1 left open for undoText().
QString QZEBffFuncCharReview::undoButtonText()
{
    return undoText(QCoreApplication::translate("FN", "&Undo").remove(QLatin1Char('&')) + QStringLiteral(" %1"));
}

QString QZEBffFuncCharReview::redoButtonText()
{
    return redoText(QCoreApplication::translate("FN", "Redo") + QStringLiteral(" %1"));
}

// Call this once for a panel: the click connections are not unique, so a second call would run
// each slot twice per click.
void QZEBffFuncCharReview::connectWidget(QZEBffReviewWidget* panel)
{
    using W = QZEBffReviewWidget;
    connect(panel->button(W::Previous), &QPushButton::clicked, this, &QZEBffFuncCharReview::loadPreviousUndoOrRevert);
    connect(panel->button(W::Next), &QPushButton::clicked, this, &QZEBffFuncCharReview::loadNextUndoOrRevert);
    connect(panel->button(W::Undo), &QPushButton::clicked, this, &QZEBGraphicsEditorFunction::undoChanges);
    connect(panel->button(W::Redo), &QPushButton::clicked, this, &QZEBGraphicsEditorFunction::redoChanges);
    connect(panel->button(W::Revert), &QPushButton::clicked, this, &QZEBffCharacterFunction::revertCharacter);
    connect(panel->button(W::Clear), &QPushButton::clicked, this, &QZEBffFuncCharReview::clearUndo);
    connect(panel->button(W::RevertAll), &QPushButton::clicked, this, &QZEBffFuncCharReview::revertAll);
    connect(panel->button(W::ClearAll), &QPushButton::clicked, this, &QZEBffFuncCharReview::clearUndoAll);
    connect(this, &QZEBffFuncCharReview::undoTextChanged, panel, &W::setUndoText, Qt::UniqueConnection);
    connect(this, &QZEBffFuncCharReview::redoTextChanged, panel, &W::setRedoText, Qt::UniqueConnection);
    // The captions are otherwise sent only from itemChanged(), so a new panel is filled by hand
    // instead of waiting for the next change.
    panel->setUndoText(undoButtonText());
    panel->setRedoText(redoButtonText());
}

void QZEBffFuncCharReview::itemChanged(QZEBGraphicsEditorItem* item, const QRectF& rect)
{
    QZEBffFuncCharDockTool::itemChanged(item, rect);
    emit undoTextChanged(undoButtonText());
    emit redoTextChanged(redoButtonText());
}

void QZEBffFuncCharReview::loadNextUndoOrRevert()
{
    QZEBffCharToolSupport::loadReviewGlyph(this, false);
}

void QZEBffFuncCharReview::loadPreviousUndoOrRevert()
{
    QZEBffCharToolSupport::loadReviewGlyph(this, true);
}

void QZEBffFuncCharReview::clearUndo()
{
    QZEBffCharToolSupport::clearUndoHistory(this, false);
}

void QZEBffFuncCharReview::clearUndoAll()
{
    QZEBffCharToolSupport::clearUndoHistory(this, true);
}

// The shown glyph, if modified, goes last and through revertCharacter(); the others are reverted
// in the font through the temporary object. Without an item or a scene the walk is skipped.
void QZEBffFuncCharReview::revertAll()
{
    const int before = checkExecutable();
    QZEBffCharacterItem* item = glyphItem();
    QZEBGraphicsEditorScene* own = editorScene();
    if (item && own) {
        QZEBffCharacter glyph;
        glyph.setFontInfo(item->file, item->fontIndex);
        const QString text = tr("revert to saved");
        // Both passes start at the shown glyph. With 40 shown and forward hits at 45 and 60,
        // "from" goes 40, 45, 60 until the search returns a negative number; the backward pass
        // then starts at 40 again.
        for (bool backward : {false, true}) {
            unsigned from = item->charIndex;
            for (int g = QZEBffCharToolSupport::findReviewGlyph(this, from, backward); g >= 0;
                 g = QZEBffCharToolSupport::findReviewGlyph(this, from, backward)) {
                if (unsigned(g) == from)
                    break;   // a search that does not move on would never end
                glyph.setCharInfo(unsigned(g));
                // The version must be pushed before the revert, or the undo step would hold the
                // outline already reverted.
                glyph.pushVersion(&own->undoStore, text);
                glyph.revertGlyph();
                own->redoStore.map.erase(unsigned(g));
                from = unsigned(g);
            }
        }
    }
    // The signal is sent here only when nothing was left to revert in the shown glyph and the walk
    // has changed the bit set.
    if (isModified())
        revertCharacter();
    else if (checkExecutable() != before)
        emit executableChanged(checkExecutable());
}

// Returns 0 without asking when there is no history to clear, otherwise the chosen button as an
// int, so the caller has to tell No and Cancel from the two discarding answers.
int QZEBffFuncCharReview::queryClose(QMainWindow* window, bool closingAll)
{
    if (!(checkExecutable() & QZEBffCharToolSupport::ReviewClearAll))
        return 0;
    QZEBMessageBoxRequest box;
    box.icon = QMessageBox::Question;
    box.parent = window;
    box.title = tr("Review Changes Request");
    box.text = tr("Undo information will get lost when closing the Glyph Editor window. Do you really want to "
                  "discard all undo information and make changes to character outlines irreversible?");
    box.buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    if (closingAll)
        box.buttons |= QMessageBox::YesToAll;
    box.buttonTexts = {{QMessageBox::Yes, tr("Discard Undo Information")},
                       {QMessageBox::No, tr("Review Changes")},
                       {QMessageBox::YesToAll, tr("Discard for all Glyph Editors")}};
    if (window) {
        window->raise();
        window->activateWindow();
    }
    const QMessageBox::StandardButton answer = QZEBDialogs::messageBox(box);
    if (answer == QMessageBox::No) {
        if (action && !action->isChecked())
            action->trigger();
        QZEBffCharacterItem* item = glyphItem();
        // The user asked to review, but the shown glyph has nothing to undo or revert. The next
        // candidate is loaded instead, and an unchanged charIndex means there was none ahead, so
        // the search turns back.
        if (item && !canUndo() && !isModified()) {
            const unsigned shown = item->charIndex;
            loadNextUndoOrRevert();
            if (item->charIndex == shown)
                loadPreviousUndoOrRevert();
        }
    }
    return int(answer);
}
