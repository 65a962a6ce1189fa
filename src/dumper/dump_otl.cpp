// Line writer, covered glyphs and the listings of coverage tables, class
// definitions, device tables and anchors.
#include "dumper/dump_otl.h"

#include "dumper/dump_frame.h"
#include "dumper/dump_glyphnames.h"

#include <cstdarg>
#include <cstring>
#include <string>

namespace {

// Writes the indentation in chunks of at most 64 blanks: a lead of 70 takes 64 and then 6. Zero or
// a negative lead writes nothing.
void writeLead(FILE* fp, int lead)
{
    static const char blanks[] = "                                                                ";
    while (lead > 0) {
        int n = lead < 64 ? lead : 64;
        std::fwrite(blanks, 1, static_cast<size_t>(n), fp);
        lead -= n;
    }
}

void writeFormatted(FILE* fp, int lead, const char* format, va_list args)
{
    // Lines are short (glyph names are at most 31 characters); vsnprintf cuts
    // anything longer instead of overflowing.
    char buffer[1024];
    std::vsnprintf(buffer, sizeof buffer, format, args);
    writeLead(fp, lead);
    // Measures the buffer instead of using vsnprintf's result, which for a cut line is the full
    // length and would read past the buffer. The lead is written apart and does not use up buffer
    // space.
    std::fwrite(buffer, 1, std::strlen(buffer), fp);
}

} // namespace

void otlLine(FILE* fp, int lead, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    writeFormatted(fp, lead, format, args);
    va_end(args);
    otlEndLine(fp);
}

// Leaves the line open, so several pieces can build one line; otlEndLine has to finish it.
void otlPiece(FILE* fp, int lead, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    writeFormatted(fp, lead, format, args);
    va_end(args);
}

// Flushes at every line end, so finished lines have left the program's buffer even if a later step
// stops the run.
void otlEndLine(FILE* fp)
{
    std::fwrite("\n", 1, 1, fp);
    std::fflush(fp);
}

void otlBlank(FILE* fp, int count)
{
    for (int i = 0; i < count; ++i)
        otlEndLine(fp);
}

void otlWriteBanner(FILE* fp, const char* title, const SfntTableEntry* entry, int lead)
{
    const std::string stars(std::strlen(title), '*');
    // Titles go through "%s", so a percent sign in one is printed and not taken as a format. The
    // star rows match the title's length.
    otlLine(fp, lead, "%s", stars.c_str());
    otlLine(fp, lead, "%s", title);
    otlLine(fp, lead, "%s", stars.c_str());
    otlBlank(fp);
    otlLine(fp, lead, "Offset: %8d", static_cast<int>(entry->offset));
    otlLine(fp, lead, "Length: %8d", static_cast<int>(entry->length));
    otlBlank(fp);
}

void otlWriteLayoutOffsets(FILE* fp, const SfntLayout* layout)
{
    otlLine(fp, 4, "version:       %6.2f", dumpFixed(static_cast<int32_t>(layout->Version)));
    otlLine(fp, 4, "Offset to ScriptList table: %d", layout->ScriptListOffset);
    otlLine(fp, 4, "Offset to FeatureList table: %d", layout->FeatureListOffset);
    otlLine(fp, 4, "Offset to LookupList table: %d", layout->LookupListOffset);
}

// Takes the tag's bytes from the highest down: 0x6B65726E gives "kern". The result is the caller's
// buffer, so it is valid only as long as that buffer, and a zero byte in the tag ends the text
// early.
const char* otlTagText(uint32_t tag, char buffer[5])
{
    buffer[0] = static_cast<char>(tag >> 24);
    buffer[1] = static_cast<char>(tag >> 16);
    buffer[2] = static_cast<char>(tag >> 8);
    buffer[3] = static_cast<char>(tag);
    buffer[4] = '\0';
    return buffer;
}

// ---- covered glyphs ----------------------------------------------------

namespace {

// Both ends belong to the range, so 10 to 12 has length 3. A reversed range counts as empty, which
// keeps it from lowering the total.
int64_t rangeLength(const RangeRecord& r)
{
    return r.End >= r.Start ? int64_t(r.End) - r.Start + 1 : 0;
}

} // namespace

// Works out how many glyphs are covered and keeps only a pointer, so the coverage table must
// outlive this object. A null table, an absent array or a format other than 1 and 2 leaves the
// count at zero.
OtlCoverageGlyphs::OtlCoverageGlyphs(const CoverageTable* coverage) : coverage_(coverage)
{
    if (!coverage)
        return;
    if (coverage->CoverageFormat == 1) {
        auto* f1 = static_cast<const CoverageFormat1Table*>(coverage->Data);
        count_ = f1 && f1->GlyphArray ? f1->GlyphCount : 0;
    } else if (coverage->CoverageFormat == 2) {
        auto* f2 = static_cast<const CoverageFormat2Table*>(coverage->Data);
        if (f2 && f2->RangeRecords)
            for (uint32_t i = 0; i < f2->RangeCount; ++i)
                count_ += rangeLength(f2->RangeRecords[i]);
    }
}

// Returns the glyph at a coverage index, or -1 outside the covered count. For ranges it remembers
// where the last search ended, so rising indices never rescan earlier ranges.
int32_t OtlCoverageGlyphs::glyph(int64_t index)
{
    // Also protects the casts below: the count is above zero only if the format is 1 or 2 and its
    // array exists.
    if (!coverage_ || index < 0 || index >= count_)
        return -1;
    if (coverage_->CoverageFormat == 1)
        return static_cast<const CoverageFormat1Table*>(coverage_->Data)->GlyphArray[index];
    auto* f2 = static_cast<const CoverageFormat2Table*>(coverage_->Data);
    // rangeBase_ is the sum of the lengths before range_. An index below it lies in an earlier
    // range, so the walk restarts from the first.
    if (index < rangeBase_) {
        range_ = 0;
        rangeBase_ = 0;
    }
    while (range_ < f2->RangeCount) {
        const RangeRecord& r = f2->RangeRecords[range_];
        int64_t length = rangeLength(r);
        // With ranges 10 to 12 and 20 to 21, index 3 passes the first range, sets the base to 3
        // and gives glyph 20. The position comes from summed lengths, not from the stored
        // StartCoverageIndex.
        if (index < rangeBase_ + length)
            return static_cast<int32_t>(r.Start + (index - rangeBase_));
        rangeBase_ += length;
        ++range_;
    }
    return -1;
}

// ---- coverage ----------------------------------------------------------

void dumpCoverageTable(const CoverageTable* coverage, FILE* fp, int indent)
{
    otlLine(fp, indent, "dumpCoverageTable: List of the Coverage Table");
    otlLine(fp, indent, "--------------------------------------------");
    if (!coverage) {
        otlLine(fp, indent, "Pointer to Coverage Table is NULL, returning. ");
        return;
    }
    otlLine(fp, indent, "Format of this Coverage Table: %d", coverage->CoverageFormat);
    if (coverage->CoverageFormat == 1) {
        const auto& f1 = otlRecord<CoverageFormat1Table>(coverage->Data);
        otlLine(fp, indent + 4, "Number of Glyphs in the Glyph array: %d", f1.GlyphCount);
        // A missing array prints no rows even if the count is not zero. dumpStopped is asked
        // before each row, so a long list can end early.
        for (uint32_t k = 0; f1.GlyphArray && k < f1.GlyphCount && !dumpStopped(fp); ++k) {
            uint16_t g = f1.GlyphArray[k];
            otlLine(fp, indent + 8, "Glyph ID # %d: %d <%s>", static_cast<int>(k), g, dumpGlyphName(g));
        }
    } else if (coverage->CoverageFormat == 2) {
        const auto& f2 = otlRecord<CoverageFormat2Table>(coverage->Data);
        otlLine(fp, indent + 4, "Number of Range Records: %d", f2.RangeCount);
        for (uint32_t k = 0; f2.RangeRecords && k < f2.RangeCount && !dumpStopped(fp); ++k) {
            const RangeRecord& r = f2.RangeRecords[k];
            otlLine(fp, indent + 8,
                    "Range Record # %d First GlyphID %d <%s> Last GlyphID %d <%s> Coverage Index of first GlyphID %d",
                    static_cast<int>(k), r.Start, dumpGlyphName(r.Start), r.End, dumpGlyphName(r.End),
                    r.StartCoverageIndex);
        }
    }
    otlLine(fp, indent, "(End of dump of the Coverage Table)");
    otlBlank(fp);
}

void dumpCoverageTable8(const CoverageTable* coverage, FILE* fp)
{
    dumpCoverageTable(coverage, fp, 8);
}

// ---- class definitions -------------------------------------------------

namespace {

const char* const kUnsupportedClassDef =
    "******* ClassDefinition Table  other than format 1/2 not supported ************";

} // namespace

// The indent shifts the whole listing. A format other than 1 or 2 gets a notice and returns
// without the closing line; the result is 0 on each path.
int16_t dumpClassDefinitionTableIndent(uint16_t format, const ClassDefTable* classDef, FILE* fp, int indent)
{
    otlLine(fp, indent, "Dump of the ClassDefinition Table");
    otlLine(fp, indent, "---------------------------------");
    // The format the caller keeps decides; a record that is missing although
    // the format names one is listed as empty.
    if (format == 1) {
        // Takes a member's address only when classDef is set, so a null table goes to otlRecord as
        // null and is not dereferenced.
        const auto& c1 = otlRecord<ClassDefFormat1Table>(classDef ? &classDef->Format1 : nullptr);
        otlLine(fp, indent + 4, "ClassFormat %d ", c1.ClassFormat);
        otlLine(fp, indent + 4, "StartGlyph  %d ", c1.StartGlyph);
        otlLine(fp, indent + 4, "GlyphCount  %d ", c1.GlyphCount);
        for (uint32_t k = 0; c1.ClassValueArray && k < c1.GlyphCount && !dumpStopped(fp); ++k)
            otlLine(fp, indent + 8, "ClassValueArray[%d] = %d", static_cast<int>(k), c1.ClassValueArray[k]);
    } else if (format == 2) {
        const auto& c2 = otlRecord<ClassDefFormat2Table>(classDef ? &classDef->Format2 : nullptr);
        otlLine(fp, indent + 4, "ClassRangeCount %d ", c2.ClassRangeCount);
        for (uint32_t k = 0; c2.ClassRangeRecords && k < c2.ClassRangeCount && !dumpStopped(fp); ++k) {
            const ClassRangeRecord& r = c2.ClassRangeRecords[k];
            otlLine(fp, indent + 8, "ClassRange %d Start %d End %d Class %d ", static_cast<int>(k), r.Start,
                    r.End, r.Class);
        }
    } else {
        otlLine(fp, indent, "%s", kUnsupportedClassDef);
        return 0;
    }
    otlLine(fp, indent, "(End Dump of the ClassDefinition Table)");
    otlBlank(fp);
    return 0;
}

// Variant with fixed indents and its own heading. It puts a blank line after each format 1 value
// and has no closing line, so its output differs from the indented version.
int16_t dumpClassDefinitionTable(uint16_t format, const ClassDefTable* classDef, FILE* fp)
{
    otlLine(fp, 4, "*********** Dump of the ClassDefinition Table  ********************");
    otlBlank(fp);
    if (format == 1) {
        const auto& c1 = otlRecord<ClassDefFormat1Table>(classDef ? &classDef->Format1 : nullptr);
        otlLine(fp, 8, "ClassFormat %d ", c1.ClassFormat);
        otlLine(fp, 8, "StartGlyph  %d ", c1.StartGlyph);
        otlLine(fp, 8, "GlyphCount  %d ", c1.GlyphCount);
        for (uint32_t k = 0; c1.ClassValueArray && k < c1.GlyphCount && !dumpStopped(fp); ++k) {
            otlLine(fp, 12, "ClassValueArray[%d] = %d", static_cast<int>(k), c1.ClassValueArray[k]);
            otlBlank(fp);
        }
    } else if (format == 2) {
        const auto& c2 = otlRecord<ClassDefFormat2Table>(classDef ? &classDef->Format2 : nullptr);
        otlLine(fp, 4, "ClassRangeCount %d ", c2.ClassRangeCount);
        otlBlank(fp);
        for (uint32_t k = 0; c2.ClassRangeRecords && k < c2.ClassRangeCount && !dumpStopped(fp); ++k) {
            const ClassRangeRecord& r = c2.ClassRangeRecords[k];
            otlLine(fp, 8, "ClassRange %d Start %d End %d Class %d ", static_cast<int>(k), r.Start, r.End,
                    r.Class);
        }
    } else {
        otlLine(fp, 4, "%s", kUnsupportedClassDef);
        otlBlank(fp);
    }
    return 0;
}

// ---- device tables and anchors -----------------------------------------

int16_t dumpDeviceTable(const DeviceTable* device, FILE* fp, int indent)
{
    // Unpacks the per-size pixel corrections, which are stored as signed fields of 2, 4 or 8 bits
    // in 16-bit words. A null device is listed as an empty record.
    const DeviceTable& d = otlRecord<DeviceTable>(device);
    otlLine(fp, indent, "Dump of DeviceTable");
    otlLine(fp, indent, "-------------------");
    otlLine(fp, indent + 4, "StartSize  : %d", d.StartSize);
    otlLine(fp, indent + 4, "EndSize    : %d", d.EndSize);
    otlLine(fp, indent + 4, "DeltaFormat: %d", d.DeltaFormat);

    SfntResult error = 0;
    // Both sizes are included, so 12 to 16 gives 5 sizes. With 4-bit deltas, four to a word, they
    // need 2 words.
    uint16_t sizes = static_cast<uint16_t>(d.EndSize - d.StartSize + 1);
    uint32_t words = ExtIntDeviceTable(sizes, d.DeltaFormat, &error);
    // Never more words than the record holds.
    uint32_t held = SfntDeviceWordCount(&d);
    // The sizes in the table may ask for more words than were stored, so the loop is held to the
    // smaller number.
    if (words > held)
        words = held;
    // Bits per delta and the value at which a field turns negative.
    int bits = d.DeltaFormat == 1 ? 2 : d.DeltaFormat == 2 ? 4 : 8;
    int fields = 16 / bits;
    int sizeCounter = d.StartSize;
    for (uint32_t k = 0; d.DeltaValue && k < words; ++k) {
        uint16_t word = d.DeltaValue[k];
        otlLine(fp, indent + 8, "val [%d]: 0x%x", static_cast<int>(k), word);
        for (int p = 0; p < fields; ++p) {
            // Fields are taken from the top bits down. With 4-bit fields, word 0x1F00 gives 1 from
            // shift 12, then 15 from shift 8.
            int shift = 16 - bits * (p + 1);
            int value = (word >> shift) & ((1 << bits) - 1);
            // Restores the sign: a 4-bit field from 8 up has 16 taken off, so 15 becomes -1.
            if (value >= (1 << (bits - 1)))
                value -= 1 << bits;
            // The last word may have unused fields. For sizes 12 to 16 in two 4-bit words, five of
            // the eight fields are printed and three are passed over.
            if (sizeCounter <= d.EndSize)
                otlLine(fp, indent + 12, "at %d ppem:  0x%x  =   %d", sizeCounter, p, value);
            ++sizeCounter;
        }
    }
    otlLine(fp, indent, "(End dump of DeviceTable)");
    return 0;
}

// Lists the coordinates for any format, then adds the contour point for format 2 or both device
// tables for format 3. A format 3 anchor without a device still prints a device section, filled
// from an empty record.
void dumpAnchorTable(const AnchorTable* anchor, FILE* fp, int indent)
{
    const AnchorTable& a = otlRecord<AnchorTable>(anchor);
    otlLine(fp, indent, "Format of this Anchor Table: %d", a.AnchorFormat);
    otlLine(fp, indent, "X/Yanc %5d/%5d ", a.XCoordinate, a.YCoordinate);
    if (a.AnchorFormat == 2) {
        otlLine(fp, indent + 1, "AnchorTableFmt2: Index to glyph contour point %d ", a.AnchorPoint);
    } else if (a.AnchorFormat == 3) {
        otlLine(fp, 1, "AnchorTableFmt3: Offset to XDeviceTable %d ", a.XDeviceOffset);
        dumpDeviceTable(a.XDevice, fp, indent + 4);
        otlLine(fp, 1, "AnchorTableFmt3: Offset to YDeviceTable %d ", a.YDeviceOffset);
        dumpDeviceTable(a.YDevice, fp, indent + 4);
    }
}
