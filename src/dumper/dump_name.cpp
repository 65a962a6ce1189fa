/*
 * Lists the 'name' table of a font as text in two styles that share one path. listName finds the
 * table, decodes it, opens the output and calls a lister for each record; the two public dump
 * functions differ only in the decoder and lister they pass in. The byte listing keeps the codec's
 * raw strings and shows characters and hex, while the text listing uses the local decoder, which
 * has already reduced strings to zero-terminated 8-bit text. A lister must be paired with the
 * decoder whose string form it expects.
 */
#include "dumper/dump_name.h"

#include "sfnt/sfnt_cursor.h"
#include "sfnt/sfnt_records.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Labels are padded to one width so that the columns after them line up; a new entry needs the
// same padding.
const char* const kPlatformNames[] = {"Apple Unicode", "Macintosh    ", "ISO          ", "Microsoft    "};

const char* const kMacEncodingNames[] = {
    "Roman      ", "Japanese   ", "Chinese    ", "Korean     ", "Arabic     ", "Hebrew     ", "Greek      ",
    "Russian    ", "RSymbol    ", "Devanagari ", "Gurmukhi   ", "Gujarati   ", "Oriya      ", "Bengali    ",
    "Tamil      ", "Telugu     ", "Kannada    ", "Malayalam  ", "Sinhalese  ", "Burmese    ", "Khmer      ",
    "Thai       ", "Laotian    ", "Georgian   ", "Armenian   ", "Sim. Chin. ", "Tibetan    ", "Mongolian  ",
    "Geezo      ", "Slavic     ", "Vietnamese ", "Sindhi     ", "Uninterp   ",
};

const char* const kIsoEncodingNames[] = {"7-bit ASCII", "ISO 10646  ", "ISO 8859-1 "};
const char* const kMsEncodingNames[] = {"Undefined  ", "KGL        "};

const char* const kNameIdLabels[] = {
    "Copyright Notice", "Font Family Name", "Font Subfamily Name", "Unique Name",
    "Font Full Name",   "Version",          "PostScript Name",     "Trademark",
};

const char* platformText(uint16_t p)
{
    return p <= 3 ? kPlatformNames[p] : "             ";
}

const char* encodingText(uint16_t p, uint16_t e)
{
    // Each limit is the last index of its array, so a new name needs its limit raised as well.
    // Platform 1 with encoding 1 gives Japanese, while platform 0 or an encoding past the limit
    // gives blanks of the same width.
    if (p == 1 && e <= 32)
        return kMacEncodingNames[e];
    if (p == 2 && e <= 2)
        return kIsoEncodingNames[e];
    if (p == 3 && e <= 1)
        return kMsEncodingNames[e];
    return "           ";
}

const char* nameText(uint16_t n)
{
    return n <= 7 ? kNameIdLabels[n] : "";
}

struct WinAnsi {
    uint16_t unit;
    uint8_t byte;
};

// Units above 0xFF that have a byte of their own. The minus sign 0x2212 is folded onto the ASCII
// hyphen 0x2D, so the mapping cannot be reversed.
const WinAnsi kWinAnsi[] = {
    {0x0152, 0x8C}, {0x0153, 0x9C}, {0x0160, 0x8A}, {0x0161, 0x9A}, {0x0178, 0x9F}, {0x0192, 0x83},
    {0x02C6, 0x88}, {0x02DC, 0x98}, {0x2013, 0x96}, {0x2014, 0x97}, {0x2018, 0x91}, {0x2019, 0x92},
    {0x201A, 0x82}, {0x201C, 0x93}, {0x201D, 0x94}, {0x201E, 0x84}, {0x2020, 0x86}, {0x2021, 0x87},
    {0x2022, 0x95}, {0x2026, 0x85}, {0x2030, 0x89}, {0x2039, 0x8B}, {0x203A, 0x9B}, {0x2122, 0x99},
    {0x2212, 0x2D},
};

// Common head of both listings: banner, offset and length, format and count.
void listHead(DumpFile& out, const SfntTableEntry* entry, const SfntName* name)
{
    out.banner("   ********* 'name' - naming table ********");
    out.offsetLength(entry);
    out.linef("   Format selector:        %d", int(name->format));
    out.linef("   Number of NameRecords:  %d", int(name->numberOfRecords));
    out.blank();
}

using Decoder = DumpResult (*)(const uint8_t*, uint32_t, SfntName**);
using RecordLister = void (*)(DumpFile&, const SfntNameRecord&, int);

// Returns the first failure. The output is opened only after decoding succeeds, so a missing or
// malformed table leaves dumpPath untouched.
DumpResult listName(SfntFont* font, const char* dumpPath, Decoder decode, RecordLister listRecord)
{
    const SfntTableEntry* entry = dumpFindTable(font, SFNT_TAG('n', 'a', 'm', 'e'));
    if (!entry)
        return DUMP_NO_NAME;
    SfntNameHolder name;
    const DumpResult rc = decode(entry->data, entry->length, name.out());
    if (rc != DUMP_OK)
        return rc;
    DumpFile out;
    if (!out.open(dumpPath))
        return DUMP_ERR_OPEN;
    listHead(out, entry, name.get());
    for (uint16_t i = 0; i < name->numberOfRecords; ++i)
        listRecord(out, name->records[i], i);
    out.blank();
    out.blank();
    return out.close();
}

void listRecordText(DumpFile& out, const SfntNameRecord& r, int index)
{
    out.line("   Index:  PlatformID:       EncodingID:   LanguageID:   NameID:");
    out.line("   -----------------------------------------------------------------------------");
    out.linef("   %2d      %2d, %s %2d, %s %4d        %2d, %s", index, int(r.platformId), platformText(r.platformId),
              int(r.encodingId), encodingText(r.platformId, r.encodingId), int(r.languageId), int(r.nameId),
              nameText(r.nameId));
    out.blank();
    out.piece("    ");
    std::string text;
    // A null string prints as an empty line. Bytes from 128 up become spaces, so a right quote
    // decoded to 0x92 leaves a gap in the text.
    for (const uint8_t* s = r.nameString; s && *s; ++s)
        text.push_back(*s < 128 ? static_cast<char>(*s) : ' ');
    out.piece(text.c_str());
    out.endLine();
    out.blank();
}

void listRecordBytes(DumpFile& out, const SfntNameRecord& r, int index)
{
    out.line("   Index:  Length:  PlatformID:       EncodingID:   LanguageID:   NameID:");
    out.line("   --------------------------------------------------------------------------------------");
    out.linef("   %2d      %4d     %2d, %s %2d, %s %4d        %2d, %s", index, int(r.length), int(r.platformId),
              platformText(r.platformId), int(r.encodingId), encodingText(r.platformId, r.encodingId),
              int(r.languageId), int(r.nameId), nameText(r.nameId));
    out.blank();
    out.line("    ASCII:");

    // The decoder holds UTF-16 strings as native units: back to table order.
    std::vector<uint8_t> bytes(r.nameString ? r.nameString : nullptr,
                               r.nameString ? r.nameString + r.length : nullptr);
    // Each native unit is split high byte first, whatever the host's byte order: 0x0041 becomes 00
    // 41. The k + 1 bound leaves a lone last byte as it is.
    if (SfntNameIsUnicode(r.platformId, r.encodingId)) {
        for (size_t k = 0; k + 1 < bytes.size(); k += 2) {
            uint16_t unit;
            std::memcpy(&unit, &bytes[k], 2);
            bytes[k] = static_cast<uint8_t>(unit >> 8);
            bytes[k + 1] = static_cast<uint8_t>(unit);
        }
    }

    out.piece("    ");
    for (uint8_t b : bytes) {
        // Zero bytes are left out of the ASCII line, so UTF-16 Latin text reads as plain letters;
        // the hex block below still shows them.
        if (b == 0)
            continue;
        if (b < 128) {
            const char c[2] = {static_cast<char>(b), 0};
            out.piece(c);
        } else {
            out.piecef("\\x%02x", b);
        }
    }
    out.endLine();
    out.blank();

    out.piece("    HEX:");
    for (size_t j = 0; j < bytes.size(); ++j) {
        // Starts a new row every 32 bytes, which also ends the "HEX:" heading line at j = 0. The
        // extra space at every fourth byte groups the digits in fours.
        if (j % 32 == 0) {
            out.endLine();
            out.piece("   ");
        }
        out.piecef(j % 4 == 0 ? " %02x" : "%02x", bytes[j]);
    }
    out.endLine();
    out.blank();
}

// Gives the codec's decoder the exact signature that the Decoder pointer needs.
DumpResult decodeCodec(const uint8_t* bytes, uint32_t length, SfntName** name)
{
    return SfntExtIntName(bytes, length, name);
}

} // namespace

uint8_t unicodeToWinAnsi(uint16_t unit)
{
    // Units up to 0xFF pass through unchanged, and others are searched for in the table: 0x2019
    // gives 0x92. Units are mapped one at a time, so a surrogate pair gives two asterisks.
    if (unit <= 0xFF)
        return static_cast<uint8_t>(unit);
    for (const WinAnsi& w : kWinAnsi) {
        if (w.unit == unit)
            return w.byte;
    }
    return '*';
}

DumpResult ExtIntNameTable(const uint8_t* bytes, uint32_t length, SfntName** name)
{
    *name = static_cast<SfntName*>(SfntCalloc(sizeof(SfntName)));
    if (!*name)
        return DUMP_ERR_MEMORY;
    SfntName* out = *name;
    // Checked after the allocation, so even these failures leave a record at *name for the caller
    // to release.
    if (!bytes || length == 0)
        return DUMP_ERR_FORMAT;
    SfntCursor table(bytes, length);
    out->format = table.u16();
    if (!table.ok() || out->format != 0)
        return DUMP_ERR_FORMAT;
    const uint16_t count = table.u16();
    const uint16_t storage = table.u16();
    // A record is six 16-bit fields, 12 bytes. Checking the whole array here lets the loop read
    // the fields without testing each one.
    if (!table.ok() || !table.has(12 * uint64_t(count)))
        return DUMP_ERR_BAD_DATA;
    // With no records, one is still allocated, so a null result can only mean that memory ran out.
    out->records = static_cast<SfntNameRecord*>(SfntCalloc(sizeof(SfntNameRecord) * (count ? count : 1)));
    if (!out->records)
        return DUMP_ERR_MEMORY;
    for (uint16_t c = 0; c < count; ++c) {
        SfntNameRecord& r = out->records[c];
        r.platformId = table.u16();
        r.encodingId = table.u16();
        r.languageId = table.u16();
        r.nameId = table.u16();
        uint16_t units = table.u16();
        const uint16_t offset = table.u16();
        // Platform 3 strings are 16-bit units, so the byte length is halved and an odd last byte
        // is dropped: 7 bytes give 3 units.
        const bool wide = r.platformId == 3;
        if (wide)
            units /= 2;
        r.length = 0;
        SfntCursor src = table.at(uint64_t(storage) + offset, uint64_t(units) * (wide ? 2 : 1));
        if (!src.ok())
            return DUMP_ERR_BAD_DATA;
        // The extra zeroed byte is the terminator that listRecordText stops at.
        r.nameString = static_cast<uint8_t*>(SfntCalloc(uint64_t(units) + 1));
        if (!r.nameString)
            return DUMP_ERR_MEMORY;
        for (uint16_t k = 0; k < units; ++k)
            r.nameString[k] = wide ? unicodeToWinAnsi(src.u16()) : src.u8();
        // Raised only once the record is complete. Nothing after the string's allocation can fail,
        // so every allocated string belongs to a counted record.
        out->numberOfRecords = static_cast<uint16_t>(c + 1);
    }
    return DUMP_OK;
}

DumpResult dumpNameTable(SfntFont* font, const char* dumpPath)
{
    return listName(font, dumpPath, decodeCodec, listRecordBytes);
}

DumpResult dumpNameTableText(SfntFont* font, const char* dumpPath)
{
    return listName(font, dumpPath, ExtIntNameTable, listRecordText);
}
