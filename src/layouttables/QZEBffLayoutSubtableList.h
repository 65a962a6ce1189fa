// "SubTable" of one lookup: one row per subtable with its format and an
// element child ("Positioning" or "Substitution") whose class follows from
// the lookup type and the format record that the layout descriptions' one
// switch picks for the format. Lookup kinds register their node classes
// here; a supported kind without a registered class shows a plain node.
#pragma once

#include "fontfile/QZEBffOTFFieldList.h"

#include <cstdint>

struct LookupTable;

class QZEBffLayoutSubtableList : public QZEBffOTFFieldList
{
    Q_OBJECT

public:
    // Builds the element child bound to record (the subtable entry or its data).
    using ElementConstructor = QZEBffNode* (*)(void* record, QZEBffNode* parent, const char* name);

    QZEBffLayoutSubtableList(LookupTable* lookup, QZEBffNode* parent, int access = 0);

    bool gposMode() const { return gpos_; }

    void createFixedChildren() override;
    bool loadElement(unsigned index) override;
    void storeElement() override;

    // Enters the class of a supported (table, type, format): of the format
    // record the format is kept in; false when the table has no node class
    // for that record.
    static bool registerElementClass(bool gpos, uint16_t lookupType, uint16_t format, ElementConstructor make);

private:
    void createElement(unsigned index);
    const char* elementName() const { return gpos_ ? "Positioning" : "Substitution"; }

    bool gpos_;
    // The lookup type and format the element child was made for; -1: none.
    int lastType_ = -1;
    int lastFormat_ = -1;
};
