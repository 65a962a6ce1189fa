// The 'BASE' table: read form, editable record, alignment of baseline values
// to an axis's tag list, nested-array accessors and the writer over the
// offset buffer.
#include "sfnt/sfnt_basetab.h"
#include "sfnt/sfnt_layout_internal.h"
#include "sfnt/sfnt_layoutlists.h"
#include "sfnt/sfnt_offsetbuffer.h"
#include "sfnt/sfnt_diagnostics.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

using namespace sfntlayout;

// ---------------------------------------------------------------------------
// Read form

namespace {

// Fills coord from a cursor already placed at the coordinate. offset is the raw field value and is
// stored first, because 0 means "no coordinate": the function then returns before reading, and
// coordFromRead later turns Offset 0 into record format 0.
void fillBaseCoordFormatx(SfntCursor c, uint16_t offset, BaseCoordTable* coord)
{
    coord->Offset = offset;
    if (!offset)
        return;
    // This copy stays at the start of the coordinate while c reads on, since DeviceTableOffset is
    // relative to the start of the coordinate and not to the field that holds it.
    SfntCursor base = c;
    coord->BaseCoordFormat = c.u16();
    switch (coord->BaseCoordFormat) {
    case 1:
        coord->Coordinate = c.s16();
        break;
    case 2:
        coord->Coordinate = c.s16();
        coord->ReferenceGlyph = c.u16();
        coord->BaseCoordPoint = c.u16();
        break;
    case 3:
        coord->Coordinate = c.s16();
        coord->DeviceTableOffset = c.u16();
        if (coord->DeviceTableOffset)
            fillDeviceTable(base.at(coord->DeviceTableOffset), &coord->Device);
        break;
    default:
        // Keeps the format but no values: writing it back is refused.
        SfntDiagnostic("fillBaseCoordFormatx: UNKNOWN FORMAT for BaseCoordFormat %d\n", coord->BaseCoordFormat);
        return;
    }
    // A coordinate cut short by the end of the data is marked with format 0, so that half-read
    // values are not taken for a real coordinate. Offset keeps its value, so the format is what
    // tells the two cases apart.
    if (!c.ok())
        coord->BaseCoordFormat = 0;
}

// Reads one extent table: the minimum and maximum coordinate, then the feature records. mm must be
// zeroed beforehand, because on a short header the function returns without writing anything, and
// the zeros then mean "no extents".
void fillMinMax(SfntCursor c, BaseMinMaxTable* mm)
{
    SfntCursor base = c;
    uint16_t minOffset = c.u16();
    uint16_t maxOffset = c.u16();
    uint16_t n = c.u16();
    if (!c.ok())
        return;
    fillBaseCoordFormatx(base.at(minOffset), minOffset, &mm->MinCoord);
    fillBaseCoordFormatx(base.at(maxOffset), maxOffset, &mm->MaxCoord);
    // A feature record takes 8 bytes: a 4-byte tag and two 2-byte offsets. The count kept is the
    // one fitCount gives back for that size, which need not be the count written in the table.
    n = fitCount(c, n, 8);
    if (n == 0 || !(mm->FeatMinMaxRecords = allocArray<FeatMinMaxRecord>(c, n)))
        return;
    // The count is set only once the array exists. The conversion in axisFromRead walks
    // FeatMinMaxRecords by this count alone, without testing the pointer.
    mm->FeatMinMaxCount = n;
    for (uint16_t i = 0; i < n; ++i) {
        // The record is read in file order through c, while both coordinates are reached through
        // base. Following an offset therefore does not disturb the position of the next record.
        FeatMinMaxRecord& r = mm->FeatMinMaxRecords[i];
        r.FeatureTableTag = c.u32();
        uint16_t lo = c.u16(), hi = c.u16();
        fillBaseCoordFormatx(base.at(lo), lo, &r.MinCoord);
        fillBaseCoordFormatx(base.at(hi), hi, &r.MaxCoord);
    }
}

// Reads one script in three parts: the language system records, the baseline values and the
// default extents. The last two are optional and are skipped when their offset is 0.
void fillBaseScriptTable(SfntCursor c, BaseScriptTable* s)
{
    SfntCursor base = c;
    s->BaseValuesOffset = c.u16();
    s->DefaultMinMaxOffset = c.u16();
    uint16_t n = c.u16();
    if (!c.ok()) {
        // With a short header neither offset can be relied on. Clearing both makes axisFromRead
        // see a script without baseline values or default extents, since it tests these fields and
        // not only the counts.
        s->BaseValuesOffset = s->DefaultMinMaxOffset = 0;
        return;
    }
    n = fitCount(c, n, 6);
    if (n && (s->BaseLangSysRecords = allocArray<BaseLangSysRecord>(c, n))) {
        s->BaseLangSysCount = n;
        // The records lie next to each other, so this loop reads them in one run. The extent
        // tables they point to are filled by a second loop once all offsets are known.
        for (uint16_t i = 0; i < n; ++i) {
            s->BaseLangSysRecords[i].BaseLangSysTag = c.u32();
            s->BaseLangSysRecords[i].MinMaxOffset = c.u16();
        }
        // The extents of each language system are read too, so that they
        // survive a round trip through the record.
        for (uint16_t i = 0; i < n; ++i)
            if (s->BaseLangSysRecords[i].MinMaxOffset)
                fillMinMax(base.at(s->BaseLangSysRecords[i].MinMaxOffset), &s->BaseLangSysRecords[i].MinMax);
    }
    if (s->BaseValuesOffset) {
        // Coordinate offsets count from the start of the base values table, so values stays there
        // while v moves through the default index, the count and the offset array.
        SfntCursor values = base.at(s->BaseValuesOffset);
        SfntCursor v = values;
        s->DefaultIndex = v.u16();
        uint16_t count = v.u16();
        if (!v.ok())
            count = 0;
        count = fitCount(v, count, 2);
        if (count && (s->BaseCoords = allocArray<BaseCoordTable>(c, count))) {
            s->BaseCoordCount = count;
            // The offsets are collected in a temporary array before any coordinate is read. If
            // that array cannot be allocated, v is still advanced but the coordinates stay zeroed,
            // which reads as "no coordinate" for every index.
            uint16_t* offsets = allocArray<uint16_t>(c, count);
            for (uint16_t i = 0; i < count; ++i) {
                uint16_t off = v.u16();
                if (offsets)
                    offsets[i] = off;
            }
            for (uint16_t i = 0; offsets && i < count; ++i) {
                // A zero offset is reported but keeps its place in the array. Values are matched
                // to baseline tags by index, so dropping one would shift the tags of those after
                // it.
                if (!offsets[i])
                    SfntDiagnostic("fillBaseScriptTable: missing baseline value at index %u (i.e. offset is 0)\n", i);
                fillBaseCoordFormatx(values.at(offsets[i]), offsets[i], &s->BaseCoords[i]);
            }
            std::free(offsets);
        }
    }
    if (s->DefaultMinMaxOffset)
        fillMinMax(base.at(s->DefaultMinMaxOffset), &s->DefaultMinMax);
}

// Reads one axis: the baseline tag list, then the scripts. The tags are stored once per axis, and
// the scripts refer to them by position; tagAt resolves those positions when the record is built.
void fillBaseAxisTable(SfntCursor c, BaseAxisTable* axis)
{
    SfntCursor base = c;
    axis->BaseTagListOffset = c.u16();
    axis->BaseScriptListOffset = c.u16();
    if (!c.ok()) {
        axis->BaseTagListOffset = axis->BaseScriptListOffset = 0;
        return;
    }
    if (axis->BaseTagListOffset) {
        SfntCursor t = base.at(axis->BaseTagListOffset);
        uint16_t n = fitCount(t, t.u16(), 4);
        if (n && (axis->BaselineTags = allocArray<uint32_t>(c, n))) {
            axis->BaseTagCount = n;
            for (uint16_t i = 0; i < n; ++i)
                axis->BaselineTags[i] = t.u32();
        }
    }
    if (axis->BaseScriptListOffset) {
        SfntCursor list = base.at(axis->BaseScriptListOffset);
        SfntCursor l = list;
        uint16_t n = fitCount(l, l.u16(), 6);
        if (n && (axis->BaseScriptRecords = allocArray<BaseScriptRecord>(c, n))) {
            axis->BaseScriptCount = n;
            // All script records are read before any script body, so l runs straight through the
            // 6-byte records while the bodies are reached from list, the start of the script list.
            for (uint16_t i = 0; i < n; ++i) {
                axis->BaseScriptRecords[i].BaseScriptTag = l.u32();
                axis->BaseScriptRecords[i].BaseScriptOffset = l.u16();
            }
            for (uint16_t i = 0; i < n; ++i)
                fillBaseScriptTable(list.at(axis->BaseScriptRecords[i].BaseScriptOffset),
                                    &axis->BaseScriptRecords[i].Script);
        }
    }
}

// Releases the device table without looking at BaseCoordFormat, because the reader can reset the
// format to 0 and the format is therefore no guide to what was allocated.
void freeCoordTable(BaseCoordTable& c)
{
    SfntFreeDeviceTable(&c.Device);
}

void freeMinMaxTable(BaseMinMaxTable& mm)
{
    freeCoordTable(mm.MinCoord);
    freeCoordTable(mm.MaxCoord);
    for (uint16_t i = 0; mm.FeatMinMaxRecords && i < mm.FeatMinMaxCount; ++i) {
        freeCoordTable(mm.FeatMinMaxRecords[i].MinCoord);
        freeCoordTable(mm.FeatMinMaxRecords[i].MaxCoord);
    }
    freeAndNull(mm.FeatMinMaxRecords);
}

// Releases what the axis points to but leaves its pointers and counts as they were. It suits only
// a caller that discards the axis at once, as freeBaseTable does by freeing the enclosing table.
void freeAxisTable(BaseAxisTable& axis)
{
    std::free(axis.BaselineTags);
    for (uint16_t i = 0; axis.BaseScriptRecords && i < axis.BaseScriptCount; ++i) {
        BaseScriptTable& s = axis.BaseScriptRecords[i].Script;
        for (uint16_t j = 0; s.BaseCoords && j < s.BaseCoordCount; ++j)
            freeCoordTable(s.BaseCoords[j]);
        std::free(s.BaseCoords);
        freeMinMaxTable(s.DefaultMinMax);
        for (uint16_t j = 0; s.BaseLangSysRecords && j < s.BaseLangSysCount; ++j)
            freeMinMaxTable(s.BaseLangSysRecords[j].MinMax);
        std::free(s.BaseLangSysRecords);
    }
    std::free(axis.BaseScriptRecords);
}

} // namespace

// Builds the read form, which mirrors the file with its offsets. The table comes zero-filled from
// zebmalloc, and the fill functions rely on that: whatever they skip counts as absent. The caller
// releases it with freeBaseTable.
SfntResult fillBaseTable(const uint8_t* bytes, uint32_t length, BaseTable** base)
{
    if (!base)
        return SFNT_ERR_BAD_DATA;
    *base = static_cast<BaseTable*>(zebmalloc(sizeof(BaseTable)));
    BaseTable* b = *base;
    if (!b)
        return SFNT_ERR_MEMORY;
    // One budget is shared by every cursor derived from c, so it covers the whole read and not one
    // subtable at a time.
    SfntReadBudget budget = layoutReadBudget(length);
    // Null bytes are treated as a table of length 0, which then takes the short-header path below.
    SfntCursor c(bytes, bytes ? length : 0, &budget);
    b->Version = c.u32();
    b->HorizAxisOffset = c.u16();
    b->VertAxisOffset = c.u16();
    if (!c.ok()) {
        // A table too short for its 8-byte header is not an error here: the result is a table with
        // two empty axes and SFNT_OK.
        b->HorizAxisOffset = b->VertAxisOffset = 0;
        return SFNT_OK;
    }
    if (b->HorizAxisOffset)
        fillBaseAxisTable(c.at(b->HorizAxisOffset), &b->HorizAxis);
    if (b->VertAxisOffset)
        fillBaseAxisTable(c.at(b->VertAxisOffset), &b->VertAxis);
    return SFNT_OK;
}

void freeBaseTable(BaseTable** base)
{
    if (!base || !*base)
        return;
    freeAxisTable((*base)->HorizAxis);
    freeAxisTable((*base)->VertAxis);
    std::free(*base);
    *base = nullptr;
}

// ---------------------------------------------------------------------------
// Record

namespace {

// Releases the items and resets the count with the pointer, so the coordinate is left in the same
// state as one that never had items and can be released again without harm.
void freeCoord(SfntBaseCoord& c)
{
    freeAndNull(c.Items);
    c.ItemCount = 0;
}

void freeValue(SfntBaseValue& v)
{
    freeCoord(v.Coord);
}

void freeMinMax(SfntBaseMinMax& m)
{
    freeCoord(m.Min);
    freeCoord(m.Max);
}

// Works from the inside out: the coordinates own their item arrays, so they must be released
// before the array that contains them. The tests on the array pointers let a partly built script
// through.
void freeScript(SfntBaseScript& s)
{
    for (uint16_t i = 0; s.BaseValues && i < s.BaseValueCount; ++i)
        freeValue(s.BaseValues[i]);
    freeAndNull(s.BaseValues);
    s.BaseValueCount = 0;
    for (uint16_t i = 0; s.MinMax && i < s.MinMaxCount; ++i)
        freeMinMax(s.MinMax[i]);
    freeAndNull(s.MinMax);
    s.MinMaxCount = 0;
}

void freeAxis(SfntBaseAxis& axis)
{
    for (uint16_t i = 0; axis.Scripts && i < axis.ScriptCount; ++i)
        freeScript(axis.Scripts[i]);
    freeAndNull(axis.Scripts);
    axis.ScriptCount = 0;
}

// A read coordinate as a record coordinate; the device table of format 3
// becomes the coordinate's items, one per ppem size.
SfntResult coordFromRead(const BaseCoordTable& in, SfntBaseCoord& out)
{
    // Format 0 in the record means that no coordinate exists. It comes either from a zero offset
    // or from a coordinate the reader found cut short.
    out.BaseCoordFormat = in.Offset ? in.BaseCoordFormat : 0;
    out.Coordinate = in.Coordinate;
    if (in.BaseCoordFormat == 2) {
        out.ReferenceGlyph = in.ReferenceGlyph;
        out.BaseCoordPoint = in.BaseCoordPoint;
    }
    if (in.BaseCoordFormat != 3 || !in.DeviceTableOffset)
        return SFNT_OK;
    DeviceDeltaList deltas{};
    SfntResult r = DeviceDeltaListAlloc(&in.Device, &deltas);
    // Only running out of memory is passed on. With any other failure, or with no deltas, the
    // coordinate is kept as format 3 without items, and the writer then gives it the neutral
    // device table.
    if (r != SFNT_OK || deltas.Count == 0) {
        DeviceDeltaListFree(&deltas);
        return r == SFNT_ERR_MEMORY ? r : SfntResult(SFNT_OK);
    }
    out.Items = allocDerivedArray<uint32_t>(deltas.Count);
    if (!out.Items) {
        DeviceDeltaListFree(&deltas);
        return SFNT_ERR_MEMORY;
    }
    // The size goes in the upper half and the delta in the lower. The cast to uint16_t keeps the
    // sign bits of a negative delta out of the size: size 12 with delta -1 gives 0x000CFFFF.
    for (uint16_t i = 0; i < deltas.Count; ++i)
        out.Items[i] = (uint32_t(deltas.Rows[i].PpemSize) << 16) | uint16_t(int16_t(deltas.Rows[i].Delta));
    out.ItemCount = deltas.Count;
    DeviceDeltaListFree(&deltas);
    return SFNT_OK;
}

// Turns a position in the axis's tag list into its tag. A position past the list gives 0 instead
// of an out-of-range read, which matters because script counts and indices come from elsewhere in
// the table.
uint32_t tagAt(const BaseAxisTable& axis, uint32_t index)
{
    return index < axis.BaseTagCount ? axis.BaselineTags[index] : 0;
}

// Converts one axis from offsets and indices to tags and owned arrays. Each count is set right
// after its array is allocated, so when a later step fails the caller can release the partly built
// axis with SfntFreeBase.
SfntResult axisFromRead(const BaseAxisTable& in, SfntBaseAxis& out)
{
    if (in.BaseScriptCount == 0)
        return SFNT_OK;
    out.Scripts = allocDerivedArray<SfntBaseScript>(in.BaseScriptCount);
    if (!out.Scripts)
        return SFNT_ERR_MEMORY;
    out.ScriptCount = in.BaseScriptCount;
    for (uint16_t i = 0; i < in.BaseScriptCount; ++i) {
        const BaseScriptRecord& rec = in.BaseScriptRecords[i];
        const BaseScriptTable& st = rec.Script;
        SfntBaseScript& s = out.Scripts[i];
        s.BaseScriptTag = rec.BaseScriptTag;
        // The default baseline is kept as a tag, not as an index, so it stays correct when values
        // are added, removed or sorted. A script without base values takes the first tag of the
        // axis.
        s.DefaultBaselineTag = tagAt(in, st.BaseValuesOffset ? st.DefaultIndex : 0);
        if (st.BaseCoordCount) {
            s.BaseValues = allocDerivedArray<SfntBaseValue>(st.BaseCoordCount);
            if (!s.BaseValues)
                return SFNT_ERR_MEMORY;
            s.BaseValueCount = st.BaseCoordCount;
            for (uint16_t j = 0; j < st.BaseCoordCount; ++j) {
                s.BaseValues[j].BaselineTag = tagAt(in, j);
                if (SfntResult r = coordFromRead(st.BaseCoords[j], s.BaseValues[j].Coord))
                    return r;
            }
        }
        // Extents: the default ones, its feature extents, then one element
        // per language system followed by that system's feature extents.
        const BaseMinMaxTable& dm = st.DefaultMinMax;
        bool defaultExtents = st.DefaultMinMaxOffset && (dm.MinCoord.Offset || dm.MaxCoord.Offset);
        // Counts the elements before allocating. Default extents with 2 features and one language
        // system with 3 features give 1 + 2 + 1 + 3 = 7. A language system counts even if it has
        // no coordinates, so its tag is kept.
        uint32_t n = (defaultExtents ? 1 : 0) + (st.DefaultMinMaxOffset ? dm.FeatMinMaxCount : 0);
        for (uint16_t j = 0; j < st.BaseLangSysCount; ++j)
            n += 1 + st.BaseLangSysRecords[j].MinMax.FeatMinMaxCount;
        // MinMaxCount has 16 bits, so the array is limited to 65535 elements; add ignores whatever
        // comes after that.
        if (n > 0xFFFF)
            n = 0xFFFF;
        if (n == 0)
            continue;
        s.MinMax = allocDerivedArray<SfntBaseMinMax>(n);
        if (!s.MinMax)
            return SFNT_ERR_MEMORY;
        // Appends one element. Two tags tell what it is: language system 0 stands for the script's
        // default, and feature 0 for the plain extents as opposed to those of a feature. minMax in
        // the writer sorts the elements back by the same rule.
        auto add = [&](uint32_t langSys, uint32_t feature, const BaseCoordTable& lo, const BaseCoordTable& hi) {
            if (s.MinMaxCount >= n)
                return SfntResult(SFNT_OK);
            // The count grows before the coordinates are converted, so if a conversion runs out of
            // memory this element is already included when the record is released.
            SfntBaseMinMax& m = s.MinMax[s.MinMaxCount++];
            m.BaseLangSysTag = langSys;
            m.FeatureTableTag = feature;
            SfntResult r = coordFromRead(lo, m.Min);
            return r ? r : coordFromRead(hi, m.Max);
        };
        if (defaultExtents)
            if (SfntResult r = add(0, 0, dm.MinCoord, dm.MaxCoord))
                return r;
        for (uint16_t k = 0; st.DefaultMinMaxOffset && k < dm.FeatMinMaxCount; ++k)
            if (SfntResult r = add(0, dm.FeatMinMaxRecords[k].FeatureTableTag, dm.FeatMinMaxRecords[k].MinCoord,
                                   dm.FeatMinMaxRecords[k].MaxCoord))
                return r;
        for (uint16_t j = 0; j < st.BaseLangSysCount; ++j) {
            const BaseLangSysRecord& ls = st.BaseLangSysRecords[j];
            if (SfntResult r = add(ls.BaseLangSysTag, 0, ls.MinMax.MinCoord, ls.MinMax.MaxCoord))
                return r;
            for (uint16_t k = 0; k < ls.MinMax.FeatMinMaxCount; ++k)
                if (SfntResult r = add(ls.BaseLangSysTag, ls.MinMax.FeatMinMaxRecords[k].FeatureTableTag,
                                       ls.MinMax.FeatMinMaxRecords[k].MinCoord,
                                       ls.MinMax.FeatMinMaxRecords[k].MaxCoord))
                    return r;
        }
    }
    return SFNT_OK;
}

} // namespace

// Decodes in two stages: the read form is built first, then converted to the editable record. The
// caller's pointer is set only at the very end, so it stays null after any failure.
SfntResult SfntExtIntBase(const uint8_t* bytes, uint32_t length, SfntBase** base)
{
    if (!base)
        return SFNT_ERR_BAD_DATA;
    *base = nullptr;
    BaseTable* read = nullptr;
    SfntResult r = fillBaseTable(bytes, length, &read);
    if (r != SFNT_OK) {
        freeBaseTable(&read);
        return r;
    }
    auto* b = static_cast<SfntBase*>(zebmalloc(sizeof(SfntBase)));
    if (!b) {
        freeBaseTable(&read);
        return SFNT_ERR_MEMORY;
    }
    b->Version = read->Version;
    r = axisFromRead(read->HorizAxis, b->HorizAxis);
    if (r == SFNT_OK)
        r = axisFromRead(read->VertAxis, b->VertAxis);
    // The read form can go before the result is examined, because the record holds copies: plain
    // values, and item arrays of its own in place of the device tables.
    freeBaseTable(&read);
    if (r != SFNT_OK) {
        SfntFreeBase(&b);
        return r;
    }
    *base = b;
    return SFNT_OK;
}

void SfntFreeBase(SfntBase** base)
{
    if (!base || !*base)
        return;
    freeAxis((*base)->HorizAxis);
    freeAxis((*base)->VertAxis);
    std::free(*base);
    *base = nullptr;
}

// ---------------------------------------------------------------------------
// Tag lists and alignment

SfntResult SfntBaseAxisTagList(const SfntBaseAxis* axis, SfntBaseTagList* tags)
{
    if (!tags)
        return SFNT_ERR_BAD_DATA;
    tags->Count = 0;
    tags->Tags = nullptr;
    if (!axis || axis->ScriptCount == 0)
        return SFNT_OK;
    uint32_t n = 0;
    // Each script contributes its default tag as well as the tags of its values. The default
    // therefore has a place in the list even if no value carries it, and the writer can find its
    // index.
    for (uint16_t i = 0; i < axis->ScriptCount; ++i)
        n += 1 + axis->Scripts[i].BaseValueCount;
    auto* all = static_cast<uint32_t*>(std::malloc(n * sizeof(uint32_t)));
    if (!all)
        return SFNT_ERR_MEMORY;
    uint32_t k = 0;
    for (uint16_t i = 0; i < axis->ScriptCount; ++i) {
        all[k++] = axis->Scripts[i].DefaultBaselineTag;
        for (uint16_t j = 0; j < axis->Scripts[i].BaseValueCount; ++j)
            all[k++] = axis->Scripts[i].BaseValues[j].BaselineTag;
    }
    // std::unique removes only neighbouring duplicates, so the sort has to come first. It also
    // gives the tag order in which values are aligned and written: romn, hang, romn becomes hang,
    // romn.
    std::sort(all, all + k, [](uint32_t a, uint32_t b) { return SfntCompareTags(a, b) < 0; });
    uint32_t unique = static_cast<uint32_t>(std::unique(all, all + k) - all);
    if (unique > 0xFFFF) {
        std::free(all); // more tags than a BaseTagList can count
        return SFNT_ERR_BAD_DATA;
    }
    tags->Tags = all;
    tags->Count = static_cast<uint16_t>(unique);
    return SFNT_OK;
}

void SfntBaseTagListFree(SfntBaseTagList* tags)
{
    if (!tags)
        return;
    freeAndNull(tags->Tags);
    tags->Count = 0;
}

// Rebuilds the script's values so that value i belongs to tag i of the list. With the list hang,
// ideo, romn and a script holding romn and ideo, the result is a new hang value at coordinate 0,
// then the old ideo and romn. A null list means the axis's own tags.
SfntResult SfntBaseAlignToTagList(SfntBaseScript* script, const SfntBaseAxis* axis, const SfntBaseTagList* tags)
{
    if (!script)
        return SFNT_OK;
    SfntBaseTagList own{};
    if (!tags) {
        if (SfntResult r = SfntBaseAxisTagList(axis, &own))
            return r;
        tags = &own;
    }
    SfntBaseValue* values = nullptr;
    if (tags->Count) {
        values = static_cast<SfntBaseValue*>(std::calloc(tags->Count, sizeof(SfntBaseValue)));
        if (!values) {
            SfntBaseTagListFree(&own);
            return SFNT_ERR_MEMORY;
        }
    }
    // Marks the values already moved. Each may be moved once only, as two elements sharing one
    // Items pointer would release it twice. Both arrays are allocated before the script is
    // touched, so running out of memory leaves it unchanged.
    bool* taken = script->BaseValueCount ? static_cast<bool*>(std::calloc(script->BaseValueCount, 1)) : nullptr;
    if (script->BaseValueCount && !taken) {
        std::free(values);
        SfntBaseTagListFree(&own);
        return SFNT_ERR_MEMORY;
    }
    for (uint16_t t = 0; t < tags->Count; ++t) {
        values[t].BaselineTag = tags->Tags[t];
        // A tag the script lacks gets a format 1 coordinate of 0, because the writer refuses a
        // baseline value of format 0.
        values[t].Coord.BaseCoordFormat = 1;
        for (uint16_t j = 0; j < script->BaseValueCount; ++j) {
            if (!taken[j] && script->BaseValues[j].BaselineTag == tags->Tags[t]) {
                values[t] = script->BaseValues[j]; // moves with its items
                taken[j] = true;
                break;
            }
        }
    }
    // What is left over is released with its items: values whose tag is not in the list, and
    // second values for the same tag, of which the first one wins.
    for (uint16_t j = 0; j < script->BaseValueCount; ++j)
        if (!taken[j])
            freeValue(script->BaseValues[j]);
    std::free(taken);
    // Only the old array is freed here. The item arrays of the moved values now belong to the new
    // array.
    std::free(script->BaseValues);
    script->BaseValues = values;
    script->BaseValueCount = tags->Count;
    SfntBaseTagListFree(&own);
    return SFNT_OK;
}

// Aligns the scripts of an axis to one list, built before any of them changes. As that list
// contains the tags of every script, no tag is lost. If memory runs out, scripts already done stay
// aligned and the rest keep their old values.
SfntResult SfntBaseAlignAxisScripts(SfntBaseAxis* axis)
{
    if (!axis)
        return SFNT_OK;
    SfntBaseTagList tags{};
    if (SfntResult r = SfntBaseAxisTagList(axis, &tags))
        return r;
    SfntResult r = SFNT_OK;
    for (uint16_t i = 0; i < axis->ScriptCount && r == SFNT_OK; ++i)
        r = SfntBaseAlignToTagList(&axis->Scripts[i], axis, &tags);
    SfntBaseTagListFree(&tags);
    return r;
}

// ---------------------------------------------------------------------------
// Nested-array accessors

namespace {

// Bit 0 of mode selects the direction. When it is set, the count and pointer in d are stored back
// into the coordinate; otherwise d is set up to describe the coordinate's items, which are 4-byte
// elements without children.
DynArray* itemsAccess(SfntBaseCoord& c, DynArray* d, int mode)
{
    if (mode & 1) {
        c.ItemCount = static_cast<uint16_t>(d->count);
        c.Items = static_cast<uint32_t*>(d->data);
        return d;
    }
    return DynArrayInit(c.ItemCount, c.Items, 4, nullptr, nullptr, nullptr, d);
}

DynArray* valueChildren(void* element, int index, DynArray* d, int mode)
{
    if (!element || index != 0)
        return nullptr;
    return itemsAccess(static_cast<SfntBaseValue*>(element)->Coord, d, mode);
}

// An extent element has two child arrays: index 0 gives the items of the minimum and index 1 those
// of the maximum.
DynArray* minMaxChildren(void* element, int index, DynArray* d, int mode)
{
    if (!element || index < 0 || index > 1)
        return nullptr;
    auto* m = static_cast<SfntBaseMinMax*>(element);
    return itemsAccess(index == 0 ? m->Min : m->Max, d, mode);
}

// Index 0 leads to the baseline values and index 1 to the extents. The index passed on is always
// 0, since both accessors see the script as the holder of a single list and refuse any other.
DynArray* scriptChildren(void* element, int index, DynArray* d, int mode)
{
    if (index == 0)
        return SfntBaseValueListAccessor(element, 0, d, mode);
    if (index == 1)
        return SfntBaseMinMaxListAccessor(element, 0, d, mode);
    return nullptr;
}

int compareScripts(const void* a, const void* b)
{
    auto* x = static_cast<const SfntBaseScript*>(a);
    auto* y = static_cast<const SfntBaseScript*>(b);
    int c = SfntCompareTags(x->BaseScriptTag, y->BaseScriptTag);
    return c ? c : SfntCompareTags(x->DefaultBaselineTag, y->DefaultBaselineTag);
}

int compareValues(const void* a, const void* b)
{
    return SfntCompareTags(static_cast<const SfntBaseValue*>(a)->BaselineTag,
                           static_cast<const SfntBaseValue*>(b)->BaselineTag);
}

// Tag 0 compares lowest, so sorting puts the script's default elements before those of the
// language systems, and within each group the plain extents before the features.
int compareMinMax(const void* a, const void* b)
{
    auto* x = static_cast<const SfntBaseMinMax*>(a);
    auto* y = static_cast<const SfntBaseMinMax*>(b);
    int c = SfntCompareTags(x->BaseLangSysTag, y->BaseLangSysTag);
    return c ? c : SfntCompareTags(x->FeatureTableTag, y->FeatureTableTag);
}

void initScript(void* element)
{
    auto* s = static_cast<SfntBaseScript*>(element);
    std::memset(s, 0, sizeof(*s));
    s->BaseScriptTag = SFNT_TAG('l', 'a', 't', 'n');
    s->DefaultBaselineTag = SFNT_TAG('r', 'o', 'm', 'n');
}

// A new value starts with format 1 because format 0 would make the encoder fail with
// SFNT_ERR_BAD_DATA.
void initValue(void* element)
{
    auto* v = static_cast<SfntBaseValue*>(element);
    std::memset(v, 0, sizeof(*v));
    v->BaselineTag = SFNT_TAG('r', 'o', 'm', 'n');
    v->Coord.BaseCoordFormat = 1;
}

// Both tags stay 0, which makes a new element the default extents of the script. Format 1 makes
// the two coordinates count as present; with format 0 they would be left out when writing.
void initMinMax(void* element)
{
    auto* m = static_cast<SfntBaseMinMax*>(element);
    std::memset(m, 0, sizeof(*m));
    m->Min.BaseCoordFormat = 1;
    m->Max.BaseCoordFormat = 1;
}

} // namespace

// Reads or stores the script list of an axis, depending on bit 0 of mode. Storing replaces the
// pointer without releasing the old array, so the caller must have taken over or freed the
// previous one.
DynArray* SfntBaseScriptListAccessor(void* holder, int index, DynArray* d, int mode)
{
    if (!holder || !d || index != 0)
        return nullptr;
    auto* axis = static_cast<SfntBaseAxis*>(holder);
    if (mode & 1) {
        axis->ScriptCount = static_cast<uint16_t>(d->count);
        axis->Scripts = static_cast<SfntBaseScript*>(d->data);
        return d;
    }
    return DynArrayInit(axis->ScriptCount, axis->Scripts, sizeof(SfntBaseScript), scriptChildren, compareScripts,
                        initScript, d);
}

DynArray* SfntBaseValueListAccessor(void* holder, int index, DynArray* d, int mode)
{
    if (!holder || !d || index != 0)
        return nullptr;
    auto* s = static_cast<SfntBaseScript*>(holder);
    if (mode & 1) {
        s->BaseValueCount = static_cast<uint16_t>(d->count);
        s->BaseValues = static_cast<SfntBaseValue*>(d->data);
        return d;
    }
    return DynArrayInit(s->BaseValueCount, s->BaseValues, sizeof(SfntBaseValue), valueChildren, compareValues,
                        initValue, d);
}

DynArray* SfntBaseMinMaxListAccessor(void* holder, int index, DynArray* d, int mode)
{
    if (!holder || !d || index != 0)
        return nullptr;
    auto* s = static_cast<SfntBaseScript*>(holder);
    if (mode & 1) {
        s->MinMaxCount = static_cast<uint16_t>(d->count);
        s->MinMax = static_cast<SfntBaseMinMax*>(d->data);
        return d;
    }
    return DynArrayInit(s->MinMaxCount, s->MinMax, sizeof(SfntBaseMinMax), minMaxChildren, compareMinMax, initMinMax,
                        d);
}

// ---------------------------------------------------------------------------
// Writer

namespace {

// Builds the table as separate slots, one per subtable, linked by recorded offsets. Offset fields
// are written as 0 and the links are resolved when SfntIntExtBase joins the buffer, so nothing
// here needs to know final positions.
struct BaseWriter {
    SfntOffsetBuffer* buf;

    int32_t newSlot()
    {
        // Slots are numbered in order of creation. Reserving the slot straight away, with no bytes
        // in it, keeps the next call from handing out the same number.
        int32_t slot = static_cast<int32_t>(SfntOffsetBufferSlotCount(buf));
        SfntOffsetBufferReserve(buf, slot, 0);
        return slot;
    }
    uint32_t length(int32_t slot) { return SfntOffsetBufferSlotLength(buf, slot); }
    void u16(int32_t slot, uint16_t v) { SfntOffsetBufferPutUShort(buf, slot, v); }
    void u32(int32_t slot, uint32_t v) { SfntOffsetBufferPutULong(buf, slot, v); }
    // A 16-bit offset field at the slot's end pointing at target.
    void offset(int32_t holder, int32_t target)
    {
        // The field's position is the holder's length before the placeholder is written, so the
        // link has to be recorded first. In the header the 4-byte version puts the two axis fields
        // at 4 and 6.
        SfntOffsetBufferAddOffset(buf, holder, target, holder, length(holder), SFNT_OFFSET_16);
        u16(holder, 0);
    }
    SfntResult status() { return SfntOffsetBufferStatus(buf); }

    // The device table a format-3 coordinate carries in its items, or the
    // neutral one-size table when it carries none.
    void device(int32_t slot, const SfntBaseCoord& c)
    {
        if (c.ItemCount == 0 || !c.Items) {
            u16(slot, 0);
            u16(slot, 0);
            u16(slot, 3);
            u16(slot, 0);
            return;
        }
        // Finds the smallest and largest size, because the table stores one delta for every size
        // between them. Items may come in any order, and sizes without an item get delta 0.
        uint16_t lo = 0xFFFF, hi = 0;
        for (uint16_t i = 0; i < c.ItemCount; ++i) {
            uint16_t size = static_cast<uint16_t>(c.Items[i] >> 16);
            lo = std::min(lo, size);
            hi = std::max(hi, size);
        }
        uint32_t n = uint32_t(hi) - lo + 1;
        std::vector<int> deltas(n, 0);
        int least = 0, most = 0;
        for (uint16_t i = 0; i < c.ItemCount; ++i) {
            // Deltas are limited to the signed 8-bit range, the widest that format 3 can hold. If
            // a size occurs twice, the last item wins.
            int d = std::clamp(int(int16_t(c.Items[i] & 0xFFFF)), -128, 127);
            deltas[(c.Items[i] >> 16) - lo] = d;
            least = std::min(least, d);
            most = std::max(most, d);
        }
        // Takes the narrowest format that holds all deltas: 2 bits for -2 to 1, 4 bits for -8 to
        // 7, otherwise 8 bits. Deltas from -3 to 5 need format 2.
        int format = (least >= -2 && most <= 1) ? 1 : (least >= -8 && most <= 7) ? 2 : 3;
        int bits = 2 << (format - 1); // 2, 4, 8
        u16(slot, lo);
        u16(slot, hi);
        u16(slot, static_cast<uint16_t>(format));
        int perWord = 16 / bits;
        for (uint32_t w = 0; w < (n + perWord - 1) / perWord; ++w) {
            uint16_t word = 0;
            for (int k = 0; k < perWord; ++k) {
                uint32_t i = w * perWord + k;
                int d = i < n ? deltas[i] : 0;
                // The first size takes the highest bits of the word, and the mask cuts a negative
                // delta to its two's complement field. Sizes 12 to 14 with deltas 1, 0, -1 use 2
                // bits each: 01 00 11 and zeros, which is 0x4C00.
                word = static_cast<uint16_t>(word | ((d & ((1 << bits) - 1)) << (16 - bits * (k + 1))));
            }
            u16(slot, word);
        }
    }

    // A BaseCoord in its own slot; baseline values need a format of 1 to 3.
    SfntResult coord(int32_t slot, const SfntBaseCoord& c, bool required)
    {
        if (c.BaseCoordFormat == 0 && !required)
            return status(); // an empty slot: offset 0
        if (c.BaseCoordFormat < 1 || c.BaseCoordFormat > 3)
            return SFNT_ERR_BAD_DATA;
        u16(slot, c.BaseCoordFormat);
        u16(slot, static_cast<uint16_t>(c.Coordinate));
        if (c.BaseCoordFormat == 2) {
            u16(slot, c.ReferenceGlyph);
            u16(slot, c.BaseCoordPoint);
        } else if (c.BaseCoordFormat == 3) {
            int32_t dev = newSlot();
            SfntOffsetBufferAddOffset(buf, slot, dev, slot, length(slot), SFNT_OFFSET_16);
            u16(slot, 0);
            device(dev, c);
        }
        return status();
    }

    // Writes the extents of one language system, with langSys 0 for the script's default. If no
    // element matches, the slot stays empty, the same way coord leaves one for a missing
    // coordinate.
    SfntResult minMax(int32_t slot, const SfntBaseScript& s, uint32_t langSys)
    {
        std::vector<const SfntBaseMinMax*> elements;
        for (uint16_t i = 0; i < s.MinMaxCount; ++i)
            if (s.MinMax[i].BaseLangSysTag == langSys)
                elements.push_back(&s.MinMax[i]);
        if (elements.empty())
            return status();
        std::stable_sort(elements.begin(), elements.end(), [](const SfntBaseMinMax* a, const SfntBaseMinMax* b) {
            return SfntCompareTags(a->FeatureTableTag, b->FeatureTableTag) < 0;
        });
        const SfntBaseMinMax* extents = nullptr;
        std::vector<const SfntBaseMinMax*> features;
        for (const SfntBaseMinMax* e : elements) {
            // The first element with feature tag 0 supplies the table's own minimum and maximum.
            // The sort above has put such elements in front, and being stable it keeps record
            // order among equal tags.
            if (!extents && e->FeatureTableTag == 0)
                extents = e;
            else
                features.push_back(e);
        }
        // Coordinates are collected here and written after the records. Their slots are thus
        // numbered one after another, ahead of any device slots that coord creates.
        std::vector<std::pair<int32_t, const SfntBaseCoord*>> coords;
        auto coordOffset = [&](const SfntBaseCoord* c) {
            int32_t target = newSlot();
            SfntOffsetBufferAddOffset(buf, slot, target, slot, length(slot), SFNT_OFFSET_16);
            u16(slot, 0);
            coords.push_back({target, c});
        };
        // Takes the place of missing extents. Its format 0 leaves the target slots empty, yet the
        // two offset fields are still written, as the feature count must follow at a fixed
        // position. It is static because coords keeps its address.
        static const SfntBaseCoord none{};
        coordOffset(extents ? &extents->Min : &none);
        coordOffset(extents ? &extents->Max : &none);
        u16(slot, static_cast<uint16_t>(features.size()));
        for (const SfntBaseMinMax* f : features) {
            u32(slot, f->FeatureTableTag);
            coordOffset(&f->Min);
            coordOffset(&f->Max);
        }
        for (auto& [target, c] : coords) {
            if (c->BaseCoordFormat > 3)
                return SFNT_ERR_BAD_DATA;
            if (SfntResult r = coord(target, *c, false))
                return r;
        }
        return status();
    }

    SfntResult script(int32_t slot, const SfntBaseScript& s, const SfntBaseTagList& tags)
    {
        // Collects the distinct language system tags. Tag 0 is left out because it means the
        // default extents, which have their own field. Elements sharing a tag end up in one
        // record, and minMax gathers them again by that tag.
        std::vector<uint32_t> langSys;
        for (uint16_t i = 0; i < s.MinMaxCount; ++i)
            if (s.MinMax[i].BaseLangSysTag)
                langSys.push_back(s.MinMax[i].BaseLangSysTag);
        std::sort(langSys.begin(), langSys.end(), [](uint32_t a, uint32_t b) { return SfntCompareTags(a, b) < 0; });
        langSys.erase(std::unique(langSys.begin(), langSys.end()), langSys.end());

        int32_t values = newSlot();
        offset(slot, values);
        int32_t defaultMinMax = -1;
        // The position of the default extents field is noted now and linked later, after the base
        // values have been written, so that their slots come first.
        uint32_t defaultField = length(slot);
        u16(slot, 0);
        u16(slot, static_cast<uint16_t>(langSys.size()));
        std::vector<std::pair<uint32_t, uint32_t>> langSysFields; // tag, field position
        for (uint32_t tag : langSys) {
            u32(slot, tag);
            langSysFields.push_back({tag, length(slot)});
            u16(slot, 0);
        }

        // BaseValues.
        if (s.BaseValueCount) {
            // The default tag is turned back into an index into the axis's tag list. This is the
            // same list the values were aligned to, so the index also fits the coordinates written
            // below.
            uint16_t defaultIndex = 0;
            for (uint16_t t = 0; t < tags.Count; ++t)
                if (tags.Tags[t] == s.DefaultBaselineTag) {
                    defaultIndex = t;
                    break;
                }
            u16(values, defaultIndex);
            u16(values, s.BaseValueCount);
            std::vector<int32_t> coordSlots;
            for (uint16_t i = 0; i < s.BaseValueCount; ++i) {
                int32_t c = newSlot();
                offset(values, c);
                coordSlots.push_back(c);
                if (SfntResult r = coord(c, s.BaseValues[i].Coord, true))
                    return r;
            }
        }
        defaultMinMax = newSlot();
        SfntOffsetBufferAddOffset(buf, slot, defaultMinMax, slot, defaultField, SFNT_OFFSET_16);
        if (SfntResult r = minMax(defaultMinMax, s, 0))
            return r;
        for (auto& [tag, field] : langSysFields) {
            int32_t mm = newSlot();
            SfntOffsetBufferAddOffset(buf, slot, mm, slot, field, SFNT_OFFSET_16);
            if (SfntResult r = minMax(mm, s, tag))
                return r;
        }
        return status();
    }

    // Writes one axis from a private copy, because alignment adds and reorders values and the
    // caller's record is const. An axis without scripts still gets a tag list and a script list,
    // each holding just a count of 0.
    SfntResult axis(int32_t slot, const SfntBaseAxis& original)
    {
        SfntBaseAxis copy{};
        SfntBaseTagList tags{};
        SfntResult r = copyAxis(original, copy);
        if (r == SFNT_OK)
            r = SfntBaseAlignAxisScripts(&copy);
        // The list is built again from the aligned copy. Alignment does not change the set of tags
        // in the axis, so it matches the order of the values in every script.
        if (r == SFNT_OK)
            r = SfntBaseAxisTagList(&copy, &tags);
        if (r == SFNT_OK) {
            int32_t tagList = newSlot();
            offset(slot, tagList);
            u16(tagList, tags.Count);
            for (uint16_t i = 0; i < tags.Count; ++i)
                u32(tagList, tags.Tags[i]);
            int32_t scriptList = newSlot();
            offset(slot, scriptList);
            u16(scriptList, copy.ScriptCount);
            for (uint16_t i = 0; i < copy.ScriptCount && r == SFNT_OK; ++i) {
                u32(scriptList, copy.Scripts[i].BaseScriptTag);
                int32_t s = newSlot();
                offset(scriptList, s);
                r = script(s, copy.Scripts[i], tags);
            }
        }
        // Reached on success and failure alike. Both objects start out zeroed and keep their
        // counts in step with their arrays, so releasing them works at whatever step the work
        // stopped.
        SfntBaseTagListFree(&tags);
        freeAxis(copy);
        return r != SFNT_OK ? r : status();
    }

    static SfntResult copyCoord(const SfntBaseCoord& in, SfntBaseCoord& out)
    {
        out = in;
        // The plain assignment has copied the source's pointer too. It is cleared before anything
        // can fail, otherwise releasing the copy would free the caller's items.
        out.Items = nullptr;
        out.ItemCount = 0;
        if (!in.ItemCount || !in.Items)
            return SFNT_OK;
        out.Items = static_cast<uint32_t*>(std::malloc(in.ItemCount * sizeof(uint32_t)));
        if (!out.Items)
            return SFNT_ERR_MEMORY;
        std::memcpy(out.Items, in.Items, in.ItemCount * sizeof(uint32_t));
        out.ItemCount = in.ItemCount;
        return SFNT_OK;
    }

    // Deep copy of an axis into a zeroed target. Counts are set as soon as their arrays exist, so
    // after SFNT_ERR_MEMORY the caller can pass the partial copy to freeAxis.
    static SfntResult copyAxis(const SfntBaseAxis& in, SfntBaseAxis& out)
    {
        if (!in.ScriptCount || !in.Scripts)
            return SFNT_OK;
        out.Scripts = static_cast<SfntBaseScript*>(std::calloc(in.ScriptCount, sizeof(SfntBaseScript)));
        if (!out.Scripts)
            return SFNT_ERR_MEMORY;
        out.ScriptCount = in.ScriptCount;
        for (uint16_t i = 0; i < in.ScriptCount; ++i) {
            const SfntBaseScript& a = in.Scripts[i];
            SfntBaseScript& b = out.Scripts[i];
            b.BaseScriptTag = a.BaseScriptTag;
            b.DefaultBaselineTag = a.DefaultBaselineTag;
            if (a.BaseValueCount && a.BaseValues) {
                b.BaseValues = static_cast<SfntBaseValue*>(std::calloc(a.BaseValueCount, sizeof(SfntBaseValue)));
                if (!b.BaseValues)
                    return SFNT_ERR_MEMORY;
                b.BaseValueCount = a.BaseValueCount;
                for (uint16_t j = 0; j < a.BaseValueCount; ++j) {
                    b.BaseValues[j].BaselineTag = a.BaseValues[j].BaselineTag;
                    if (SfntResult r = copyCoord(a.BaseValues[j].Coord, b.BaseValues[j].Coord))
                        return r;
                }
            }
            if (a.MinMaxCount && a.MinMax) {
                b.MinMax = static_cast<SfntBaseMinMax*>(std::calloc(a.MinMaxCount, sizeof(SfntBaseMinMax)));
                if (!b.MinMax)
                    return SFNT_ERR_MEMORY;
                b.MinMaxCount = a.MinMaxCount;
                for (uint16_t j = 0; j < a.MinMaxCount; ++j) {
                    b.MinMax[j].BaseLangSysTag = a.MinMax[j].BaseLangSysTag;
                    b.MinMax[j].FeatureTableTag = a.MinMax[j].FeatureTableTag;
                    if (SfntResult r = copyCoord(a.MinMax[j].Min, b.MinMax[j].Min))
                        return r;
                    if (SfntResult r = copyCoord(a.MinMax[j].Max, b.MinMax[j].Max))
                        return r;
                }
            }
        }
        return SFNT_OK;
    }
};

} // namespace

// Encodes the record into a fresh block. The outputs are cleared before the record is checked, so
// a caller sees a null block and length 0 after any later failure.
SfntResult SfntIntExtBase(const SfntBase* base, uint8_t** bytes, uint32_t* length)
{
    if (!bytes || !length)
        return SFNT_ERR_BAD_DATA;
    *bytes = nullptr;
    *length = 0;
    if (!base)
        return SFNT_ERR_BAD_DATA;
    BaseWriter w{SfntOffsetBufferNew()};
    if (!w.buf)
        return SFNT_ERR_MEMORY;
    // The header slot is created first and receives the version and the two axis offsets in that
    // order. The vertical field is added only after the horizontal axis has been written, which is
    // fine because it goes to the header slot's own end.
    int32_t header = w.newSlot();
    w.u32(header, base->Version);
    int32_t horiz = w.newSlot();
    w.offset(header, horiz);
    SfntResult r = w.axis(horiz, base->HorizAxis);
    if (r == SFNT_OK) {
        int32_t vert = w.newSlot();
        w.offset(header, vert);
        r = w.axis(vert, base->VertAxis);
    }
    // Joining has to wait until both axes are written, since it works on the complete set of slots
    // and links. The block is taken out only if this succeeds.
    if (r == SFNT_OK)
        r = SfntOffsetBufferJoin(w.buf);
    if (r == SFNT_OK)
        SfntOffsetBufferTake(w.buf, -1, bytes, length);
    SfntOffsetBufferFree(&w.buf);
    if (r != SFNT_OK) {
        std::free(*bytes);
        *bytes = nullptr;
        *length = 0;
    }
    return r;
}
