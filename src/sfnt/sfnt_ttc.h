// TrueType collections: several font records that may share table blocks.
#pragma once

#include "sfnt/sfnt_font.h"

constexpr uint32_t MAXTTFS = 10;

struct TTCDirectory {
    uint32_t tag;                 // 'ttcf'
    uint32_t version;             // as read, written back unchanged
    uint32_t numFonts;            // at most MAXTTFS
    uint32_t offsets[MAXTTFS];    // file offsets of the fonts' offset tables
    SfntFont* fonts[MAXTTFS];     // null beyond numFonts
};

struct TTCFile {
    char* path;
    FILE* stream;                 // open only inside TTCRead and TTCWrite
    TTCDirectory* header;
    uint32_t reserved;
};

SfntResult TTCRead(TTCFile** ttc, const char* path);
SfntResult TTCReadFontRecord(TTCDirectory* header, uint32_t fontIndex, SfntFont** font, const char* path,
                             FILE* stream);
// 7002 when a copy could not be made: those entries stay shared, so the
// caller that opens the collection must pass the status on and must not
// replace tables of those fonts.
SfntResult TTCUnShare(TTCFile* ttc);
// Safe on shared blocks too: every entry that holds a replaced block moves
// to the equal one before the block is freed.
SfntResult TTCShare(TTCFile* ttc);
SfntResult TTCWrite(TTCFile* ttc, const char* path);
SfntResult TTCWriteHeader(TTCFile* ttc, FILE* stream);
SfntResult TTCWriteTables(TTCDirectory* header, uint32_t fontIndex, SfntFont* font, FILE* stream);
// False with the offset stored when an earlier font holds the entry's block.
bool TTCFindSharedOffset(TTCFile* ttc, uint32_t fontIndex, const SfntTableEntry* entry, uint32_t* offset);
SfntResult TTCFreeTables(TTCFile* ttc);
void TTCFree(TTCFile** ttc);

// Size of the collection header as written: version 2 headers carry the
// three digital signature fields after the offsets.
uint32_t TTCHeaderSize(const TTCDirectory* header);
