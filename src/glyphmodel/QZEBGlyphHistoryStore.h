// The snapshots of glyphs for undo or redo: per glyph index the list of its
// version entries, oldest first, and one empty entry that stands for the top
// of a glyph without entries. The glyph object writes and reads the entries;
// the editor keeps one store for undo and one for redo.
#pragma once

#include "datatree/QZEBClipboard.h"

#include <map>
#include <memory>
#include <vector>

class QZEBGlyphHistoryStore
{
public:
    using Entries = std::vector<std::unique_ptr<QZEBClipboard>>;

    // The list of a glyph, made empty on first use.
    Entries& entriesOf(unsigned charIndex) { return map[charIndex]; }
    // The list of a glyph, null when it has none.
    const Entries* findEntries(unsigned charIndex) const;
    // The newest entry of a glyph, or the store's empty entry, cleared.
    QZEBClipboard* top(unsigned charIndex);
    int count(unsigned charIndex) const;
    // Drops the newest entry of a glyph (a list left empty goes too).
    void pop(unsigned charIndex);
    // Removes exactly this entry of a glyph, wherever it stands.
    bool remove(unsigned charIndex, const QZEBClipboard* entry);
    void clear() { map.clear(); }

    std::map<unsigned, Entries> map;
    QZEBClipboard empty;
};
