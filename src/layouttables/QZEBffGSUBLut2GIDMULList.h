// "Substitution" of a 'GSUB' multiple substitution (lookup type 2): one row per
// covered glyph ("GID") with its sequence ("Sequence"), the coverage expanded
// into a glyph list at each binding and owned by the node.
#pragma once

#include "layouttables/QZEBffGSUBGlyphSetList.h"

class QZEBffGSUBLut2GIDMULList : public QZEBffGSUBGlyphSetList
{
    Q_OBJECT

public:
    QZEBffGSUBLut2GIDMULList(void* subtable, QZEBffNode* parent, int access = 0);

    void setIntern(void* subtable) override;

    // The covered glyphs in coverage order, as many as were covered, which
    // may be fewer than the subtable has sequences; glyph i is replaced by
    // sequence i of the subtable. Valid until the node is rebound.
    const CoverageIndexList* sequenceList() const { return coverage_.get(); }

protected:
    CoverageIndexList glyphSet(unsigned index) const override;
};
