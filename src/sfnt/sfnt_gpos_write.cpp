// Writer of the 'GPOS' table from its layout record.
//
// Every part of the table becomes an object of an SfntObjectGraph: identical
// parts (a pair set many glyphs point at, a coverage or anchor several
// subtables use, a whole subtable repeated in two lookups) are written once,
// and the graph lays the objects out so that each 16-bit offset fits. Where
// it cannot, the writer changes the shape of the table the way font
// compilers do and lays it out again: in mode 1 it turns the lookup that
// overflows into an extension lookup (one lookup at a time, only as needed),
// and it splits a pair adjustment subtable that is too large for its own
// offsets into several. 7023 remains for what none of this cures; in mode 0
// no lookup becomes an extension lookup, so the caller can retry in mode 1.
//
// The objects below a lookup are encoded from the layout descriptions
// (sfnt_layout_describe.h) by the Encoder; the lookups, the lookup list and
// the header are laid out here by hand, since promotion and splitting
// change what they hold.
#include "sfnt/sfnt_layout.h"
#include "sfnt/sfnt_layout_internal.h"
#include "sfnt/sfnt_layout_tables.h"
#include "sfnt/sfnt_objectgraph.h"
#include "sfnt/sfnt_diagnostics.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <vector>

using namespace sfntlayout;

namespace {

typedef SfntObjectGraph::Builder Builder;
const uint32_t kNone = SfntObjectGraph::kNone;

struct Writer {
    SfntObjectGraph graph;
    SfntResult status = SFNT_OK;
    uint32_t droppedDevices = 0; // non-zero value-record device offsets written as 0
    uint32_t droppedParams = 0;  // feature parameter offsets without a block written as 0

    bool failed() const { return status != SFNT_OK; }
    uint32_t fail(SfntResult s)
    {
        if (status == SFNT_OK)
            status = s;
        return kNone;
    }
};

// Glyphs of a coverage in coverage order.
std::vector<uint16_t> coverageGlyphs(const CoverageTable* c)
{
    std::vector<uint16_t> out;
    if (!c || !c->Data)
        return out;
    if (c->CoverageFormat == 1) {
        auto* f1 = static_cast<const CoverageFormat1Table*>(c->Data);
        out.assign(f1->GlyphArray, f1->GlyphArray + f1->GlyphCount);
    } else if (c->CoverageFormat == 2) {
        auto* f2 = static_cast<const CoverageFormat2Table*>(c->Data);
        for (uint16_t i = 0; i < f2->RangeCount; ++i)
            for (uint32_t g = f2->RangeRecords[i].Start; g <= f2->RangeRecords[i].End; ++g)
                out.push_back(static_cast<uint16_t>(g));
    }
    return out;
}

// ---------------------------------------------------------------------------
// Shared sub-tables (below the encoder)

uint32_t IntExtCoverageTable(Writer& w, const CoverageTable* coverage);
uint32_t IntExtClassDefTab(Writer& w, uint16_t format, const ClassDefTable* classDef);
uint32_t writeRequiredClassDef(Writer& w, uint16_t format, const ClassDefTable* classDef);
uint32_t IntExtDeviceTable(Writer& w, const DeviceTable* device);
uint32_t IntExtAnchorTable(Writer& w, AnchorTable* anchor);

// A VariationIndex table of a variable font has the device table's header
// (outer and inner index in place of the sizes) and no deltas.
const uint16_t kVariationIndexFormat = DEVICE_VARIATION_INDEX;
// The status of a class definition of another format than its subtable
// names: the subtable is not written, but its other definitions are checked.
const SfntResult kClassFormatMismatch = 1;
// Value record fields from this one on are device offsets.
const int kFirstDeviceField = 4;

bool devicePresent(const DeviceTable* d)
{
    return d && (d->StartSize != 0 || d->EndSize != 0 || d->DeltaFormat != 0);
}

// ---------------------------------------------------------------------------
// The encoder: a visitor of the layout descriptions that writes one object of
// the graph in the description's byte order. Offset fields are left 0 and
// their children written when the object is finished, in field order, so
// that each child is in the graph before its parent; after the first failure
// nothing more is written. A child's encoding (and whether it is there at
// all) is the writer's: see child().

class Encoder : public LayoutVisitorBase
{
public:
    explicit Encoder(Writer& w) : w_(w), b_(w.graph) {}

    // Writes the children, then adds the object (kNone after a failure).
    uint32_t finish(bool share = true)
    {
        for (Child& c : children_) {
            if (w_.failed() && !(c.afterMismatch && w_.status == kClassFormatMismatch))
                break;
            uint32_t id = c.write(c);
            if (!w_.failed())
                b_.offset16At(c.at, id);
        }
        if (w_.failed())
            return kNone;
        return b_.finish(share);
    }

    // The last child visited is written before the others.
    void writeLastChildFirst()
    {
        if (!children_.empty())
            std::rotate(children_.begin(), children_.end() - 1, children_.end());
    }

    void u16(Field, uint16_t& x) { b_.u16(x); }
    void s16(Field, int16_t& x) { b_.u16(static_cast<uint16_t>(x)); }
    void u32(Field, uint32_t& x) { b_.u32(x); }
    // The format a class definition is written in is the one the record
    // keeps beside it (a definition of another format is an error).
    void derived(uint16_t& field, uint16_t)
    {
        if (classDefChild_ < children_.size())
            children_[classDefChild_].format = &field;
        classDefChild_ = kNoChild;
    }
    void array(Field, uint16_t& count, uint16_t*& items, Span span) { b_.u16s(items, spanLength(count, span)); }
    void codepoints(uint16_t& count, uint32_t*& items)
    {
        for (uint16_t i = 0; items && i < count; ++i)
            b_.u24(items[i]);
    }

    template <class R, class... C>
    void records(uint16_t& count, R*& items, C... context)
    {
        for (uint16_t i = 0; i < count; ++i)
            record(items ? &items[i] : nullptr, context...);
    }
    template <class R, class... C>
    void matrix(uint16_t& rows, uint16_t columns, R**& items, C... context)
    {
        for (uint16_t i = 0; i < rows; ++i) {
            R* row = items ? items[i] : nullptr;
            for (uint16_t j = 0; j < columns; ++j)
                record(row ? &row[j] : nullptr, context...);
        }
    }
    template <class T, class... C>
    void body(void*& data, C... context)
    {
        record(static_cast<T*>(data), context...);
    }

    template <class Off, class T, class... C>
    void offset(Link link, Off& offset, T*& owned, C... context)
    {
        child(link, offset != 0, owned, context...);
    }
    template <class Off, class T, class... C>
    void offsetHeld(Link link, Off& offset, T& held, C... context)
    {
        child(link, offset != 0, &held, context...);
    }
    template <class T, class... C>
    void offsets(Link link, uint16_t& count, uint16_t*& offsets, T*& items, C... context)
    {
        for (uint16_t i = 0; i < count; ++i)
            child(link, offsets && offsets[i], items ? &items[i] : nullptr, context...);
    }

    void value(uint16_t valueFormat, ValueCell& cell) { writeValue(valueFormat, cell); }
    void values(uint16_t& count, ValueCell*& cells, uint16_t valueFormat)
    {
        for (uint16_t i = 0; i < count; ++i)
            writeValue(valueFormat, cells ? cells[i] : nullptr);
    }
    void valueCell(uint16_t valueFormat, ValueCell*& cell) { writeValue(valueFormat, cell ? *cell : nullptr); }
    template <class B, class N, class F>
    void valueBlock(B*&, N&, F fields)
    {
        fields();
    }
    void valueDevices(ValueDeviceList& devices) { devices_ = &devices; }

    // One record of the graph, encoded by its description.
    template <class T, class... C>
    static uint32_t encodeRecord(Writer& w, T& item, C... context)
    {
        Encoder e(w);
        describe(e, item, context...);
        return e.finish();
    }

private:
    struct Child {
        uint32_t at;
        std::function<uint32_t(const Child&)> write;
        const uint16_t* format = nullptr;
        bool afterMismatch = false; // written even after a definition of the wrong format
    };

    // A record in place; a missing one (a count without its array) is
    // written as an empty record whose children are all absent.
    template <class R, class... C>
    void record(R* r, C... context)
    {
        if (r) {
            describe(*this, *r, context...);
            return;
        }
        R empty{};
        bool was = absent_;
        absent_ = true;
        describe(*this, empty, context...);
        absent_ = was;
    }

    template <class F>
    void later(F write)
    {
        children_.push_back({b_.size(), [write](const Child&) { return write(); }});
        b_.u16(0);
    }
    void none() { b_.u16(0); }

    // The children and what makes them present. A required child is
    // written whenever the record has it; an optional one where its offset
    // is set. Coverages cannot be missing; a device table is written where
    // it holds anything, whatever its offset says.
    template <class T, class... C>
    void child(Link link, bool offsetSet, T* item, C... context)
    {
        if (absent_ || !item || (link == Link::Optional && !offsetSet))
            return none();
        later([this, item, context...] { return encodeRecord(w_, *item, context...); });
    }
    void child(Link, bool, CoverageTable* coverage)
    {
        if (absent_)
            return none();
        later([this, coverage] { return IntExtCoverageTable(w_, coverage); });
    }
    void child(Link link, bool offsetSet, AnchorTable* anchor)
    {
        if (absent_ || !anchor || (link == Link::Optional && !offsetSet))
            return none();
        later([this, anchor] { return IntExtAnchorTable(w_, anchor); });
    }
    // A feature's parameter block is written the way the OpenType
    // specification has it, at its offset from the feature table, where the
    // record holds one of a kind this program knows. A block of a feature
    // that carries none (or one that could not be read) is not in the
    // record: an offset to it would point at whatever now lies there.
    template <class Kind>
    void child(Link, bool, FeatureTable* feature, Kind)
    {
        if (absent_ || !feature)
            return none();
        later([this, feature] {
            const FeatureParamsTable* p = feature->Params;
            uint16_t kind = p ? p->Kind : 0;
            bool known = kind == FEATURE_PARAMS_SIZE || kind == FEATURE_PARAMS_STYLISTIC_SET
                      || kind == FEATURE_PARAMS_CHARACTER_VARIANT;
            if (feature->FeatureParams && !known)
                ++w_.droppedParams;
            FeatureTable written = *feature;
            written.FeatureParams = known ? 1 : 0;
            return encodeRecord(w_, written, known ? kind : uint16_t(0));
        });
    }
    void child(Link, bool, DeviceTable* device)
    {
        if (absent_ || !devicePresent(device))
            return none();
        later([this, device] { return IntExtDeviceTable(w_, device); });
    }
    void child(Link link, bool, ClassDefTable* classDef)
    {
        classDefChild_ = kNoChild;
        if (absent_)
            return none();
        // A required definition is written even after an earlier one did
        // not match its format (a worse fault wins); an optional one is
        // there when the record names its format.
        Child c{b_.size(), [this, link, classDef](const Child& self) {
                    uint16_t f = self.format ? *self.format : 0;
                    if (link == Link::Optional)
                        return f ? IntExtClassDefTab(w_, f, classDef) : kNone;
                    SfntResult keep = w_.status;
                    w_.status = SFNT_OK;
                    uint32_t id = writeRequiredClassDef(w_, f, classDef);
                    if (keep != SFNT_OK && w_.status == SFNT_OK)
                        w_.status = keep;
                    return id;
                }};
        classDefChild_ = children_.size();
        c.afterMismatch = link == Link::Required;
        children_.push_back(std::move(c));
        b_.u16(0);
    }

    // The words of a value record; its device fields lead to the device
    // tables of the record's table (valueDevices, visited after the
    // records). A field whose table is missing or of a format no reader
    // knows is written as 0, and counted.
    void writeValue(uint16_t valueFormat, const int16_t* values)
    {
        // Placements and advances only (nearly every record): the values in turn.
        constexpr uint16_t kDeviceFields = 0xFFu << kFirstDeviceField & 0xFFu;
        if (!(valueFormat & kDeviceFields)) {
            const int n = SfntValueFormatSize(valueFormat);
            for (int k = 0; k < n; ++k)
                b_.u16(static_cast<uint16_t>(values ? values[k] : 0));
            return;
        }
        int k = 0;
        for (int i = 0; i < 8; ++i) {
            if (!(valueFormat & (1u << i)))
                continue;
            const int16_t v = values ? values[k] : 0;
            ++k;
            if (i < kFirstDeviceField) {
                b_.u16(static_cast<uint16_t>(v));
                continue;
            }
            if (v == 0) { // no device table lies at offset 0
                none();
                continue;
            }
            later([this, v] {
                const DeviceTable* device = SfntFindValueDevice(devices_, static_cast<uint16_t>(v));
                if (devicePresent(device)
                    && (device->DeltaFormat <= 3 || device->DeltaFormat == kVariationIndexFormat))
                    return IntExtDeviceTable(w_, device);
                if (v != 0)
                    ++w_.droppedDevices;
                return kNone;
            });
        }
    }

    Writer& w_;
    Builder b_;
    std::vector<Child> children_;
    const ValueDeviceList* devices_ = nullptr;
    bool absent_ = false;
    static constexpr size_t kNoChild = ~size_t(0);
    size_t classDefChild_ = kNoChild; // the class definition whose format comes next
};

// ---------------------------------------------------------------------------
// Shared sub-tables. The records are only read: the descriptions take them
// as the readers fill them.

uint32_t IntExtCoverageTable(Writer& w, const CoverageTable* coverage)
{
    uint16_t format = coverage ? coverage->CoverageFormat : 0;
    if (format != 1 && format != 2) {
        SfntDiagnostic("IntExtCoverageTable> ERROR, unsupported CoverageFormat %d\n", format);
        return w.fail(SFNT_ERR_UNSUPPORTED);
    }
    return Encoder::encodeRecord(w, *const_cast<CoverageTable*>(coverage));
}

// A coverage record of the given glyphs for a part of a split subtable, in
// the format of the coverage it comes from.
class GlyphCoverage {
public:
    GlyphCoverage(uint16_t format, std::vector<uint16_t> glyphs) : glyphs_(std::move(glyphs))
    {
        if (format != 2 && glyphs_.size() <= 0xFFFF) {
            f1_.GlyphCount = static_cast<uint16_t>(glyphs_.size());
            f1_.GlyphArray = glyphs_.data();
            table_.CoverageFormat = 1;
            table_.Data = &f1_;
            return;
        }
        for (size_t i = 0; i < glyphs_.size(); ++i) {
            if (!ranges_.empty() && ranges_.back().End + 1u == glyphs_[i])
                ranges_.back().End = glyphs_[i];
            else
                ranges_.push_back({glyphs_[i], glyphs_[i], static_cast<uint16_t>(i)});
        }
        f2_.RangeCount = static_cast<uint16_t>(ranges_.size());
        f2_.RangeRecords = ranges_.data();
        table_.CoverageFormat = 2;
        table_.Data = &f2_;
    }
    GlyphCoverage(const GlyphCoverage&) = delete;
    GlyphCoverage& operator=(const GlyphCoverage&) = delete;
    CoverageTable* table() { return &table_; }

private:
    std::vector<uint16_t> glyphs_;
    std::vector<RangeRecord> ranges_;
    CoverageFormat1Table f1_{};
    CoverageFormat2Table f2_{};
    CoverageTable table_{};
};

uint32_t IntExtClassDefTab(Writer& w, uint16_t format, const ClassDefTable* classDef)
{
    if (format != 1 && format != 2) {
        SfntDiagnostic("<IntExtClassDefTab> Error: unsupported ClassFormat %d\n", format);
        return w.fail(SFNT_ERR_UNSUPPORTED);
    }
    // A definition of another format than the record names is written
    // empty in the named one, and fails the subtable.
    bool mismatch = classDef && classDef->ClassFormat != format;
    ClassDefTable empty{};
    empty.ClassFormat = format;
    uint32_t id = Encoder::encodeRecord(w, classDef && !mismatch ? *const_cast<ClassDefTable*>(classDef) : empty);
    if (mismatch) {
        SfntDiagnostic("<IntExtClassDefTab> Error: format %d != ClassFormat %d !\n", format, classDef->ClassFormat);
        w.fail(kClassFormatMismatch);
    }
    return id;
}

// A class definition the subtable cannot do without: one that was never
// read (format 0, no record) is written as an empty format-2 definition.
uint32_t writeRequiredClassDef(Writer& w, uint16_t format, const ClassDefTable* classDef)
{
    if (format == 0 && !classDef)
        format = 2;
    return IntExtClassDefTab(w, format, classDef);
}

uint32_t IntExtDeviceTable(Writer& w, const DeviceTable* device)
{
    if (device->DeltaFormat > 3 && device->DeltaFormat != kVariationIndexFormat) {
        SfntDiagnostic("<ExtIntDeviceTable> unexpected DeltaFormat: %d\n", device->DeltaFormat);
        return w.fail(SFNT_ERR_BAD_DATA);
    }
    // As many words as the record holds for its sizes (none when the range
    // is reversed): never more than were read.
    return Encoder::encodeRecord(w, *const_cast<DeviceTable*>(device));
}

uint32_t IntExtAnchorTable(Writer& w, AnchorTable* anchor)
{
    if (anchor->AnchorFormat < 1 || anchor->AnchorFormat > 3) {
        SfntDiagnostic("<IntExtAnchorTable> unsupported AnchorFormat %d\n", anchor->AnchorFormat);
        return w.fail(SFNT_ERR_UNSUPPORTED);
    }
    return Encoder::encodeRecord(w, *anchor);
}

// A subtable of the lookup type (not an extension), by the description of
// its format.
uint32_t encodeSubtable(Writer& w, uint16_t lookupType, SubTableStruct& sub)
{
    Encoder e(w);
    if (!describeSubtable(e, LayoutTableKind::Gpos, lookupType, sub))
        return w.fail(SFNT_ERR_UNSUPPORTED);
    return e.finish();
}

// ---------------------------------------------------------------------------
// Subtables by lookup type. A part (index of count) names the share of a
// split subtable to write; part 0 of 1 is the whole subtable.

struct Part {
    uint32_t index = 0;
    uint32_t count = 1;
    bool whole() const { return count == 1; }
    // [begin, end) of n items that this part takes.
    uint32_t begin(uint32_t n) const { return uint32_t(uint64_t(n) * index / count); }
    uint32_t end(uint32_t n) const { return uint32_t(uint64_t(n) * (index + 1) / count); }
};

static uint32_t IntExtGposLookupTypeSingleAdjustment(Writer& w, SubTableStruct* sub)
{
    if (sub->SubstFormat != 1 && sub->SubstFormat != 2) {
        SfntDiagnostic("<IntExtGposLookupTypeSingleAdjustment> unsupported format: %d\n", sub->SubstFormat);
        return w.fail(SFNT_ERR_UNSUPPORTED);
    }
    return encodeSubtable(w, GPOS_LOOKUP_SINGLE, *sub);
}

// Glyph to class of a class definition record (0 for glyphs it omits).
static uint16_t classOf(const ClassDefTable* cd, uint16_t format, uint16_t glyph)
{
    if (!cd || cd->ClassFormat != format)
        return 0;
    if (format == 1) {
        const ClassDefFormat1Table& f = cd->Format1;
        if (glyph >= f.StartGlyph && glyph - f.StartGlyph < f.GlyphCount && f.ClassValueArray)
            return f.ClassValueArray[glyph - f.StartGlyph];
        return 0;
    }
    if (format == 2) {
        const ClassDefFormat2Table& f = cd->Format2;
        for (uint16_t i = 0; f.ClassRangeRecords && i < f.ClassRangeCount; ++i)
            if (glyph >= f.ClassRangeRecords[i].Start && glyph <= f.ClassRangeRecords[i].End)
                return f.ClassRangeRecords[i].Class;
    }
    return 0;
}

// A class definition record of the glyph/class pairs given (sorted by
// glyph), in whichever format is smaller.
class PairClasses {
public:
    explicit PairClasses(const std::vector<std::pair<uint16_t, uint16_t>>& pairs)
    {
        for (const auto& p : pairs) {
            if (!ranges_.empty() && ranges_.back().End + 1u == p.first && ranges_.back().Class == p.second)
                ranges_.back().End = p.first;
            else
                ranges_.push_back({p.first, p.first, p.second});
        }
        uint32_t span = pairs.empty() ? 0 : pairs.back().first - pairs.front().first + 1u;
        if (!pairs.empty() && span <= 3 * ranges_.size() && span <= 0xFFFF) {
            values_.assign(span, 0);
            for (const auto& p : pairs)
                values_[p.first - pairs.front().first] = p.second;
            table_.Format1.ClassFormat = 1;
            table_.Format1.StartGlyph = pairs.front().first;
            table_.Format1.GlyphCount = static_cast<uint16_t>(span);
            table_.Format1.ClassValueArray = values_.data();
        } else {
            table_.Format2.ClassFormat = 2;
            table_.Format2.ClassRangeCount = static_cast<uint16_t>(ranges_.size());
            table_.Format2.ClassRangeRecords = ranges_.data();
        }
    }
    PairClasses(const PairClasses&) = delete;
    PairClasses& operator=(const PairClasses&) = delete;
    ClassDefTable* table() { return &table_; }

private:
    std::vector<ClassRangeRecord> ranges_;
    std::vector<uint16_t> values_;
    ClassDefTable table_{};
};

// A part of a pair adjustment subtable: the subtable record with the part's
// coverage, sets or class rows in place of the whole one's.
static uint32_t pairPosFormat1(Writer& w, SubTableStruct* sub, Part part)
{
    if (part.whole())
        return encodeSubtable(w, GPOS_LOOKUP_PAIR, *sub);
    auto* s = static_cast<PairPosFormat1Subtable*>(sub->Data);
    std::vector<uint16_t> glyphs = coverageGlyphs(s->Coverage);
    uint32_t n = std::min<uint32_t>(static_cast<uint32_t>(glyphs.size()), s->PairSetCount);
    uint32_t first = part.begin(n), last = part.end(n);
    GlyphCoverage coverage(s->Coverage ? s->Coverage->CoverageFormat : 1,
                           std::vector<uint16_t>(glyphs.begin() + first, glyphs.begin() + last));
    PairPosFormat1Subtable p = *s;
    p.Coverage = coverage.table();
    p.PairSetCount = static_cast<uint16_t>(last - first);
    p.PairSetOffsets = s->PairSetOffsets ? s->PairSetOffsets + first : nullptr;
    p.PairSets = s->PairSets ? s->PairSets + first : nullptr;
    SubTableStruct st = *sub;
    st.Data = &p;
    return encodeSubtable(w, GPOS_LOOKUP_PAIR, st);
}

static uint32_t pairPosFormat2(Writer& w, SubTableStruct* sub, Part part)
{
    if (part.whole())
        return encodeSubtable(w, GPOS_LOOKUP_PAIR, *sub);
    auto* s = static_cast<PairPosFormat2Subtable*>(sub->Data);
    // A part takes a run of first classes; class 0 (covered glyphs outside
    // the first class definition) stays with the first part, the others
    // are numbered from 1 within their part.
    uint32_t c0 = part.begin(s->Class1Count), c1 = part.end(s->Class1Count);
    std::vector<uint16_t> glyphs;
    std::vector<std::pair<uint16_t, uint16_t>> classes;
    for (uint16_t g : coverageGlyphs(s->Coverage)) {
        uint16_t c = classOf(s->ClassDef1, s->ClassDef1Format, g);
        if (c < c0 || c >= c1)
            continue;
        glyphs.push_back(g);
        if (c)
            classes.push_back({g, static_cast<uint16_t>(c0 ? c - c0 + 1 : c)});
    }
    std::sort(classes.begin(), classes.end());
    GlyphCoverage coverage(s->Coverage ? s->Coverage->CoverageFormat : 1, std::move(glyphs));
    PairClasses classDef(classes);
    // Row 0 of a later part stands for class 0, which it never meets.
    uint32_t rows = c0 ? c1 - c0 + 1 : c1;
    std::vector<Class2Record*> rowRecords(rows, nullptr);
    for (uint32_t r = c0 ? 1 : 0; s->Class1Records && r < rows; ++r)
        rowRecords[r] = s->Class1Records[c0 ? c0 + r - 1 : r];
    PairPosFormat2Subtable p = *s;
    p.Coverage = coverage.table();
    p.ClassDef1 = classDef.table();
    p.ClassDef1Format = classDef.table()->ClassFormat;
    p.Class1Count = static_cast<uint16_t>(rows);
    p.Class1Records = rowRecords.data();
    SubTableStruct st = *sub;
    st.Data = &p;
    return encodeSubtable(w, GPOS_LOOKUP_PAIR, st);
}

static uint32_t IntExtGposLookupTypePairAdjustment(Writer& w, SubTableStruct* sub, Part part)
{
    if (sub->SubstFormat == 1)
        return pairPosFormat1(w, sub, part);
    if (sub->SubstFormat == 2)
        return pairPosFormat2(w, sub, part);
    SfntDiagnostic("<IntExtGposLookupTypePairAdjustment> unsupported format: %d\n", sub->SubstFormat);
    return w.fail(SFNT_ERR_UNSUPPORTED);
}

static uint32_t ExtIntGposCursivePosFormat1Subtable(Writer& w, SubTableStruct* sub)
{
    if (sub->SubstFormat != 1)
        return w.fail(SFNT_ERR_UNSUPPORTED);
    return encodeSubtable(w, GPOS_LOOKUP_CURSIVE, *sub);
}

// The mark attachment formats write the array of the second glyphs (bases
// or ligatures, the last field) before the coverages and the mark array: a
// record with faulty anchors in both arrays reports a base's (ligature's)
// first, as the writer always has.
static uint32_t markAttachment(Writer& w, uint16_t lookupType, SubTableStruct* sub)
{
    Encoder e(w);
    if (!describeSubtable(e, LayoutTableKind::Gpos, lookupType, *sub))
        return w.fail(SFNT_ERR_UNSUPPORTED);
    e.writeLastChildFirst();
    return e.finish();
}

static uint32_t IntExtGposLookupTypeMarkToBase(Writer& w, SubTableStruct* sub)
{
    return markAttachment(w, GPOS_LOOKUP_MARK_TO_BASE, sub);
}

static uint32_t IntExtGposLookupTypeMarkToLigature(Writer& w, SubTableStruct* sub)
{
    return markAttachment(w, GPOS_LOOKUP_MARK_TO_LIGATURE, sub);
}

// ---------------------------------------------------------------------------
// Dispatch and table layout

const char* badStatusLine(uint16_t type)
{
    switch (type) {
    case 1: return "Bad status from IntExtGposLookupTypeSingleAdjustment %d\n";
    case 2: return "Bad status from IntExtGposLookupTypePairAdjustment %d\n";
    case 3: return "Bad status from ExtIntGposCursivePosFormat1Subtable %d\n";
    case 4:
    case 6: return "Bad status from IntExtGposLookupTypeMarkToBase %d\n";
    case 5: return "Bad status from IntExtGposLookupTypeMarkToLigature %d\n";
    default: return nullptr;
    }
}

// Writes one subtable (or one part of it) of the given non-extension type.
uint32_t writeSubtable(Writer& w, uint16_t type, SubTableStruct* sub, bool inExtension, Part part)
{
    if (type >= 1 && type <= 6 && !sub->Data) {
        w.fail(SFNT_ERR_UNSUPPORTED);
        SfntDiagnostic(badStatusLine(type), w.status);
        return kNone;
    }
    uint32_t id = kNone;
    switch (type) {
    case 1: id = IntExtGposLookupTypeSingleAdjustment(w, sub); break;
    case 2: id = IntExtGposLookupTypePairAdjustment(w, sub, part); break;
    case 3: id = ExtIntGposCursivePosFormat1Subtable(w, sub); break;
    case 4:
    case 6: id = IntExtGposLookupTypeMarkToBase(w, sub); break;
    case 5: id = IntExtGposLookupTypeMarkToLigature(w, sub); break;
    case 7:
        if (sub->Data && subtableRecord(LayoutTableKind::Gpos, type, sub->SubstFormat, false) != SubtableRecord::None)
            return encodeSubtable(w, type, *sub);
        SfntDiagnostic("<SfntIntExtGpos> ERROR: cannot convert GPOS_LOOKUP_TYPE_CONTEXT_POSITIONING other than format 2: %d\n",
                    sub->SubstFormat);
        return w.fail(SFNT_ERR_UNSUPPORTED);
    case 8:
        if (sub->Data && subtableRecord(LayoutTableKind::Gpos, type, sub->SubstFormat, false) != SubtableRecord::None)
            return encodeSubtable(w, type, *sub);
        SfntDiagnostic(inExtension ? "<SfntIntExtGposExtended> ERROR: cannot convert GPOS_LOOKUP_TYPE_CHAINED_CONTEXT_POSITIONING other than format 2 or 3, found %d\n"
                                : "<SfntIntExtGpos> ERROR: cannot convert GPOS_LOOKUP_TYPE_CHAINED_CONTEXT_POSITIONING other than format 2 or 3, found %d\n",
                    sub->SubstFormat);
        return w.fail(SFNT_ERR_UNSUPPORTED);
    default:
        SfntDiagnostic("<SfntIntExtGpos> ERROR: cannot convert LookupType %d\n", type);
        return w.fail(SFNT_ERR_UNSUPPORTED);
    }
    if (w.failed())
        SfntDiagnostic(badStatusLine(type), w.status);
    return id;
}

// The entry and type actually written for a subtable of a lookup: an
// extension entry yields its wrapped subtable. Null after a failure.
SubTableStruct* innerSubtable(Writer& w, uint16_t lookupType, SubTableStruct* sub, uint16_t* type)
{
    *type = lookupType;
    if (lookupType != GPOS_LOOKUP_EXTENSION)
        return sub;
    auto* ext = static_cast<ExtensionFormat1Subtable*>(sub->Data);
    if (sub->SubstFormat != 1 || !ext) {
        SfntDiagnostic("<SfntIntExtGposExtended> unexpected: pSubTabStr->SubstFormat != 1 (got %d)\n", sub->SubstFormat);
        w.fail(SFNT_ERR_UNSUPPORTED);
        return nullptr;
    }
    if (ext->ExtensionLookupType == 0 || ext->ExtensionLookupType > 8 || !ext->Inner) {
        SfntDiagnostic("<SfntIntExtGsubExtended> ERROR: cannot convert extended LookupType %d\n", ext->ExtensionLookupType);
        w.fail(SFNT_ERR_UNSUPPORTED);
        return nullptr;
    }
    *type = ext->ExtensionLookupType;
    return ext->Inner;
}

uint32_t writeScriptList(Writer& w, ScriptListTable& sl)
{
    Encoder e(w);
    describe(e, sl);
    // The three lists keep places of their own even when they look alike
    // (empty lists).
    return e.finish(false);
}

uint32_t writeFeatureList(Writer& w, FeatureListTable& fl)
{
    Encoder e(w);
    describe(e, fl);
    uint32_t id = e.finish(false);
    if (w.droppedParams)
        SfntDiagnostic("<SfntIntExtGposExtended> WARNING: %u unknown feature parameter offsets written as 0\n",
                    w.droppedParams);
    return id;
}

// One written subtable (or the parts it was split into) and where it is in
// the record.
struct SubtableEntry {
    uint16_t type = 0; // the type written (the wrapped one for an extension)
    SubTableStruct* sub = nullptr;
    uint32_t parts = 1;
    std::vector<uint32_t> roots;
};

bool splittable(const SubtableEntry& e)
{
    if (e.type != GPOS_LOOKUP_PAIR || !e.sub->Data)
        return false;
    if (e.sub->SubstFormat == 1) {
        auto* s = static_cast<const PairPosFormat1Subtable*>(e.sub->Data);
        return e.parts < s->PairSetCount;
    }
    auto* s = static_cast<const PairPosFormat2Subtable*>(e.sub->Data);
    return e.sub->SubstFormat == 2 && e.parts < s->Class1Count;
}

void buildEntry(Writer& w, SubtableEntry& e, bool inExtension)
{
    e.roots.clear();
    for (uint32_t k = 0; k < e.parts && !w.failed(); ++k)
        e.roots.push_back(writeSubtable(w, e.type, e.sub, inExtension, Part{k, e.parts}));
}

// Stores the offsets of the script, feature and lookup lists of the written
// table back into the record, so that they match the bytes. Offsets inside
// subtables are not stored: a subtable may have been split or shared.
void storeListOffsets(SfntLayout* l, const std::vector<uint8_t>& t)
{
    auto at = [&t](uint64_t pos) -> uint16_t {
        return pos + 2 <= t.size() ? static_cast<uint16_t>((t[pos] << 8) | t[pos + 1]) : 0;
    };
    l->ScriptListOffset = at(4);
    l->FeatureListOffset = at(6);
    l->LookupListOffset = at(8);
    ScriptListTable& sl = l->ScriptList;
    for (uint16_t i = 0; i < sl.ScriptCount; ++i) {
        ScriptRecord& sr = sl.ScriptRecords[i];
        sr.ScriptOffset = at(l->ScriptListOffset + 6 + 6 * i);
        uint64_t script = uint64_t(l->ScriptListOffset) + sr.ScriptOffset;
        if (sr.Script.DefaultLangSysOffset)
            sr.Script.DefaultLangSysOffset = at(script);
        for (uint16_t j = 0; sr.Script.LangSysRecords && j < sr.Script.LangSysCount; ++j)
            sr.Script.LangSysRecords[j].LangSysOffset = at(script + 8 + 6 * j);
    }
    FeatureListTable& fl = l->FeatureList;
    for (uint16_t i = 0; i < fl.FeatureCount; ++i) {
        FeatureRecord& fr = fl.FeatureRecords[i];
        fr.FeatureOffset = at(l->FeatureListOffset + 6 + 6 * i);
        fr.Feature.FeatureParams = at(uint64_t(l->FeatureListOffset) + fr.FeatureOffset);
    }
    for (uint16_t i = 0; l->LookupList.LookupOffsets && i < l->LookupList.LookupCount; ++i)
        l->LookupList.LookupOffsets[i] = at(l->LookupListOffset + 2 + 2 * i);
}

} // namespace

SfntResult SfntIntExtGposExtended(int mode, SfntLayout* layout, uint8_t** buffer, uint32_t* length)
{
    if (!buffer || !length)
        return SFNT_ERR_BAD_DATA;
    *buffer = nullptr;
    if (!layout)
        return SFNT_ERR_BAD_DATA;
    uint64_t capacity = SfntPad4(*length);
    if (capacity > 0x7FFFFFFC)
        return SFNT_ERR_BAD_DATA;
    LookupListTable& ll = layout->LookupList;

    // A count without its array cannot be written.
    bool arraysMissing = (ll.LookupCount && !ll.Lookups)
                      || (layout->ScriptList.ScriptCount && !layout->ScriptList.ScriptRecords)
                      || (layout->FeatureList.FeatureCount && !layout->FeatureList.FeatureRecords);
    for (uint16_t i = 0; !arraysMissing && i < ll.LookupCount; ++i)
        arraysMissing = ll.Lookups[i].SubTableCount && !ll.Lookups[i].SubTables;
    if (arraysMissing)
        return SFNT_ERR_BAD_DATA;

    // Lookups already of type 9 stay extension lookups; in mode 0 they
    // cannot be written.
    std::vector<bool> promoted(ll.LookupCount, mode == 2);
    for (uint16_t i = 0; i < ll.LookupCount; ++i) {
        if (ll.Lookups[i].LookupType != GPOS_LOOKUP_EXTENSION)
            continue;
        if (mode == 0)
            return SFNT_ERR_OFFSET_OVERFLOW;
        promoted[i] = true;
    }

    Writer w;
    uint32_t scripts = writeScriptList(w, layout->ScriptList);
    uint32_t features = writeFeatureList(w, layout->FeatureList);
    std::vector<std::vector<SubtableEntry>> entries(ll.LookupCount);
    for (uint16_t i = 0; i < ll.LookupCount && !w.failed(); ++i) {
        LookupTable& lk = ll.Lookups[i];
        for (uint16_t j = 0; j < lk.SubTableCount && !w.failed(); ++j) {
            SubtableEntry e;
            e.sub = innerSubtable(w, lk.LookupType, &lk.SubTables[j], &e.type);
            if (!e.sub)
                break;
            buildEntry(w, e, lk.LookupType == GPOS_LOOKUP_EXTENSION);
            entries[i].push_back(std::move(e));
        }
    }
    if (w.droppedDevices)
        SfntDiagnostic("<SfntIntExtGposExtended> WARNING: %u device table offsets of value records written as 0\n",
                    w.droppedDevices);
    if (w.failed())
        return w.status;

    // Lay the table out; reshape it where an offset overflows, until it fits
    // or nothing is left to change.
    std::vector<uint8_t> out;
    for (;;) {
        std::vector<uint32_t> lookups;
        std::map<uint32_t, std::pair<uint16_t, uint16_t>> owner; // subtable root -> lookup, entry
        for (uint16_t i = 0; i < ll.LookupCount; ++i) {
            LookupTable& lk = ll.Lookups[i];
            std::vector<uint32_t> targets;
            for (uint16_t j = 0; j < entries[i].size(); ++j) {
                for (uint32_t root : entries[i][j].roots) {
                    owner.emplace(root, std::make_pair(i, j));
                    if (!promoted[i]) {
                        targets.push_back(root);
                        continue;
                    }
                    Builder ext(w.graph);
                    ext.u16(1);
                    ext.u16(entries[i][j].type);
                    ext.offset32(root);
                    targets.push_back(ext.finish());
                }
            }
            Builder b(w.graph);
            uint16_t type = lk.LookupType;
            if (promoted[i])
                type = GPOS_LOOKUP_EXTENSION;
            else if (!entries[i].empty())
                type = entries[i][0].type;
            b.u16(type);
            b.u16(lk.LookupFlag);
            b.u16(static_cast<uint16_t>(targets.size()));
            for (uint32_t t : targets)
                b.offset16(t, !promoted[i]);
            if (lk.LookupFlag & LOOKUP_FLAG_USE_MARK_FILTERING_SET)
                b.u16(lk.MarkFilteringSet);
            lookups.push_back(b.finish());
        }
        Builder list(w.graph);
        list.u16(ll.LookupCount);
        for (uint32_t id : lookups)
            list.offset16(id);
        uint32_t lookupList = list.finish(false);
        Builder head(w.graph);
        head.u32(layout->Version);
        head.offset16(scripts);
        head.offset16(features);
        head.offset16(lookupList);
        uint32_t root = head.finish();

        SfntObjectGraph::Overflow ov;
        if (w.graph.layout(root, capacity, out, &ov))
            break;
        if (ov.holder == kNone) {
            SfntDiagnostic("<SfntIntExtGposExtended> the table needs more than %llu bytes\n",
                        static_cast<unsigned long long>(capacity));
            return SFNT_ERR_BAD_DATA;
        }
        // The subtable the overflow lies in: the group it belongs to in the
        // main space, or the space of an extension subtable.
        // A lookup too far from its subtable becomes an extension lookup.
        auto lk = std::find(lookups.begin(), lookups.end(), ov.holder);
        if (lk != lookups.end()) {
            size_t i = static_cast<size_t>(lk - lookups.begin());
            if (mode == 0 || promoted[i])
                return SFNT_ERR_OFFSET_OVERFLOW;
            promoted[i] = true;
            continue;
        }
        auto it = owner.find(ov.space == root ? ov.group : ov.space);
        if (it == owner.end())
            return SFNT_ERR_OFFSET_OVERFLOW;
        uint16_t i = it->second.first;
        SubtableEntry& e = entries[i][it->second.second];
        if (!promoted[i] && mode != 0) {
            promoted[i] = true;
            continue;
        }
        if (!splittable(e))
            return SFNT_ERR_OFFSET_OVERFLOW;
        e.parts = std::min<uint32_t>(2 * e.parts, e.sub->SubstFormat == 1
                                                      ? static_cast<PairPosFormat1Subtable*>(e.sub->Data)->PairSetCount
                                                      : static_cast<PairPosFormat2Subtable*>(e.sub->Data)->Class1Count);
        buildEntry(w, e, false);
        if (w.failed())
            return w.status;
    }

    uint64_t padded = SfntPad4(out.size());
    auto* data = static_cast<uint8_t*>(zebmalloc(static_cast<int32_t>(padded ? padded : 4)));
    if (!data) {
        *length = 0;
        return SFNT_ERR_MEMORY;
    }
    if (!out.empty())
        std::memcpy(data, out.data(), out.size());
    storeListOffsets(layout, out);
    *buffer = data;
    *length = static_cast<uint32_t>(padded);
    return SFNT_OK;
}
