// A reverse chained single substitution ('GSUB' type 8) read alone from its
// subtable's bytes. The decoded table keeps no record of the type; a
// consumer that needs its rules reads one here, by its description
// (sfnt_layout_context.h), and the free visitor frees it.
#pragma once

#include "sfnt/sfnt_cursor.h"
#include "sfnt/sfnt_layout_context.h"

class SfntReverseChainRecord
{
public:
    SfntReverseChainRecord() = default;
    ~SfntReverseChainRecord();
    SfntReverseChainRecord(const SfntReverseChainRecord&) = delete;
    SfntReverseChainRecord& operator=(const SfntReverseChainRecord&) = delete;

    // Reads the subtable at the cursor, its format word first; a record held
    // before goes. False when the format is not 1, when the bytes do not hold
    // the record's own fields whole (its coverages may be cut), or when a
    // part could not be had.
    bool read(SfntCursor subtable);
    const ReverseChainSingleSubstFormat1Subtable& get() const { return record_; }

private:
    void reset();

    ReverseChainSingleSubstFormat1Subtable record_{};
};
