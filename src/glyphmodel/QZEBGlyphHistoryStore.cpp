/*
 * Looks up, counts and drops the history entries of a glyph. Lookups here go through map.find, so
 * asking about a glyph never creates a list, as entriesOf would. The store owns its entries: pop
 * and remove destroy them, which ends the life of pointers got from top.
 */
#include "glyphmodel/QZEBGlyphHistoryStore.h"

#include <algorithm>

const QZEBGlyphHistoryStore::Entries* QZEBGlyphHistoryStore::findEntries(unsigned charIndex) const
{
    const auto it = map.find(charIndex);
    return it == map.end() ? nullptr : &it->second;
}

QZEBClipboard* QZEBGlyphHistoryStore::top(unsigned charIndex)
{
    const auto it = map.find(charIndex);
    if (it == map.end() || it->second.empty()) {
        // Glyphs without entries share this object, so a later call wipes whatever a caller put
        // into it.
        empty.clear();
        return &empty;
    }
    return it->second.back().get();
}

int QZEBGlyphHistoryStore::count(unsigned charIndex) const
{
    const Entries* entries = findEntries(charIndex);
    return entries ? int(entries->size()) : 0;
}

void QZEBGlyphHistoryStore::pop(unsigned charIndex)
{
    const auto it = map.find(charIndex);
    if (it == map.end())
        return;
    if (!it->second.empty())
        it->second.pop_back();
    if (it->second.empty())
        map.erase(it);
}

bool QZEBGlyphHistoryStore::remove(unsigned charIndex, const QZEBClipboard* entry)
{
    const auto it = map.find(charIndex);
    if (it == map.end())
        return false;
    Entries& list = it->second;
    const auto found = std::find_if(list.begin(), list.end(), [entry](const auto& e) { return e.get() == entry; });
    if (found == list.end())
        return false;
    list.erase(found);
    if (list.empty())
        map.erase(it);
    return true;
}
