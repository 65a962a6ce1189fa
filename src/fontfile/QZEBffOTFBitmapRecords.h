// What the table nodes of the embedded bitmap tables ('EBLC'/'bloc' and
// 'EBDT'/'bdat') offer the font: their decoded records. Those nodes live in a
// library above this one; the font's glyph images find them through this
// interface, so a raw-table node of the same tag is never taken for one.
#pragma once

struct SfntEblc;
struct SfntEbdt;

class QZEBffOTFBitmapRecords
{
public:
    virtual ~QZEBffOTFBitmapRecords() = default;

    // The decoded location table; null when not decoded or not a location node.
    virtual SfntEblc* bitmapLocation() { return nullptr; }
    // The decoded data table; null when not decoded or not a data node.
    virtual SfntEbdt* bitmapData() { return nullptr; }
};
