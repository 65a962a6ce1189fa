// The 'GDEF' listing: header, glyph class definition, attach list, ligature
// caret list and mark attachment class definition.
#include "dumper/dump_gdef.h"

#include "dumper/dump_otl.h"
#include "sfnt/sfnt_diagnostics.h"
#include "sfnt/sfnt_table_holders.h"

namespace {

// The offset from the table header decides whether the class definition is printed. Heading and
// end line are written in both cases, so the section shows up even when it is empty.
void dumpGlyphClassDef(FILE* fp, const GdefTable& gdef)
{
    otlLine(fp, 4, "*********** Dump of Glyph ClassDefinition Table ********************");
    otlBlank(fp);
    if (gdef.GlyphClassDefOffset != 0) {
        otlLine(fp, 8, "Pre-defined class values are:");
        otlBlank(fp);
        otlLine(fp, 8, "    1: Simple glyph");
        otlLine(fp, 8, "    2: Ligature glyph");
        otlLine(fp, 8, "    3: Mark glyph");
        otlLine(fp, 8, "    4: Component glyph");
        dumpClassDefinitionTableIndent(gdef.GlyphClassDefFormat, gdef.GlyphClassDef, fp, 8);
    } else {
        otlLine(fp, 8, "Offset is 0, No GlyphClassDefinition Table present");
    }
    otlLine(fp, 4, "(End dump of Glyph ClassDefinition Table)");
    otlBlank(fp, 2);
}

// AttachList is held inside the record by value, unlike LigCaretList, which is a pointer; the
// offset is therefore what tells that the list is absent.
void dumpAttachList(FILE* fp, const GdefTable& gdef)
{
    otlLine(fp, 4, "*********** Dump of AttachList ********************");
    otlBlank(fp);
    if (gdef.AttachListOffset != 0) {
        const AttachListTable& list = gdef.AttachList;
        otlLine(fp, 8, "Dump of the AttachListTable");
        otlLine(fp, 8, "---------------------------");
        otlLine(fp, 8, "Offset to CoverageTable: %d", list.CoverageOffset);
        otlLine(fp, 8, "GlyphCount:              %d", list.GlyphCount);
        otlLine(fp, 8, "Dump of Coverage Table follows:");
        dumpCoverageTable(list.Coverage, fp, 12);
        // Offsets are listed first and the tables after them in the same order, so the first
        // offset line belongs to the first table dump.
        for (uint32_t i = 0; i < list.GlyphCount; ++i)
            otlLine(fp, 8, "Offset to AttachPointTable:              %d", otlAt(list.AttachPointOffsets, i));
        for (uint32_t i = 0; list.AttachPoints && i < list.GlyphCount; ++i)
            dumpAttachPointTable(&list.AttachPoints[i], fp, 8);
    } else {
        otlLine(fp, 8, "Offset is 0, No AttachList present");
    }
    otlLine(fp, 4, "(End dump of AttachList) ");
    otlBlank(fp, 3);
}

void dumpLigCaretList(FILE* fp, const GdefTable& gdef)
{
    otlLine(fp, 4, "*********** Dump of LigatureCaretList ********************");
    otlBlank(fp);
    // The pointer is tested as well as the offset because the list is dereferenced below; a null
    // pointer with a non-zero offset gives the same text.
    if (gdef.LigCaretListOffset == 0 || !gdef.LigCaretList) {
        otlLine(fp, 8, "Offset is 0, No LigCaretList present");
    } else {
        const LigCaretListTable& list = *gdef.LigCaretList;
        otlLine(fp, 8, "LigGlyphCount is %d", list.LigGlyphCount);
        otlBlank(fp);
        if (list.LigGlyphCount != 0) {
            dumpCoverageTable8(list.Coverage, fp);
            otlBlank(fp);
            for (uint32_t g = 0; list.LigGlyphs && g < list.LigGlyphCount; ++g) {
                const LigGlyphTable& glyph = list.LigGlyphs[g];
                otlLine(fp, 8, "Dump of LigatureGlyph %d ", static_cast<int>(g));
                otlLine(fp, 8, "-------------------------");
                otlLine(fp, 8, "CaretCount %d ", glyph.CaretCount);
                for (uint32_t c = 0; glyph.CaretValues && c < glyph.CaretCount; ++c) {
                    const CaretValueTable& caret = glyph.CaretValues[c];
                    otlLine(fp, 12, "Dump of CaretValueTable #%d at offset %d", static_cast<int>(c),
                            otlAt(glyph.CaretValueOffsets, c));
                    otlLine(fp, 12, "Format of CaretValueTable is %d", caret.CaretValueFormat);
                    // The format says which fields hold data: a coordinate, a contour point index,
                    // or a coordinate with a device table to adjust it.
                    switch (caret.CaretValueFormat) {
                    case 1: otlLine(fp, 12, "Coordinate: %d", caret.Coordinate); break;
                    case 2: otlLine(fp, 12, "CaretValuePoint: %d", caret.CaretValuePoint); break;
                    case 3:
                        otlLine(fp, 12, "Coordinate: %d", caret.Coordinate);
                        otlLine(fp, 12, "DeviceTableOff: %d", caret.DeviceOffset);
                        dumpDeviceTable(&caret.Device, fp, 20);
                        break;
                    default:
                        // The message goes to the diagnostics and not to the listing; the loop
                        // then goes on with the next caret.
                        SfntDiagnostic("unknown caret value format: %d\n", caret.CaretValueFormat);
                        break;
                    }
                }
                otlBlank(fp);
            }
        }
    }
    otlLine(fp, 4, "(End dump LigatureCaretList)");
    otlBlank(fp, 3);
}

// Takes the same route as the glyph class section, through dumpClassDefinitionTableIndent with its
// own format and data, but prints no legend of class values, since mark attachment classes are
// defined by the font.
void dumpMarkAttachClassDef(FILE* fp, const GdefTable& gdef)
{
    otlLine(fp, 4, "*********** Dump of MarkAttachmentClassDef ********************");
    otlBlank(fp);
    if (gdef.MarkAttachClassDefOffset != 0)
        dumpClassDefinitionTableIndent(gdef.MarkAttachClassDefFormat, gdef.MarkAttachClassDef, fp, 8);
    else
        otlLine(fp, 8, "Offset is 0, No MarkAttachClassDefinition table present.");
    otlLine(fp, 4, "(End dump MarkAttachmentClassDef)");
    otlBlank(fp);
}

} // namespace

DumpResult dumpGDEFTable(SfntFont* font, const char* dumpPath)
{
    // The file is opened before the table is looked up, unlike in dumpListTable, so a font without
    // this table still gets a line in the listing, and the caller gets the result of close instead
    // of a missing-table code.
    DumpFile file;
    if (!file.open(dumpPath))
        return DUMP_ERR_OPEN;
    // The stream stays owned by file and must not be used once file.close() has run.
    FILE* fp = file.stream();
    SfntTableEntry* entry = nullptr;
    if (!font || !SfntFindTable(font, SFNT_TAG('G', 'D', 'E', 'F'), &entry)) {
        otlLine(fp, 4, "NO GDEF TABLE PRESENT");
        return file.close();
    }
    GdefTableHolder gdef;
    SfntResult status = fillGdefTable(entry->data, entry->length, gdef.out());
    if (status != 0) {
        // The result of close is dropped so that the caller receives the decoder's code. At this
        // point the file has been opened but no line has been written to it.
        file.close();
        return status;
    }
    otlWriteBanner(fp, "*  'GDEF' - Glyph Definition Table   *", entry);
    otlLine(fp, 4, "Version %x ", gdef->Version);
    otlLine(fp, 4, "Offset to class definition table for glyphs: %d ", gdef->GlyphClassDefOffset);
    otlLine(fp, 4, "Offset to list of glyphs with attachment: %d ", gdef->AttachListOffset);
    otlLine(fp, 4, "Offset to list of positioning points for ligature carets: %d ", gdef->LigCaretListOffset);
    otlLine(fp, 4, "Offset to class definition table for mark attachments: %d ", gdef->MarkAttachClassDefOffset);
    otlBlank(fp);
    dumpGlyphClassDef(fp, *gdef);
    dumpAttachList(fp, *gdef);
    dumpLigCaretList(fp, *gdef);
    dumpMarkAttachClassDef(fp, *gdef);
    return file.close();
}

// Prints one entry of the attach list. Index lines stand 4 columns deeper than the rest: called
// with indent 8, they are written with indent 12. A null PointIndex leaves just the heading and
// the count, and the result is 0 in every case.
int16_t dumpAttachPointTable(const AttachPointTable* point, FILE* fp, int indent)
{
    const AttachPointTable& p = otlRecord<AttachPointTable>(point);
    otlLine(fp, indent, "Dump of AttachPointTable");
    otlLine(fp, indent, "------------------------");
    otlLine(fp, indent, "PointCount %d", p.PointCount);
    for (uint32_t k = 0; p.PointIndex && k < p.PointCount; ++k)
        otlLine(fp, indent + 4, "PointIndex[%d]: %d ", static_cast<int>(k), p.PointIndex[k]);
    return 0;
}
