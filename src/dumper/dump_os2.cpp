/*
 * Lists the 'OS/2' and 'post' tables field by field. The 'OS/2' listing passes a decoder, a free
 * function and a printer to the common driver. The 'post' listing runs its own sequence, because
 * it also needs the 'cmap' table to show which character codes lead to each glyph. It loads 'cmap'
 * first, then the 'post' header, and only then opens the output; for format 2.0 it goes on to a
 * row per glyph with its codes and name. The decoded 'cmap' must stay alive until those rows are
 * written.
 */
#include "dumper/dump_os2.h"

#include "dumper/dump_cmap.h"
#include "sfnt/sfnt_records.h"
#include "sfnt/sfnt_cursor.h"
#include "sfnt/sfnt_os2.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// The lambda only prints; finding, decoding and releasing the table are left to dumpListTable.
DumpResult dumpOS2Table(SfntFont* font, const char* dumpPath)
{
    return dumpListTable(
        font, dumpPath, SFNT_TAG('O', 'S', '/', '2'), DUMP_NO_OS2, SfntExtIntOs2, SfntFreeOs2, true,
        [](DumpFile& out, const SfntTableEntry& entry, const SfntOs2& os2) {
            out.banner("   * 'OS/2' - OS/2 and Windows specific metrix *");
            out.offsetLength(&entry);
            const SfntPanose& p = os2.panose;
            out.linef("   Version:            %6d", int(os2.version));
            out.linef("   AvgCharWidth:       %6d", int(os2.xAvgCharWidth));
            out.linef("   WeightClass:        %6d", int(os2.usWeightClass));
            out.linef("   WidthClass:         %6d", int(os2.usWidthClass));
            // Shown as a signed 16-bit number, so a value with the top bit set prints negative:
            // 0x8000 gives -32768.
            out.linef("   FsType:             %6d", int(static_cast<int16_t>(os2.fsType)));
            out.linef("   SubscriptXSize:     %6d", int(os2.ySubscriptXSize));
            out.linef("   SubscriptYSize:     %6d", int(os2.ySubscriptYSize));
            out.linef("   SubscriptXOffset:   %6d", int(os2.ySubscriptXOffset));
            out.linef("   SubscriptYOffset:   %6d", int(os2.ySubscriptYOffset));
            out.linef("   SuperscriptXSize:   %6d", int(os2.ySuperscriptXSize));
            out.linef("   SuperscriptYSize:   %6d", int(os2.ySuperscriptYSize));
            out.linef("   SuperscriptXOffset: %6d", int(os2.ySuperscriptXOffset));
            out.linef("   SuperscriptYOffset: %6d", int(os2.ySuperscriptYOffset));
            out.linef("   StrikeOutSize:      %6d", int(os2.yStrikeoutSize));
            out.linef("   StrikeOutPosition:  %6d", int(os2.yStrikeoutPosition));
            // Going through int keeps the sign, so a negative class prints as eight hex digits: -1
            // gives ffffffff.
            out.linef("   FamilyClass [hex]:  %6x", static_cast<unsigned>(static_cast<int>(os2.sFamilyClass)));
            // The PANOSE digits are shown as signed bytes, so 0xFF prints as -1.
            out.linef("   PANOSE.bFamilyType: %6d", int(static_cast<int8_t>(p.bFamilyType)));
            out.linef("   PANOSE.bSerifStyle: %6d", int(static_cast<int8_t>(p.bSerifStyle)));
            out.linef("   PANOSE.bWeight:     %6d", int(static_cast<int8_t>(p.bWeight)));
            out.linef("   PANOSE.bProportion: %6d", int(static_cast<int8_t>(p.bProportion)));
            out.linef("   PANOSE.bContrast:   %6d", int(static_cast<int8_t>(p.bContrast)));
            out.linef("   PANOSE.bStrokeVariation:%2d", int(static_cast<int8_t>(p.bStrokeVariation)));
            out.linef("   PANOSE.bArmStyle:   %6d", int(static_cast<int8_t>(p.bArmStyle)));
            out.linef("   PANOSE.bLetterform: %6d", int(static_cast<int8_t>(p.bLetterform)));
            out.linef("   PANOSE.bMidline:    %6d", int(static_cast<int8_t>(p.bMidline)));
            out.linef("   PANOSE.bXHeight:    %6d", int(static_cast<int8_t>(p.bXHeight)));
            out.linef("   UnicodeRange[0]:    %8.8X", static_cast<unsigned>(os2.ulUnicodeRange1));
            out.linef("   UnicodeRange[1]:    %8.8X", static_cast<unsigned>(os2.ulUnicodeRange2));
            out.linef("   UnicodeRange[2]:    %8.8X", static_cast<unsigned>(os2.ulUnicodeRange3));
            out.linef("   UnicodeRange[3]:    %8.8X", static_cast<unsigned>(os2.ulUnicodeRange4));
            // The vendor tag is four characters with no terminator guaranteed, so the length is
            // capped at 4 and a shorter, zero-padded tag ends at its first zero.
            const std::string vendor(os2.achVendID, strnlen(os2.achVendID, 4));
            out.linef("   VendorID:               %s", vendor.c_str());
            out.linef("   fsSelection:        %6d", int(os2.fsSelection));
            out.linef("   FirstCharIndex:     %6d", int(os2.usFirstCharIndex));
            out.linef("   LastCharIndex:      %6d", int(os2.usLastCharIndex));
            out.linef("   TypoAscender:       %6d", int(os2.sTypoAscender));
            out.linef("   TypoDescender:      %6d", int(os2.sTypoDescender));
            out.linef("   TypoLineGap:        %6d", int(os2.sTypoLineGap));
            out.linef("   WinAscent:          %6d", int(os2.usWinAscent));
            out.linef("   WinDescent:         %6d", int(os2.usWinDescent));
            // Fields are printed only for the versions named here: version 0 ends with WinDescent,
            // version 1 adds the code page ranges, and version 2 adds the heights and character
            // fields too.
            if (os2.version >= 1 && os2.version <= 4) {
                out.linef("   CodePageRange[0]:   %8.8X", static_cast<unsigned>(os2.ulCodePageRange1));
                out.linef("   CodePageRange[1]:   %8.8X", static_cast<unsigned>(os2.ulCodePageRange2));
            }
            if (os2.version >= 2 && os2.version <= 4) {
                out.linef("   xHeight:            %6d", int(os2.sxHeight));
                out.linef("   CapHeight:          %6d", int(os2.sCapHeight));
                out.linef("   DefaultChar:        %6d", int(os2.usDefaultChar));
                out.linef("   BreakChar:          %6d", int(os2.usBreakChar));
                out.linef("   MaxContext:         %6d", int(os2.usMaxContext));
            }
            out.blank();
        });
}

DumpResult ExtIntPostHeader(const uint8_t* bytes, uint32_t length, PostHeader** header)
{
    // The size is tested before anything is allocated, so on a short table *header keeps its old
    // value. The reads below add up to exactly 32 bytes (4 + 4 + 2 + 2 + 5 * 4) and need no checks
    // of their own.
    SfntCursor c(bytes, length);
    if (!c.has(32))
        return DUMP_ERR_BAD_DATA;
    *header = static_cast<PostHeader*>(SfntCalloc(sizeof(PostHeader)));
    if (!*header)
        return DUMP_ERR_MEMORY;
    PostHeader* h = *header;
    h->formatType = c.s32();
    h->italicAngle = c.s32();
    h->underlinePosition = c.s16();
    h->underlineThickness = c.s16();
    h->isFixedPitch = c.u32();
    h->minMemType42 = c.u32();
    h->maxMemType42 = c.u32();
    h->minMemType1 = c.u32();
    h->maxMemType1 = c.u32();
    return DUMP_OK;
}

void freePostHeader(PostHeader** header)
{
    // The header owns no further memory, so one free is enough. Clearing the pointer makes a
    // second call do nothing.
    if (!header || !*header)
        return;
    std::free(*header);
    *header = nullptr;
}

namespace {

// The glyph table of a version 2.0 'post'. Indices and names missing from a
// short table are not read: glyphs without an index are left out, a name
// number beyond the names present prints no name.
void listPostGlyphs(DumpFile& out, const SfntTableEntry* entry, const SfntCmapRaw* cmap,
                    const SfntCmapRawSubtable* format0, bool hasFormat4)
{
    out.line("   GlyphInd QuickDraw   KGL    PSInd    PSName ");
    out.line("   --------------------------------------------");
    SfntCursor c(entry->data, entry->length);
    // The glyph count follows the 32-byte header, which puts the index array at 34 and the names
    // right after it.
    c.seek(32);
    const uint16_t numberOfGlyphs = c.u16();
    if (!c.ok())
        return;
    // Counts the whole 16-bit indices that are really there. If the table claims 300 glyphs but
    // only 100 bytes follow, 50 rows are listed.
    const uint32_t present = static_cast<uint32_t>(c.remaining() / 2);
    const uint32_t count = numberOfGlyphs < present ? numberOfGlyphs : present;
    // Covers exactly count indices, so the u16 read in each row stays inside the table.
    SfntCursor indices = c.at(34, uint64_t(count) * 2);
    // Start of every name, found once.
    SfntCursor names = c.at(34 + uint64_t(numberOfGlyphs) * 2);
    std::vector<uint64_t> nameStarts;
    // Each name is a length byte followed by that many characters. The start is stored before the
    // skip, so a name cut off by the table's end still gets a number and prints the characters
    // present. An empty name takes a number too.
    while (names.ok() && names.remaining() > 0) {
        nameStarts.push_back(names.pos());
        const uint8_t len = names.u8();
        if (!names.skip(len))
            break;
    }
    const uint8_t* glyphIds = format0 ? static_cast<const uint8_t*>(format0->body) : nullptr;
    for (uint32_t g = 0; g < count; ++g) {
        int quickDraw = -1;
        // Searches the byte-sized glyph array for the lowest code that leads to this glyph. The
        // column shows -1 when there is none, which includes all glyphs above 255.
        for (int code = 0; glyphIds && code < 256; ++code) {
            if (glyphIds[code] == g) {
                quickDraw = code;
                break;
            }
        }
        // ffff is shown for glyph 0 and for fonts without a format 4 subtable, where no search is
        // made.
        uint16_t unicode = 0xFFFF;
        if (hasFormat4 && g != 0)
            unicode = cmapGlyphToCode4(cmap, static_cast<uint16_t>(g));
        // Must be read exactly once per glyph, since the cursor moves in step with g; a row
        // skipped before this line would shift all later indices.
        const uint16_t nameIndex = indices.u16();
        // Indices 0 to 257 refer to the standard Macintosh glyph names, which are not stored in
        // the table, so only the number is printed.
        if (nameIndex <= 257) {
            out.linef(" %6d    %6d    %6x  %6d  ", static_cast<int>(g), quickDraw, unsigned(unicode), int(nameIndex));
            continue;
        }
        out.piecef(" %6d    %6d    %6x  %6d     ", static_cast<int>(g), quickDraw, unsigned(unicode), int(nameIndex));
        // Stored names are numbered from 258, so index 260 is entry 2, the third stored name.
        const uint32_t number = nameIndex - 258u;
        if (number < nameStarts.size()) {
            // Built from the same offset as the cursor that collected nameStarts, so the saved
            // positions fit it.
            SfntCursor name = c.at(34 + uint64_t(numberOfGlyphs) * 2);
            name.seek(nameStarts[number]);
            const uint8_t len = name.u8();
            std::string text;
            for (uint8_t k = 0; k < len && name.has(1); ++k)
                text.push_back(static_cast<char>(name.u8()));
            out.piece(text.c_str());
        }
        out.endLine();
    }
}

} // namespace

DumpResult dumpPostTable(SfntFont* font, const char* dumpPath)
{
    // A font without 'cmap' is refused even if its 'post' table is fine, and that code is returned
    // before 'post' is looked for.
    const SfntTableEntry* cmapEntry = dumpFindTable(font, SFNT_TAG('c', 'm', 'a', 'p'));
    if (!cmapEntry)
        return DUMP_NO_CMAP;
    SfntCmapRawHolder raw;
    DumpResult rc = ExtIntCmapTable(cmapEntry->data, cmapEntry->length, raw.out());
    if (rc != DUMP_OK)
        return rc;
    const SfntCmapRaw* cmap = raw.get();
    const SfntCmapRawSubtable* format0 = nullptr;
    bool hasFormat4 = false;
    for (uint16_t i = 0; i < cmap->numTables; ++i) {
        // The last format 0 subtable with a body wins. The pointer leads into the record held by
        // raw, so raw has to outlive the listing.
        if (cmap->records[i].format == 0 && cmap->records[i].body)
            format0 = &cmap->records[i];
        if (cmap->records[i].format == 4)
            hasFormat4 = true;
    }
    const SfntTableEntry* entry = dumpFindTable(font, SFNT_TAG('p', 'o', 's', 't'));
    if (!entry)
        return DUMP_NO_POST;
    SfntRecord<PostHeader, freePostHeader> header;
    rc = ExtIntPostHeader(entry->data, entry->length, header.out());
    if (rc != DUMP_OK)
        return rc;
    DumpFile out;
    if (!out.open(dumpPath))
        return DUMP_ERR_OPEN;
    out.banner("   **** 'post' - PostScript information ***");
    out.offsetLength(entry);
    out.linef("   FormatType:         %10.4f", dumpFixed(header->formatType));
    out.linef("   ItalicAngle:        %10.4f", dumpFixed(header->italicAngle));
    out.linef("   underlinePosition:  %10d", int(header->underlinePosition));
    out.linef("   underlineThickness: %10d", int(header->underlineThickness));
    // The unsigned fields are printed as signed, so values from 0x80000000 up appear negative.
    out.linef("   isFixedPitch:       %10d", static_cast<int32_t>(header->isFixedPitch));
    out.linef("   minMemType42:       %10d", static_cast<int32_t>(header->minMemType42));
    out.linef("   maxMemType42:       %10d", static_cast<int32_t>(header->maxMemType42));
    out.linef("   minMemType1:        %10d", static_cast<int32_t>(header->minMemType1));
    out.linef("   maxMemType1:        %10d", static_cast<int32_t>(header->maxMemType1));
    out.blank();
    // The format is a 16.16 fixed-point number, so 0x00020000 is 2.0. Formats 1.0 and 3.0 carry no
    // names of their own and end after the header; others, such as 2.5, get a notice instead of
    // rows.
    if (header->formatType == 0x00020000) {
        listPostGlyphs(out, entry, cmap, format0, hasFormat4);
    } else if (header->formatType != 0x00010000 && header->formatType != 0x00030000) {
        out.linef("   Format %10.4f not implemented yet !", dumpFixed(header->formatType));
    }
    out.blank();
    return out.close();
}
