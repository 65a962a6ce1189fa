/*
 * Shows the table directory of a font as list rows, with one shared set of value children that
 * loadElement fills from the entry asked for. setFont sets the row count, so it has to run again
 * when the directory changes its size.
 */
#include "fontfile/QZEBffOTFTDList.h"

#include "datatree/QZEBffValue.h"
#include "sfnt/sfnt_font.h"

namespace {
struct EntryField {
    const char* name;
    int type;
    bool hex;
};
const EntryField kEntryFields[] = {
    {"tag", 14, false},
    {"checkSum", 17, true},
    {"offset", 17, false},
    {"length", 17, false},
};
} // namespace

QZEBffOTFTDList::QZEBffOTFTDList(SfntFont* font, QZEBffNode* parent, int access)
    : QZEBffList(parent, "TDEntry", access)
{
    for (const EntryField& f : kEntryFields)
        elementNameList.append(f.name);
    createFixedChildren();
    setFont(font);
}

void QZEBffOTFTDList::setFont(SfntFont* font)
{
    m_font = font;
    const bool rows = font && font->directory && font->directory->entries;
    setCount(rows ? font->directory->numTables : 0);
}

void QZEBffOTFTDList::dumpText(const char* fileName)
{
    if (parent)
        parent->dumpText(fileName);
}

void QZEBffOTFTDList::createFixedChildren()
{
    // Children already present are kept, so a repeated call adds no duplicates.
    for (const EntryField& f : kEntryFields)
        if (!valueChild(f.name))
            new QZEBffValue(this, f.type, 0, f.hex, f.name, 1);
}

bool QZEBffOTFTDList::loadElement(unsigned index)
{
    if (!m_font || !m_font->directory || !m_font->directory->entries || index >= m_font->directory->numTables)
        return false;
    const SfntTableEntry& e = m_font->directory->entries[index];
    // The order must match kEntryFields, since both are walked with one index.
    const uint32_t values[] = {e.tag, e.checkSum, e.offset, e.length};
    for (size_t i = 0; i < std::size(kEntryFields); ++i)
        if (QZEBffValue* value = valueChild(kEntryFields[i].name))
            value->setInteger(int(values[i]));
    return true;
}
