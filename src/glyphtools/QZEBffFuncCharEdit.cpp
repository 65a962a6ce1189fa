/*
 * Builds the edit and navigation actions from one table and keeps their state in step with the
 * glyph and the clipboard. init must run before setupWidgets, which places the actions and fills
 * the index field through the validator made there. After that, a change of the glyph item
 * refreshes the actions and the field, while a clipboard change refreshes Paste alone. In the
 * other direction, finishing an entry in the field loads the glyph with that index.
 */
#include "glyphtools/QZEBffFuncCharEdit.h"

#include "datatree/QZEBClipboard.h"
#include "datatree/QZEBffValidator.h"
#include "grapheditor/QZEBffCharToolSupport.h"
#include "grapheditor/QZEBffCharacterItem.h"
#include "glyphmodel/QZEBffOutline.h"

#include <QAction>
#include <QCoreApplication>
#include <QIcon>
#include <QLineEdit>
#include <QMainWindow>
#include <QToolBar>

#include <cstring>

namespace {

// One row of the command table. The texts are stored untranslated and go through the translator in
// init, when the actions are made.
struct EditCommand {
    const char* text;
    const char* slot;
    const char* shortcut;   // null: the Backspace key
    const char* icon;
    // State at creation only. The rows with false wait for updateActions to enable them; New,
    // Previous and Next start enabled and are not touched by it.
    bool enabled;
};

// Row i becomes actions[i], so the rows must keep the order of the enum in the class: row 2 is
// Delete, row 8 is Next. The slots are strings that Qt looks up at run time, so a misspelt or
// renamed slot still compiles but its action does nothing.
const EditCommand commands[QZEBffFuncCharEdit::ActionCount] = {
    {QT_TRANSLATE_NOOP("FN", "&Undo"), SLOT(undoChanges()), QT_TRANSLATE_NOOP("QZEBffFuncCharEdit", "Ctrl+Z"),
     ":/undo.png", false},
    {QT_TRANSLATE_NOOP("FN", "Redo"), SLOT(redoChanges()), QT_TRANSLATE_NOOP("QZEBffFuncCharEdit", "Ctrl+Y"),
     ":/redo.png", false},
    {QT_TRANSLATE_NOOP("FN", "&Delete"), SLOT(removeSelected()), nullptr, ":/delete.png", false},
    {QT_TRANSLATE_NOOP("FN", "Cu&t"), SLOT(cutSelected()), QT_TRANSLATE_NOOP("QZEBffFuncCharEdit", "Ctrl+X"),
     ":/cut.png", false},
    {QT_TRANSLATE_NOOP("FN", "&Copy"), SLOT(copyToClipboard()), QT_TRANSLATE_NOOP("QZEBffFuncCharEdit", "Ctrl+C"),
     ":/copy.png", false},
    {QT_TRANSLATE_NOOP("FN", "P&aste"), SLOT(pasteFromClipboard()),
     QT_TRANSLATE_NOOP("QZEBffFuncCharEdit", "Ctrl+V"), ":/paste.png", false},
    {QT_TRANSLATE_NOOP("FN", "N&ew"), SLOT(loadNewCharacter()), QT_TRANSLATE_NOOP("QZEBffFuncCharEdit", "Ctrl++"),
     ":/new.png", true},
    {QT_TRANSLATE_NOOP("FN", "&Previous"), SLOT(loadPreviousCharacter()),
     QT_TRANSLATE_NOOP("QZEBffFuncCharEdit", "Ctrl+P"), ":/previous.png", true},
    {QT_TRANSLATE_NOOP("FN", "&Next"), SLOT(loadNextCharacter()), QT_TRANSLATE_NOOP("QZEBffFuncCharEdit", "Ctrl+N"),
     ":/next.png", true},
};

} // namespace

QZEBffFuncCharEdit::QZEBffFuncCharEdit(QZEBffCharacterItem* item, QZEBGraphicsEditorScene* scene, QObject* parent)
    : QZEBffCharacterFunction(item, scene, parent)
{
}

void QZEBffFuncCharEdit::init()
{
    for (int i = 0; i < ActionCount; ++i) {
        const EditCommand& c = commands[i];
        QAction* a = createAction(this, QCoreApplication::translate("FN", c.text), c.slot,
                                  c.enabled ? 0 : ActionDisabled, false, true);
        a->setShortcut(c.shortcut ? QKeySequence(QCoreApplication::translate("QZEBffFuncCharEdit", c.shortcut))
                                  : QKeySequence(Qt::Key_Backspace));
        a->setIcon(QIcon(QString::fromLatin1(c.icon)));
        actions[i] = a;
    }
    // The clipboard can change while the glyph does not, and itemChanged would not notice that.
    connect(outlineClipboard(), &QZEBClipboard::clipboardChanged, this, &QZEBffFuncCharEdit::enableDisablePaste);
    gidEdit = nullptr;
    gidValidator = new QZEBffValidator(this, QZEBffValidator::UShort, QZEBffValidator::Decimal, 4);
}

void QZEBffFuncCharEdit::setupWidgets(QMainWindow* window, bool remove)
{
    QMenu* menu = findOrCreateMenu(window, QStringList{QCoreApplication::translate("FN", "&Edit")}, remove);
    QToolBar* toolBar = findOrCreateToolBar(window, QStringLiteral("Edit"), remove);
    for (QAction* a : actions)
        if (menu && a)
            addActionToMenu(menu, a, remove);
    // Stops before Next, because the index field is added between Previous and Next and tool bar
    // items appear in the order they are added.
    for (int i = 0; i < Next; ++i)
        if (toolBar && actions[i])
            addActionToToolBar(toolBar, actions[i], remove);
    gidEdit = toolBar ? findOrCreateLineEdit(toolBar, QStringLiteral("gidEdit"), remove) : nullptr;
    // Forgets the field on removal, so that later glyph changes do not write to it through
    // updateGidEdit.
    if (remove)
        gidEdit = nullptr;
    if (toolBar && actions[Next])
        addActionToToolBar(toolBar, actions[Next], remove);
    if (!remove && gidEdit) {
        if (!gidEdit->validator())
            gidEdit->setValidator(gidValidator);
        gidEdit->setFixedWidth(60);
        gidEdit->setAlignment(Qt::AlignHCenter);
        // The unique connection keeps a repeated setup from loading the glyph twice for one entry.
        connect(gidEdit, &QLineEdit::editingFinished, this, &QZEBffFuncCharEdit::loadLineEditGID,
                Qt::UniqueConnection);
        updateGidEdit();
    }
}

void QZEBffFuncCharEdit::itemChanged(QZEBGraphicsEditorItem* item, const QRectF& rect)
{
    QZEBffCharacterFunction::itemChanged(item, rect);
    // Changes of other items in the scene do not concern these actions.
    if (!item || item != static_cast<QZEBGraphicsEditorItem*>(glyphItem()))
        return;
    updateActions();
    updateGidEdit();
}

void QZEBffFuncCharEdit::updateActions()
{
    QZEBffCharToolSupport::updateUndoRedoTexts(this, actions[Undo], actions[Redo]);
    enableDisablePaste();
    QZEBffCharToolSupport::updateSelectionActions(this, actions[Delete], actions[Cut], actions[Copy]);
}

void QZEBffFuncCharEdit::updateGidEdit()
{
    if (gidEdit && glyphItem())
        gidEdit->setText(gidValidator->integerToText(int(glyphItem()->charIndex)));
}

// Paste looks only at the last clipboard entry: with three entries, the format of entry 2 must
// equal the type name of the current outline. The count is tested first, since an empty clipboard
// would give the index -1.
void QZEBffFuncCharEdit::enableDisablePaste()
{
    QZEBffOutline* outline = currentOutline();
    QZEBClipboard* board = outlineClipboard();
    const bool fits = outline && board && board->count() > 0
                      && std::strcmp(board->format(board->count() - 1), outline->typeName()) == 0;
    if (actions[Paste])
        actions[Paste]->setEnabled(fits);
}

void QZEBffFuncCharEdit::loadLineEditGID()
{
    if (!gidEdit || !gidValidator)
        return;
    bool ok = false;
    const int index = gidValidator->textToInteger(gidEdit->text(), &ok);
    // The sign is checked before the cast, which would turn -1 into a huge index. Text that is not
    // a number loads nothing.
    if (ok && index >= 0)
        loadCharacter(unsigned(index));
}
