/*
 * Turns row edits into glyph edits on the parent node. The base list's remove, grow and paste run
 * with their notice switched off and come back through removeRange, doGrow and doPaste, which
 * clear unchanged_ when the parent accepts the change; changeRows then decides whether to notify.
 * A paste over a range of this list's rows bypasses the base and replaces the glyphs in one call.
 */
#include "glyphrepo/QZEBffKGLGlyphList.h"

#include "datatree/QZEBffSelection.h"
#include "glyphrepo/QZEBffKGLNode.h"
#include "glyphrepo/kgl_repository.h"

QZEBffKGLGlyphList::QZEBffKGLGlyphList(QZEBffNode* parent, const char* name, int access)
    : QZEBffOTFTabList(parent, name, access)
{
    setEditFlags(EditRemove | EditCopy | EditGrow);
}

// Null when the parent is not a glyph outline node; the row operations then do nothing or fall
// back to the base.
QZEBffKGLNode* QZEBffKGLGlyphList::glyphNode()
{
    return qobject_cast<QZEBffKGLNode*>(parentNode());
}

void* QZEBffKGLGlyphList::intern()
{
    return repository_;
}

void QZEBffKGLGlyphList::setIntern(void* record)
{
    repository_ = static_cast<KglRepository*>(record);
    // The row count is the glyph count, so it has to be taken again whenever glyphs are added or
    // removed; doFixup does that.
    setCount(repository_ ? kglGlyphCount(repository_) : 0);
    createFixedChildren();
}

KglRepository* QZEBffKGLGlyphList::boundRepository()
{
    if (!repository_)
        repository_ = QZEBffKGLNode::repositoryOf(this);
    return repository_;
}

void QZEBffKGLGlyphList::doFixup(int fixupLevel)
{
    // Level 0 leaves the row count as it is.
    if (fixupLevel > 0) {
        const KglRepository* repository = boundRepository();
        setCount(repository ? kglGlyphCount(repository) : 0);
    }
}

bool QZEBffKGLGlyphList::ownSelection(const QZEBffSelection& selection)
{
    const QByteArray own = nodePath();
    // An empty path never counts as this list.
    return *selection.nodepath() && sameNode(selection.nodepath(), own.constData());
}

template <class Change>
void QZEBffKGLGlyphList::changeRows(int fixupLevel, bool notify, Change change)
{
    // Assumes refusal until an operation reports success, so a change that never reaches the
    // parent node also stays silent.
    unchanged_ = true;
    change();
    if (!unchanged_)
        notifyIf(fixupLevel, notify);
}

void QZEBffKGLGlyphList::remove(const QZEBffSelection& selection, int fixupLevel, bool notify)
{
    // Selections of other nodes, or without a range, go to the base with the caller's notify flag,
    // as no row operation here would report on them.
    if (!ownSelection(selection) || !selection.hasRange()) {
        QZEBffOTFTabList::remove(selection, fixupLevel, notify);
        return;
    }
    changeRows(fixupLevel, notify, [&] { QZEBffOTFTabList::remove(selection, fixupLevel, false); });
}

void QZEBffKGLGlyphList::grow(const QZEBffSelection& selection, int fixupLevel, bool notify)
{
    if (!ownSelection(selection)) {
        QZEBffOTFTabList::grow(selection, fixupLevel, notify);
        return;
    }
    changeRows(fixupLevel, notify, [&] { QZEBffOTFTabList::grow(selection, fixupLevel, false); });
}

void QZEBffKGLGlyphList::removeRange(int first, int last)
{
    QZEBffKGLNode* node = glyphNode();
    // The signed checks come before the casts: -1 would turn into 4294967295 and be taken as a
    // huge glyph index.
    if (node && first >= 0 && last >= first && node->removeGlyphs(uint32_t(first), uint32_t(last)))
        unchanged_ = false;
}

void QZEBffKGLGlyphList::copyRange(QZEBClipboard* clipboard, int first, int last)
{
    if (QZEBffKGLNode* node = glyphNode(); node && clipboard && first >= 0 && last >= first)
        node->copyGlyphs(clipboard, uint32_t(first), uint32_t(last));
}

void QZEBffKGLGlyphList::doPaste(QZEBClipboard* clipboard, const QZEBffSelection& selection)
{
    if (QZEBffKGLNode* node = glyphNode(); node && clipboard && node->pasteGlyphs(clipboard, selection))
        unchanged_ = false;
}

void QZEBffKGLGlyphList::paste(QZEBClipboard* clipboard, const QZEBffSelection& selection, int fixupLevel,
                               bool notify)
{
    // Three ways lead on from here: direct replacement for a range of this list's rows, the base
    // with its own notice for another node's path, and the base through changeRows for the rest.
    const QByteArray own = nodePath();
    QZEBffKGLNode* node = glyphNode();
    // Anything else (another node's path, no range, a range the base would
    // not remove) takes the common way.
    if (!node || !clipboard || !*selection.nodepath() || !selection.hasRange() ||
        !samePattern(selection.nodepath(), own.constData()) || !canPaste(clipboard, selection) ||
        !canRemove(clipboard, selection)) {
        if (!ownSelection(selection)) {
            QZEBffOTFTabList::paste(clipboard, selection, fixupLevel, notify);
            return;
        }
        changeRows(fixupLevel, notify,
                   [&] { QZEBffOTFTabList::paste(clipboard, selection, fixupLevel, false); });
        return;
    }
    // The loaded row is stored while its row number still names the same glyph; after the
    // replacement it may name another.
    if (isLoaded())
        store();
    const bool replaced = node->replaceGlyphs(clipboard, selection.first(), selection.last());
    // Needed when the clipboard holds a different number of glyphs: replacing 3 rows with 5 makes
    // the list 2 longer. After a refusal it reads the count again without harm.
    doFixup(fixupLevel);
    if (replaced)
        notifyIf(fixupLevel, notify);
}

void QZEBffKGLGlyphList::doGrow(const QZEBffSelection& selection)
{
    // Without a range the base grows row 0, through this again.
    QZEBffKGLNode* node = glyphNode();
    if (!node || !*selection.nodepath() || !selection.hasRange()) {
        QZEBffOTFTabList::doGrow(selection);
        return;
    }
    if (node->growGlyphs(selection.first(), selection.last()))
        unchanged_ = false;
}

void QZEBffKGLGlyphList::createFirstItem() {}
