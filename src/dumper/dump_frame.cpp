/*
 * Provides the common parts of the text listings: message texts, fixed-point conversion, table
 * lookup, the line writer and the two listings that describe the font as a whole. A listing opens
 * a DumpFile, writes through it and returns the result of close, which is where lost output is
 * reported. Complete lines end in endLine, which holds the flush, while piece and vpiece write
 * text and do nothing without an open stream. dumpListingHeader opens with "w+" and so empties the
 * file; it has to run before the listings that append.
 */
#include "dumper/dump_frame.h"
#include "sfnt/sfnt_format.h"

#include <cstring>
#include <ctime>
#include <string>
#include <vector>

// The position is the result code, so texts must not be moved or dropped: DUMP_ERR_OPEN is 10 and
// selects "Can't open file !". Decoder codes such as 7006 lie outside the array and must not be
// used as an index.
const char* const ttdumpMessages[DUMP_MESSAGE_COUNT] = {
    "Buffer too small !",
    "Bad Index !",
    "'post' table not found !",
    "'head' table not found !",
    "'loca' table not found !",
    "'maxp' table not found !",
    "'hmtx' table not found !",
    "'hhea' table not found !",
    "'glyp' table not found !",
    "'cmap' table not found !",
    "Can't open file !",
    "'name' table not found !",
    "'OS/2' table not found !",
    "'cvt' table not found !",
    "'fpgm' table not found !",
    "'hdmx' table not found !",
    "'kern' table not found !",
    "'LTSH' table not found !",
    "'prep' table not found !",
    "'WIN' table not found !",
    "Can't read file !",
    "'VDMX' table not found !",
    "'FOCA' table not found !",
    "'PCLT' table not found !",
    "ZEB Number not found !",
    "'mort' table not found !",
    "Character layout file ($lg/tt.cha) not found !",
    "'bsln' table not found !",
    "'fdsc' table not found !",
    "'feat' table not found !",
    "Can't write file !",
    "'cvar' table not found !",
    "'gvar' table not found !",
    "'fvar' table not found !",
    "'prop' table not found !",
    "'vmtx' table not found !",
    "'vhea' table not found !",
    "'trak' table not found !",
    "'opbd' table not found !",
    "'lcar' table not found !",
    "Can't close file !",
    "'just' table not found !",
    "ZEB_LINE_PRINTER environment not found !",
    "ZEB_PS_PRINTER environment not found !",
    "'EBLC' table not found !",
    "'EBDT' table not found !",
    "'gasp' table not found !",
    "'BASE' table not found !",
    "'GPOS' table not found !",
    "'GSUB' table not found !",
    " Allocation Failure !",
    "'HFMX' table not found !",
    "'CID' table not found !",
    "'BBOX' table not found !",
    "'ALMX' table not found !",
    "'FNAM' table not found !",
    "'VFMX' table not found !",
    "Unused Error Message   !",
};

void dumpFixedToDouble(int32_t value, double* result)
{
    const int32_t whole = value >> 16;  // arithmetic shift keeps the sign
    // The fraction is added to a negative whole part as well: -1.5 is 0xFFFE8000, which gives -2 +
    // 0.5.
    const double fraction = static_cast<double>(static_cast<uint32_t>(value) & 0xFFFFu) / 65536.0;
    *result = static_cast<double>(whole) + fraction;
}

double dumpFixed(int32_t value)
{
    double d = 0;
    dumpFixedToDouble(value, &d);
    return d;
}

const SfntTableEntry* dumpFindTable(const SfntFont* font, uint32_t tag)
{
    if (!font || !font->directory || !font->directory->entries)
        return nullptr;
    const SfntDirectory* dir = font->directory;
    // With duplicate tags the first entry wins. The result points into the font's directory and is
    // valid as long as that is.
    for (uint32_t i = 0; i < dir->numTables; ++i) {
        if (dir->entries[i].tag == tag)
            return &dir->entries[i];
    }
    return nullptr;
}

// ---------------------------------------------------------------- DumpFile

DumpFile::~DumpFile()
{
    // The result of fclose is dropped here, so a listing that wants to report lost lines must call
    // close().
    if (fp_)
        std::fclose(fp_);
}

bool DumpFile::open(const char* path, const char* mode)
{
    if (fp_) {
        std::fclose(fp_);
        fp_ = nullptr;
    }
    sink_ = dumpSinkOf(path);
    fp_ = dumpOpen(path, mode);
    return fp_ != nullptr;
}

DumpResult DumpFile::close()
{
    if (!fp_)
        return DUMP_OK;
    // A failed flush (a full disk) discards its buffer, so fclose alone may
    // then succeed: the stream's error state tells that lines were lost.
    const bool lost = std::ferror(fp_) != 0;
    // ferror had to be read before this call, as the stream may not be used after it.
    const int rc = std::fclose(fp_);
    fp_ = nullptr;
    if (sink_ && sink_->stopped())
        return DUMP_OK;
    return rc == 0 && !lost ? DUMP_OK : DUMP_ERR_CLOSE;
}

void DumpFile::piece(const char* text)
{
    if (fp_ && text)
        std::fwrite(text, 1, std::strlen(text), fp_);
}

void DumpFile::vpiece(const char* format, va_list args)
{
    // The formatter hands the text over in pieces with their lengths, so no line buffer here
    // limits the length of a line.
    SfntFormatV(format, args, [this](const char* text, size_t n) {
        if (fp_)
            std::fwrite(text, 1, n, fp_);
    });
}

void DumpFile::piecef(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    vpiece(format, args);
    va_end(args);
}

void DumpFile::endLine()
{
    if (!fp_)
        return;
    std::fwrite("\n", 1, 1, fp_);
    if (flush_)
        std::fflush(fp_);
}

void DumpFile::line(const char* text)
{
    piece(text);
    endLine();
}

// Repeats the body of piecef, since variable arguments cannot be passed on to another function
// that takes an ellipsis.
void DumpFile::linef(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    vpiece(format, args);
    va_end(args);
    endLine();
}

void DumpFile::blank(int count)
{
    for (int i = 0; i < count; ++i)
        endLine();
}

void DumpFile::banner(const char* title)
{
    const size_t length = std::strlen(title);
    // The title "   *** x" has 3 blanks and 5 more characters, so the banner line is 3 blanks and
    // 5 stars.
    size_t indent = 0;
    while (indent < length && title[indent] == ' ')
        ++indent;
    std::string stars(indent, ' ');
    stars.append(length - indent, '*');
    line(stars.c_str());
    line(title);
    line(stars.c_str());
    blank();
}

void DumpFile::offsetLength(const SfntTableEntry* entry, int indent)
{
    // indent becomes a string length and must not be negative.
    const std::string pad(static_cast<size_t>(indent), ' ');
    linef("%sOffset: %8d", pad.c_str(), static_cast<int>(entry->offset));
    linef("%sLength: %8d", pad.c_str(), static_cast<int>(entry->length));
    blank();
}

// ---------------------------------------------------------------- header

DumpResult dumpListingHeader(SfntFont* font, const char* dumpPath)
{
    DumpFile out;
    if (!out.open(dumpPath, "w+"))
        return DUMP_ERR_OPEN;

    out.line("   True Type Table Listing");
    out.line("   -----------------------");
    out.blank();

    const time_t now = std::time(nullptr);
    const struct tm* local = std::localtime(&now);
    const char* date = local ? std::asctime(local) : nullptr;
    // asctime ends its text with a line end and linef adds another, so a blank line follows the
    // date; the fallback "\n" keeps that layout.
    out.linef("   Date:\t%s", date ? date : "\n");

    // Only '/' separates path parts; the strings grow with the path.
    const std::string path = (font && font->path) ? font->path : "";
    // "/a/b/x.ttf" splits into "/a/b" and "x.ttf"; a path without a slash leaves the directory
    // empty.
    const size_t slash = path.rfind('/');
    std::string directory;
    std::string fileName = path;
    if (slash != std::string::npos) {
        directory = path.substr(0, slash);
        fileName = path.substr(slash + 1);
    }
    out.linef("   Directory:\t%s", directory.c_str());
    out.blank();
    out.linef("   Filename:\t%s", fileName.c_str());
    out.blank(2);
    return out.close();
}

DumpResult dumpTableDirectory(SfntFont* font, const char* dumpPath)
{
    DumpFile out;
    if (!out.open(dumpPath))
        return DUMP_ERR_OPEN;

    out.banner("   *********** Table Directory ************");
    const SfntDirectory* dir = font ? font->directory : nullptr;
    // Without a directory the listing holds just the banner and blank lines, and this is not an
    // error.
    if (dir) {
        // The version word is printed as 16.16: 0x00010000 gives 1.00, while the letters OTTO,
        // 0x4F54544F, give 20308.33.
        out.linef("   version:       %6.2f", dumpFixed(static_cast<int32_t>(dir->version)));
        out.linef("   numTables:     %6d", static_cast<int>(dir->numTables));
        out.linef("   searchRange:   %6d", static_cast<int>(dir->searchRange));
        out.linef("   entrySelector: %6d", static_cast<int>(dir->entrySelector));
        out.linef("   rangeShift:    %6d", static_cast<int>(dir->rangeShift));
        out.blank();
        out.line("   tag       offset      length      checksum");
        out.line("   ------------------------------------------");
        for (uint32_t i = 0; dir->entries && i < dir->numTables; ++i) {
            const SfntTableEntry& e = dir->entries[i];
            char tag[5];
            SfntTagToString(e.tag, tag);
            out.linef("   %s    %8d    %8d    %10lX", tag, static_cast<int>(e.offset),
                      static_cast<int>(e.length), static_cast<unsigned long>(e.checkSum));
        }
    }
    out.blank(2);
    return out.close();
}
