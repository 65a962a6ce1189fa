// "Substitution" of a 'GSUB' alternate substitution (lookup type 3): one row
// per covered glyph ("GID") with its alternate set ("Alternate"), the coverage
// expanded into a glyph list at each binding and owned by the node.
#pragma once

#include "layouttables/QZEBffGSUBGlyphSetList.h"

class QZEBffGSUBLut3GIDALTList : public QZEBffGSUBGlyphSetList
{
    Q_OBJECT

public:
    QZEBffGSUBLut3GIDALTList(void* subtable, QZEBffNode* parent, int access = 0);

    void setIntern(void* subtable) override;

protected:
    CoverageIndexList glyphSet(unsigned index) const override;
};
