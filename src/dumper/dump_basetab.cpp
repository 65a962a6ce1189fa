// The 'BASE' listing: header, then each axis with its baseline tags and
// scripts, each script with its baseline values and extents.
#include "dumper/dump_basetab.h"

#include "dumper/dump_otl.h"
#include "sfnt/sfnt_diagnostics.h"
#include "sfnt/sfnt_table_holders.h"

// Decodes the whole table before the dump file is opened, so a missing table or a reader error
// returns without touching the file. A null font counts as a font without 'BASE'. The reader's
// status is handed back unchanged.
DumpResult dumpBASETable(SfntFont* font, const char* dumpPath)
{
    SfntTableEntry* entry = nullptr;
    if (!font || !SfntFindTable(font, SFNT_TAG('B', 'A', 'S', 'E'), &entry))
        return DUMP_NO_BASE;
    BaseTableHolder base;
    SfntResult status = fillBaseTable(entry->data, entry->length, base.out());
    if (status != 0)
        return status;
    DumpFile file;
    if (!file.open(dumpPath))
        return DUMP_ERR_OPEN;
    FILE* fp = file.stream();
    otlWriteBanner(fp, "* 'BASE' - Baseline Table         *", entry, 3);
    otlLine(fp, 3, "version:       %6.2f", dumpFixed(static_cast<int32_t>(base->Version)));
    otlLine(fp, 3, "Offset to horizontal Axis Table:   %6d", base->HorizAxisOffset);
    otlLine(fp, 3, "Offset to vertical Axis Table:     %6d", base->VertAxisOffset);
    otlBlank(fp, 2);
    // One row per axis, so that both run through the same loop. The axis pointers are addresses of
    // members inside the decoded table and are therefore never null; only the offset tells whether
    // the axis exists, and present has to be tested before axis is used.
    const struct {
        bool present;
        const BaseAxisTable* axis;
        const char* lines[2];   // title and underline when present
        const char* absent[2];  // and when not
    } axes[] = {
        {base->HorizAxisOffset != 0, &base->HorizAxis,
         {"List of Horizontal Axis Table ", "----------------------------- "},
         {"No Horizontal Axis Table found", "------------------------------ "}},
        {base->VertAxisOffset != 0, &base->VertAxis,
         {"List of Vertical Axis Table ", "--------------------------- "},
         {"No Vertical Axis Table found", "---------------------------- "}},
    };
    for (const auto& a : axes) {
        const char* const* lines = a.present ? a.lines : a.absent;
        otlLine(fp, 3, "%s", lines[0]);
        otlLine(fp, 3, "%s", lines[1]);
        if (a.present)
            dumpBaseAxisTable(a.axis, fp);
    }
    otlBlank(fp);
    // The result of closing the file is the result of the listing, so it must not be dropped.
    return file.close();
}

// Lists the baseline tags first and then descends into each script through dumpBaseScriptTable.
// The result is 0 on both ways out, so it carries no error.
int16_t dumpBaseAxisTable(const BaseAxisTable* axis, FILE* fp)
{
    const BaseAxisTable& a = otlRecord<BaseAxisTable>(axis);
    otlLine(fp, 3, "Offset to BaseTagList table %d ", a.BaseTagListOffset);
    otlLine(fp, 3, "Offset to BaseScriptList table %d ", a.BaseScriptListOffset);
    otlBlank(fp);
    // Room for four tag characters and the terminator. The buffer is reused for each tag, so a
    // text must be written out before the next one is converted.
    char tag[5];
    if (a.BaseTagListOffset != 0) {
        otlLine(fp, 3, "BaseTagCount %d", a.BaseTagCount);
        // The pointer test covers a count that comes without its array: the count line above is
        // still printed and the loop adds no rows.
        for (uint32_t i = 0; a.BaselineTags && i < a.BaseTagCount; ++i)
            otlLine(fp, 7, "Tag:  %s", otlTagText(a.BaselineTags[i], tag));
    } else {
        otlLine(fp, 3, "No BaseTagListTable found");
    }
    // The scripts are the last part of the axis, so nothing else is lost by leaving here. A
    // missing tag list, by contrast, only prints its line and lets the scripts follow.
    if (a.BaseScriptListOffset == 0) {
        otlLine(fp, 3, "No BaseScriptListTable found");
        return 0;
    }
    otlLine(fp, 3, "BaseScriptCount %d", a.BaseScriptCount);
    otlBlank(fp);
    for (uint32_t i = 0; a.BaseScriptRecords && i < a.BaseScriptCount; ++i) {
        const BaseScriptRecord& r = a.BaseScriptRecords[i];
        otlLine(fp, 7, "Tag:  %s  Offset: %d", otlTagText(r.BaseScriptTag, tag), r.BaseScriptOffset);
        otlBlank(fp);
        otlLine(fp, 11, "List of BaseScriptTable");
        otlLine(fp, 11, "-----------------------");
        dumpBaseScriptTable(&r.Script, fp);
    }
    return 0;
}

// Lists three independent parts in order: the baseline values, the default extents, and the
// language systems. The first two are guarded by their own offsets, so a script lacking one still
// lists the others.
int16_t dumpBaseScriptTable(const BaseScriptTable* script, FILE* fp)
{
    const BaseScriptTable& s = otlRecord<BaseScriptTable>(script);
    otlLine(fp, 11, "Offset to BaseValuesTable %d", s.BaseValuesOffset);
    if (s.BaseValuesOffset != 0) {
        otlLine(fp, 15, "Index Number of default baseline for this script %d", s.DefaultIndex);
        otlLine(fp, 15, "Number of BaseCoord tables defined %d", s.BaseCoordCount);
        // Each value prints its offset and then its body, which keeps the two together when a
        // script defines several.
        for (uint32_t i = 0; s.BaseCoords && i < s.BaseCoordCount; ++i) {
            otlLine(fp, 19, "offset to BaseCoord %d", s.BaseCoords[i].Offset);
            dumpBaseCoordFormatx(&s.BaseCoords[i], fp);
        }
    }
    otlLine(fp, 11, "Offset to Default MinMaxTable %d", s.DefaultMinMaxOffset);
    char tag[5];
    // DefaultMinMax is embedded in the script record and so can always be addressed; the offset
    // decides whether the font supplied it.
    if (s.DefaultMinMaxOffset != 0) {
        const BaseMinMaxTable& m = s.DefaultMinMax;
        otlLine(fp, 15, "Offset to BaseCoord table defining min ext value %d", m.MinCoord.Offset);
        dumpBaseCoordFormatx(&m.MinCoord, fp);
        otlLine(fp, 15, "Offset to BaseCoord table defining max ext value %d", m.MaxCoord.Offset);
        dumpBaseCoordFormatx(&m.MaxCoord, fp);
        otlLine(fp, 15, "Number of FeatMinMaxRecords %d", m.FeatMinMaxCount);
        for (uint32_t r = 0; m.FeatMinMaxRecords && r < m.FeatMinMaxCount; ++r) {
            const FeatMinMaxRecord& f = m.FeatMinMaxRecords[r];
            // One output line is built from two pieces and an explicit line end. The indent
            // argument is 0 because the tabs in the text do the indenting.
            otlPiece(fp, 0,
                     "\t\t\tFeatMinMaxRec # %d Tag %s Off to BaseCoordTable (min) %d Off to BaseCoordTable (max)",
                     static_cast<int>(r), otlTagText(f.FeatureTableTag, tag), f.MinCoord.Offset);
            otlPiece(fp, 0, " %d", f.MaxCoord.Offset);
            otlEndLine(fp);
            otlLine(fp, 0, "\t\t\t\tBaseCoordTable defining minimum extent value");
            dumpBaseCoordFormatx(&f.MinCoord, fp);
            otlLine(fp, 0, "\t\t\t\tBaseCoordTable defining maximum extent value");
            dumpBaseCoordFormatx(&f.MaxCoord, fp);
        }
    }
    otlLine(fp, 11, "Number of BaseLangSysRecords %d", s.BaseLangSysCount);
    otlBlank(fp);
    // Only the tag and the offset of a language system are listed here; its own extents are not
    // followed.
    for (uint32_t i = 0; s.BaseLangSysRecords && i < s.BaseLangSysCount; ++i) {
        const BaseLangSysRecord& r = s.BaseLangSysRecords[i];
        otlLine(fp, 13, "Tag:  %s  Offset to MinMaxTable: %d\n", otlTagText(r.BaseLangSysTag, tag), r.MinMaxOffset);
    }
    return 0;
}

// Shared by baseline values and by minimum and maximum extents. Formats 1 to 3 all carry the
// coordinate; format 2 adds a glyph and contour point, format 3 a device table offset.
int16_t dumpBaseCoordFormatx(const BaseCoordTable* coord, FILE* fp)
{
    const BaseCoordTable& c = otlRecord<BaseCoordTable>(coord);
    otlLine(fp, 0, "\t\t\t\t Format of this BaseCoord is %d", c.BaseCoordFormat);
    switch (c.BaseCoordFormat) {
    case 1:
        otlLine(fp, 0, "\t\t\t\t X/Y value is %d", c.Coordinate);
        break;
    case 2:
        otlLine(fp, 0, "\t\t\t\t X/Y value is %d", c.Coordinate);
        otlLine(fp, 0, "\t\t\t\t Reference Glyph ID is %d", c.ReferenceGlyph);
        otlLine(fp, 0, "\t\t\t\t Index of contour point on the reference glyph %d", c.BaseCoordPoint);
        break;
    case 3:
        otlLine(fp, 0, "\t\t\t\t X/Y value is %d", c.Coordinate);
        otlLine(fp, 0, "\t\t\t\t Offset to Device tagble for X or Y value is %d", c.DeviceTableOffset);
        break;
    default:
        // An unknown format is reported through the diagnostics and not in the dump, which already
        // holds the format number. The result is still 0, so the callers go on with the next
        // value.
        SfntDiagnostic("dumpBaseCoordFormatx: UNKNOWN FORMAT for BaseCoordFormat %d\n", c.BaseCoordFormat);
        break;
    }
    return 0;
}
