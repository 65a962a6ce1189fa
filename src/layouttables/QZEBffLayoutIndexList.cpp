/*
 * Shows an array of 16-bit numbers as a list with one column, whose title depends on the list's
 * name. columnFor turns that name, and for some names the parent's path, into a title; rowsFor
 * then picks the row description that carries it and hands it to the base class. The four
 * descriptions differ in the title alone, so the choice affects what is displayed and not which
 * numbers are read or stored.
 */
#include "layouttables/QZEBffLayoutIndexList.h"

#include "sfnt/sfnt_layoutlists.h"

#include <cstring>

namespace {

// Written back as shown: a number changes nothing but itself.
constexpr QZEBffField column(const char* name)
{
    return QZEBffField{name, QZEBffValidator::UShort, QZEBffField::ReadOnly | QZEBffField::Keep, 0, 2, false, nullptr};
}

const QZEBffField kGid[] = {column("GID")};
const QZEBffField kClass[] = {column("Class")};
const QZEBffField kPointIndex[] = {column("PointIndex")};
const QZEBffField kIndex[] = {column("Index")};

// Each row is one bare uint16_t of Glyphs, with Count as the number of rows, whatever the numbers
// mean.
#define INDEX_ROWS(fields) QZEBFF_ROWS(CoverageIndexList, Count, Glyphs, uint16_t, fields, nullptr, nullptr, nullptr, false)
const QZEBffRowArray kGidRows = INDEX_ROWS(kGid);
const QZEBffRowArray kClassRows = INDEX_ROWS(kClass);
const QZEBffRowArray kPointIndexRows = INDEX_ROWS(kPointIndex);
const QZEBffRowArray kIndexRows = INDEX_ROWS(kIndex);
#undef INDEX_ROWS

const QZEBffRowArray* rowsFor(QZEBffNode* parent, const char* name)
{
    // The texts compared here must match those columnFor returns: a title without a branch of its
    // own would be shown as "Index".
    const char* title = QZEBffLayoutIndexList::columnFor(parent, name);
    if (std::strcmp(title, "GID") == 0)
        return &kGidRows;
    if (std::strcmp(title, "Class") == 0)
        return &kClassRows;
    if (std::strcmp(title, "PointIndex") == 0)
        return &kPointIndexRows;
    return &kIndexRows;
}

bool oneOf(const char* name, std::initializer_list<const char*> names)
{
    for (const char* n : names)
        if (std::strcmp(name, n) == 0)
            return true;
    return false;
}

} // namespace

const char* QZEBffLayoutIndexList::columnFor(QZEBffNode* parent, const char* name)
{
    // Must come first, as strcmp may not be given a null pointer.
    if (!name)
        return "Index";
    if (oneOf(name, {"Alternate", "Sequence", "Coverage", "ClassGIDList", "Component"}))
        return "GID";
    // The lists of a class-based rule hold classes, those of a glyph-based
    // rule glyphs; only the rule list's name tells them apart.
    if (oneOf(name, {"Backtrack", "Input", "Lookahead"}))
        return parent && parent->nodePath().contains("ClassRules") ? "Class" : "GID";
    if (std::strcmp(name, "AttachPoint") == 0)
        return "PointIndex";
    return "Index";
}

// rowsFor runs before the base class is built, so it works from the arguments alone; that is why
// columnFor is static.
QZEBffLayoutIndexList::QZEBffLayoutIndexList(CoverageIndexList* list, QZEBffNode* parent, const char* name,
                                             int access)
    : QZEBffOTFFieldList(parent, name, rowsFor(parent, name), list, access)
{
}
