// "Substitution" of a 'GSUB' ligature substitution (lookup type 4): one row
// per ligature of every ligature set in coverage order, the ligature glyph
// ("LigGlyph") and all its components, the covered first glyph first
// ("Component"), from a ligature list built at each binding and owned by the
// node. The layout viewer's lookup engine reads it through ligatureList().
#pragma once

#include "layouttables/QZEBffGSUBGlyphSetList.h"
#include "sfnt/sfnt_table_holders.h"

class QZEBffGSUBLut4LigatureList : public QZEBffGSUBGlyphSetList
{
    Q_OBJECT

public:
    QZEBffGSUBLut4LigatureList(void* subtable, QZEBffNode* parent, int access = 0);

    void setIntern(void* subtable) override;

    // Null when none was built. Valid until the node is rebound or destroyed.
    GSUBLut4LigatureList* ligatureList() const { return ligatures_.get(); }

protected:
    CoverageIndexList glyphSet(unsigned index) const override;

private:
    GSUBLut4LigatureListHolder ligatures_;
};
