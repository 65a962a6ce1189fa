// Frame shared by every table listing of the text dumper: result codes and
// their messages, the line writer, the banner and offset/length lines, the
// listing header and the table directory listing.
//
// A dump is a sequence of independent calls on one path: dumpListingHeader
// creates or empties the file, every listing routine opens it for appending,
// writes, closes it and returns its code. Nothing stays open between calls.
#pragma once

#include "dumper/dump_sink.h"
#include "sfnt/sfnt_font.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>

typedef int16_t DumpResult;

// Result codes: 0 success, 1..57 an index into ttdumpMessages, 7001..7023 a
// decoder's code passed through unchanged.
enum : int16_t {
    DUMP_OK = 0,
    DUMP_ERR_BAD_INDEX = 1,
    DUMP_NO_POST = 2,
    DUMP_NO_HEAD = 3,
    DUMP_NO_LOCA = 4,
    DUMP_NO_MAXP = 5,
    DUMP_NO_HMTX = 6,
    DUMP_NO_HHEA = 7,
    DUMP_NO_GLYF = 8,
    DUMP_NO_CMAP = 9,
    DUMP_ERR_OPEN = 10,
    DUMP_NO_NAME = 11,
    DUMP_NO_OS2 = 12,
    DUMP_NO_CVT = 13,
    DUMP_NO_FPGM = 14,
    DUMP_NO_HDMX = 15,
    DUMP_NO_KERN = 16,
    DUMP_NO_LTSH = 17,
    DUMP_NO_PREP = 18,
    DUMP_ERR_READ = 20,
    DUMP_NO_VDMX = 21,
    DUMP_NO_PCLT = 23,
    DUMP_NO_MORT = 25,
    DUMP_NO_BSLN = 27,
    DUMP_NO_FDSC = 28,
    DUMP_NO_FEAT = 29,
    DUMP_ERR_WRITE = 30,
    DUMP_NO_CVAR = 31,
    DUMP_NO_GVAR = 32,
    DUMP_NO_FVAR = 33,
    DUMP_NO_PROP = 34,
    DUMP_NO_VMTX = 35,
    DUMP_NO_VHEA = 36,
    DUMP_NO_TRAK = 37,
    DUMP_NO_OPBD = 38,
    DUMP_NO_LCAR = 39,
    DUMP_ERR_CLOSE = 40,
    DUMP_NO_JUST = 41,
    DUMP_NO_EBLC = 44,
    DUMP_NO_EBDT = 45,
    DUMP_NO_GASP = 46,
    DUMP_NO_BASE = 47,
    DUMP_NO_GPOS = 48,
    DUMP_NO_GSUB = 49,
    DUMP_ERR_ALLOC = 50,
    DUMP_MESSAGE_COUNT = 58,
    // Codes of the dumper's own decoders (same values as the codec library).
    DUMP_ERR_MEMORY = 7002,
    DUMP_ERR_BAD_DATA = 7006,
    DUMP_ERR_FORMAT = 7015,
};

// Texts of the result codes 0..57, without line end.
extern const char* const ttdumpMessages[DUMP_MESSAGE_COUNT];

// Signed 16.16 to double: sign-keeping integer part plus unsigned fraction.
void dumpFixedToDouble(int32_t value, double* result);
double dumpFixed(int32_t value);

// Starts a dump file ("w+"): title, date, directory and file name of the
// font's path. 0, 10 or 40.
DumpResult dumpListingHeader(SfntFont* font, const char* dumpPath);

// Appends the font's table directory. 0, 10 or 40.
DumpResult dumpTableDirectory(SfntFont* font, const char* dumpPath);

// Looks a table up; null when the font (or its directory) lacks it.
const SfntTableEntry* dumpFindTable(const SfntFont* font, uint32_t tag);

// The open dump file of one listing call. Each line is composed, written
// without terminator, then ended by "\n" and (unless flushing is switched
// off) a flush. The destructor closes a file still open, so that every path
// out of a listing closes it.
class DumpFile {
public:
    DumpFile() = default;
    ~DumpFile();
    DumpFile(const DumpFile&) = delete;
    DumpFile& operator=(const DumpFile&) = delete;

    // Opens with mode "a+" (or the given mode), or the sink bound to the
    // path (see dump_sink.h); false when that fails.
    bool open(const char* path, const char* mode = "a+");
    bool isOpen() const { return fp_ != nullptr; }
    // Closes; 0, or 40 when fclose or an earlier write or flush failed. A
    // sink that reached its bound or was cancelled lost nothing it wanted: 0.
    DumpResult close();
    // The listing should stop walking its table (see dumpStopped).
    bool stopped() const { return dumpStopped(fp_); }
    FILE* stream() const { return fp_; }

    // Lines without flush for the listings that never flush.
    void setFlush(bool flush) { flush_ = flush; }

    void line(const char* text);                    // text, "\n", flush
    void linef(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void piece(const char* text);                   // text only
    void piecef(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void endLine();                                 // "\n", flush
    void blank(int count = 1);                      // count times "\n", flush

    // Banner line, the title line, banner line, blank line. The banner line
    // has the title's leading blanks and its length in '*'.
    void banner(const char* title);
    // "<indent>Offset: %8d", "<indent>Length: %8d" and a blank line.
    void offsetLength(const SfntTableEntry* entry, int indent = 3);

private:
    void vpiece(const char* format, va_list args);

    FILE* fp_ = nullptr;
    DumpSink* sink_ = nullptr;
    bool flush_ = true;
};

// The course of a table listing: find the table (missing: its code, the file
// untouched), decode it (a failure frees the partial record and passes its
// code on), open the dump file (10), let `list` write the lines, free the
// record and close the file (40). `flush` is the file's flushing after every
// line.
template <class Table, class List>
DumpResult dumpListTable(SfntFont* font, const char* dumpPath, uint32_t tag, DumpResult missing,
                         DumpResult (*decode)(const uint8_t*, uint32_t, Table**), void (*release)(Table**),
                         bool flush, List list)
{
    const SfntTableEntry* entry = dumpFindTable(font, tag);
    if (!entry)
        return missing;
    Table* table = nullptr;
    if (DumpResult r = decode(entry->data, entry->length, &table)) {
        release(&table);
        return r;
    }
    DumpFile out;
    out.setFlush(flush);
    if (!out.open(dumpPath)) {
        release(&table);
        return DUMP_ERR_OPEN;
    }
    list(out, *entry, *table);
    release(&table);
    return out.close();
}
