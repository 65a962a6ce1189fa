// Base of the 'GSUB' lists whose rows map one glyph to a list of glyphs
// (multiple, alternate and ligature substitution): column 1 a glyph value,
// column 2 the glyph list as an index list with the column "GID". The rows
// come from a list the subclass builds at each binding; the glyph lists
// point into the subtable or into that list.
#pragma once

#include "fontfile/QZEBffOTFFieldList.h"
#include "sfnt/sfnt_layoutlists.h"
#include "sfnt/sfnt_table_holders.h"

class QZEBffGSUBGlyphSetList : public QZEBffOTFFieldList
{
    Q_OBJECT

public:

    void* intern() override { return subtable_; }
    void createFixedChildren() override;
    bool loadElement(unsigned index) override;
    void storeElement() override;

protected:
    // rows describes the derived list the rows show; setName names column 2.
    QZEBffGSUBGlyphSetList(QZEBffNode* parent, const QZEBffRowArray* rows, const char* setName, int access);

    // The glyph list of row index.
    virtual CoverageIndexList glyphSet(unsigned index) const = 0;
    // Shows the rows of holder (null: none) and makes what is missing.
    void showRows(void* holder);
    // Binds a multiple or alternate substitution: row i pairs covered glyph
    // i with set i of the subtable, as many rows as sets but no more than
    // the coverage (null: none) covers, which is warned of.
    void showCoveredSets(void* subtable, const CoverageTable* coverage, uint16_t setCount);

    void* subtable_ = nullptr;
    // The covered glyphs in coverage order (owned) and the rows shown.
    CoverageIndexListHolder coverage_;
    CoverageIndexList shown_{};

private:
    const char* setName_;
    CoverageIndexList set_{};
};
