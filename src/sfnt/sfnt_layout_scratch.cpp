/*
 * Reads one reverse chained substitution straight from the subtable's bytes into a record the
 * object owns: read() frees the previous record, checks the format word, then lets the shared
 * description fill the fields.
 */
#include "sfnt/sfnt_layout_scratch.h"

#include "sfnt/sfnt_layout_internal.h"
#include "sfnt/sfnt_layout_reader.h"

SfntReverseChainRecord::~SfntReverseChainRecord()
{
    reset();
}

void SfntReverseChainRecord::reset()
{
    sfntlayout::freeRecord(record_);
    record_ = {};
}

bool SfntReverseChainRecord::read(SfntCursor subtable)
{
    reset();
    SfntCursor format = subtable;
    if (format.u16() != 1 || !format.ok())
        return false;
    sfntlayout::LayoutReader reader(subtable, 1);
    reader.cursor().skip(2);
    describe(reader, record_);
    return reader.status() == SFNT_OK && reader.whole();
}
