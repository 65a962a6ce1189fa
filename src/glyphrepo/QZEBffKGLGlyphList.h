// Base of the lists that show a glyph repository one row per glyph (the
// 'glyf' "List" and the CFF "GlyphInfo" lists). Removing, copying and
// pasting rows go to the parent glyph outline node, which changes the
// repository, keeps the 'post' names in step and renumbers the other tables
// that name glyphs (or refuses the change when one cannot follow); the change
// notice at the list's path then makes that node rewrite 'maxp', 'hmtx' and
// 'vmtx'.
#pragma once

#include "fontfile/QZEBffOTFTabList.h"

struct KglRepository;
class QZEBffKGLNode;

class QZEBffKGLGlyphList : public QZEBffOTFTabList
{
    Q_OBJECT

public:
    QZEBffKGLGlyphList(QZEBffNode* parent, const char* name, int access);

    void setIntern(void* record) override;
    void* intern() override;
    void doFixup(int fixupLevel) override;
    void removeRange(int first, int last) override;
    void copyRange(QZEBClipboard* clipboard, int first, int last) override;
    void doPaste(QZEBClipboard* clipboard, const QZEBffSelection& selection) override;
    // A paste over a range of rows replaces those glyphs in one step rather
    // than removing them first: the pasted glyphs take their places, so the
    // code mappings and layout references of a replaced glyph stay with its
    // place instead of going with it.
    void paste(QZEBClipboard* clipboard, const QZEBffSelection& selection, int fixupLevel, bool notify) override;
    // A row change of this list that the glyph outline node refuses (a
    // table that cannot follow, a component in use) or that does nothing
    // sends no change notice: the file is not marked changed, and nothing
    // is rewritten on the next save.
    void remove(const QZEBffSelection& selection, int fixupLevel, bool notify) override;
    void grow(const QZEBffSelection& selection, int fixupLevel, bool notify) override;
    // Grown rows are copies of this font's glyphs: the glyph outline node
    // inserts them so that composite copies keep their components.
    void doGrow(const QZEBffSelection& selection) override;
    // An empty glyph list cannot be grown.
    void createFirstItem() override;

protected:
    QZEBffKGLNode* glyphNode();
    // The repository, bound on first use when the list was named before the
    // glyph outline node read its table (the count was set from the table).
    KglRepository* boundRepository();

    KglRepository* repository_ = nullptr;

private:
    // Whether the selection names this list itself.
    bool ownSelection(const QZEBffSelection& selection);
    // Runs a row change of the base without its notice, and sends the
    // notice only when a row operation of this list went through.
    template <class Change>
    void changeRows(int fixupLevel, bool notify, Change change);

    // Set by the row operations: false once one went through.
    bool unchanged_ = true;
};
