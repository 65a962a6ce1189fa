// Glyph run: a growable array of glyph slots and the application of single
// lookups at one position.
#include "sfnt/sfnt_glyphrun.h"

#include <cstdlib>
#include <cstring>

// Keeps a run of glyph slots in one zero-filled heap array and applies one lookup at one position
// of it. The editing and apply functions first pass GlyphRunCheck or GlyphRunCheckIndex, and after
// that index Slots directly from Start. GlyphRunReserve reports no failure, so whoever grows a run
// compares Capacity afterwards. Positioning lookups add to a slot's placement fields, while
// substitutions change its Glyph and, when the glyph count differs, move the tail through
// GlyphRunShift. The apply functions work at the given position only and do not step on; moving
// along the run is the caller's job.
GlyphRun* GlyphRunNew()
{
    auto* run = static_cast<GlyphRun*>(std::calloc(1, sizeof(GlyphRun)));
    if (!run)
        return nullptr;
    run->Slots = static_cast<GlyphSlot*>(std::calloc(256, sizeof(GlyphSlot)));
    // If the slot array cannot be had, the run is still returned with Capacity 0, and a later
    // GlyphRunReserve can try again, since realloc of a null pointer allocates.
    run->Capacity = run->Slots ? 256 : 0;
    return run;
}

// Clears the caller's pointer too, so a second call with the same variable does nothing.
void GlyphRunFree(GlyphRun** run)
{
    if (!run || !*run)
        return;
    std::free((*run)->Slots);
    std::free(*run);
    *run = nullptr;
}

// Grows only; a smaller capacity is ignored. On failure the run keeps its old array and Capacity,
// and that unchanged Capacity is the only sign of it.
void GlyphRunReserve(GlyphRun* run, uint32_t capacity)
{
    if (!run || run->Capacity >= capacity)
        return;
    // Multiplied in 64 bits, because a 32-bit product could wrap and pass the limit below with far
    // too small a size.
    uint64_t bytes = uint64_t(capacity) * sizeof(GlyphSlot);
    if (bytes > SIZE_MAX / 2)
        return;
    auto* slots = static_cast<GlyphSlot*>(std::realloc(run->Slots, static_cast<size_t>(bytes)));
    if (!slots)
        return;
    // realloc leaves the added part undefined, so it is zeroed: growing from 256 to 300 clears the
    // last 44 slots.
    std::memset(slots + run->Capacity, 0, (capacity - run->Capacity) * sizeof(GlyphSlot));
    run->Slots = slots;
    run->Capacity = capacity;
}

int GlyphRunCheck(const GlyphRun* run)
{
    if (!run)
        return GLYPHRUN_NULL;
    if (run->Capacity < run->End)
        return GLYPHRUN_BAD_CAPACITY;
    if (run->End < run->Start)
        return GLYPHRUN_BAD_END;
    return GLYPHRUN_GOOD;
}

int GlyphRunCheckIndex(const GlyphRun* run, uint32_t position)
{
    int state = GlyphRunCheck(run);
    if (state != GLYPHRUN_GOOD)
        return state;
    // The sum is made in 64 bits so that a huge position cannot wrap back into the run. With Start
    // 0 and End 3, position 2 is good and 3 is not; an empty run has no good position.
    if (uint64_t(run->Start) + position >= run->End)
        return GLYPHRUN_BAD_POSITION;
    return GLYPHRUN_GOOD;
}

uint32_t GlyphRunLength(const GlyphRun* run)
{
    return GlyphRunCheck(run) == GLYPHRUN_GOOD ? run->End - run->Start : 0;
}

// Returns the length really reached, which is shorter than asked when the array could not grow:
// asking for 300 with a Capacity stuck at 256 gives 256. Shrinking only moves End and keeps the
// array.
uint32_t GlyphRunSetLength(GlyphRun* run, uint32_t length)
{
    if (GlyphRunCheck(run) != GLYPHRUN_GOOD)
        return 0;
    uint64_t end = uint64_t(run->Start) + length;
    if (end > UINT32_MAX)
        end = UINT32_MAX;
    GlyphRunReserve(run, static_cast<uint32_t>(end));
    if (end > run->Capacity)
        end = run->Capacity;
    run->End = static_cast<uint32_t>(end);
    return run->End - run->Start;
}

// Opens n slots before position, or removes -n slots starting there, and returns n when done, else
// 0 with the slots in use unchanged. With 5 glyphs and position 1, n = 2 moves slots 1-4 to 3-6
// and sets End to 7; n = -2 moves slots 3-4 to 1-2 and sets End to 3. Position must name a used
// slot, so this cannot append at the end.
int32_t GlyphRunShift(GlyphRun* run, uint32_t position, int32_t n)
{
    if (n == 0 || GlyphRunCheckIndex(run, position) != GLYPHRUN_GOOD)
        return 0;
    uint32_t at = run->Start + position;
    if (n > 0) {
        uint64_t end = uint64_t(run->End) + uint32_t(n);
        if (end > UINT32_MAX)
            return 0;
        // May move the array, so pointers or references to slots taken before a growing shift are
        // no longer valid after it.
        GlyphRunReserve(run, static_cast<uint32_t>(end));
        if (run->Capacity < end)
            return 0;
        std::memmove(run->Slots + at + n, run->Slots + at, (run->End - at) * sizeof(GlyphSlot));
        run->End = static_cast<uint32_t>(end);
        return n;
    }
    // Negated in 64 bits because the lowest int32_t has no positive counterpart in 32 bits.
    uint64_t remove = uint64_t(-int64_t(n));
    if (position + remove > GlyphRunLength(run))
        return 0;
    std::memmove(run->Slots + at, run->Slots + at + remove, (run->End - at - remove) * sizeof(GlyphSlot));
    run->End -= static_cast<uint32_t>(remove);
    return n;
}

int32_t GlyphRunGlyph(const GlyphRun* run, uint32_t position)
{
    if (GlyphRunCheckIndex(run, position) != GLYPHRUN_GOOD)
        return -1;
    return run->Slots[run->Start + position].Glyph;
}

void GlyphRunSetGlyph(GlyphRun* run, uint32_t position, int32_t glyph)
{
    if (GlyphRunCheckIndex(run, position) == GLYPHRUN_GOOD)
        run->Slots[run->Start + position].Glyph = glyph;
}

void GlyphRunSetPosition(GlyphRun* run, uint32_t position, int16_t xPlacement, int16_t yPlacement,
                         int16_t xAdvance, int16_t yAdvance)
{
    if (GlyphRunCheckIndex(run, position) != GLYPHRUN_GOOD)
        return;
    GlyphSlot& s = run->Slots[run->Start + position];
    s.XPlacement = xPlacement;
    s.YPlacement = yPlacement;
    s.XAdvance = xAdvance;
    s.YAdvance = yAdvance;
}

void GlyphRunPosition(const GlyphRun* run, uint32_t position, int16_t* xPlacement, int16_t* yPlacement,
                      int16_t* xAdvance, int16_t* yAdvance)
{
    GlyphSlot zero{};
    // A bad run or position reads as four zeros instead of leaving the outputs unset.
    const GlyphSlot& s = GlyphRunCheckIndex(run, position) == GLYPHRUN_GOOD ? run->Slots[run->Start + position] : zero;
    if (xPlacement)
        *xPlacement = s.XPlacement;
    if (yPlacement)
        *yPlacement = s.YPlacement;
    if (xAdvance)
        *xAdvance = s.XAdvance;
    if (yAdvance)
        *yAdvance = s.YAdvance;
}

// The list index matters as well as the hit: GlyphRunApplyMultipleSubst uses it to pick the
// sequence. The glyph is compared by its low 16 bits, and the first of duplicate entries wins.
int GlyphListIndexOf(const CoverageIndexList* list, int32_t glyph)
{
    if (!list || !list->Glyphs)
        return -1;
    for (int i = 0; i < list->Count; ++i)
        if (list->Glyphs[i] == static_cast<uint16_t>(glyph))
            return i;
    return -1;
}

// The row number is the class. Row 0 is not searched: a glyph found in no row from 1 on is class
// 0, and -1 is kept for a glyph outside a given coverage.
int GlyphRunClassOf(const GlyphClassDefinitionLayoutIndexListList* classes, const CoverageIndexList* coverage,
                    int32_t glyph)
{
    if (coverage && GlyphListIndexOf(coverage, glyph) < 0)
        return -1;
    for (int c = 1; classes && classes->Rows && c < classes->Count; ++c)
        if (GlyphListIndexOf(&classes->Rows[c], glyph) >= 0)
            return c;
    return 0;
}

namespace {
uint16_t slotGlyph(const GlyphRun* run, uint32_t position)
{
    return static_cast<uint16_t>(run->Slots[run->Start + position].Glyph);
}

// Adds to what the slot holds, so several lookups accumulate: an XAdvance of 20 adjusted by -5
// becomes 15.
void addPlacement(GlyphSlot& s, const ValueRecord& v)
{
    s.XPlacement = static_cast<int16_t>(s.XPlacement + v.XPlacement);
    s.YPlacement = static_cast<int16_t>(s.YPlacement + v.YPlacement);
    s.XAdvance = static_cast<int16_t>(s.XAdvance + v.XAdvance);
    s.YAdvance = static_cast<int16_t>(s.YAdvance + v.YAdvance);
}

// Applies the first row of a single-glyph list that names the glyph at the
// position: 0 when one did, -1 when none, else the position's state.
template <class List, class Apply>
int applyFirstRow(const List* list, GlyphRun* run, uint32_t position, Apply apply)
{
    int state = GlyphRunCheckIndex(run, position);
    if (state != GLYPHRUN_GOOD)
        return state;
    if (!list || !list->Rows)
        return -1;
    uint16_t glyph = slotGlyph(run, position);
    for (uint32_t i = 0; i < list->Count; ++i) {
        if (list->Rows[i].Glyph == glyph) {
            apply(run->Slots[run->Start + position], list->Rows[i]);
            return 0;
        }
    }
    return -1;
}
}

int GlyphRunApplySinglePos(const GPOSLut1GIDValueList* list, GlyphRun* run, uint32_t position)
{
    return applyFirstRow(list, run, position,
                         [](GlyphSlot& slot, const GPOSLut1GIDValue& row) { addPlacement(slot, row.Value); });
}

// Matches by glyph or by class, separately for each side: a null class list means that side's row
// value is a glyph index. The coverage is consulted only together with classes1.
int GlyphRunApplyPairPos(const CoverageIndexList* coverage, const GlyphClassDefinitionLayoutIndexListList* classes1,
                         const GlyphClassDefinitionLayoutIndexListList* classes2, const GPOSLut2PairList* pairs,
                         GlyphRun* run, uint32_t position)
{
    if (!pairs)
        return -1;
    int state = GlyphRunCheckIndex(run, position);
    // Both glyphs of the pair must lie in the run, so the last glyph never starts a pair.
    if (state == GLYPHRUN_GOOD)
        state = GlyphRunCheckIndex(run, position + 1);
    if (state != GLYPHRUN_GOOD || position == UINT32_MAX)
        return state != GLYPHRUN_GOOD ? state : GLYPHRUN_BAD_POSITION;
    int32_t first = slotGlyph(run, position);
    int32_t second = slotGlyph(run, position + 1);
    if (classes1)
        first = GlyphRunClassOf(classes1, coverage, first);
    // Coverage speaks for the first glyph only, so an unlisted second glyph falls into class 0 and
    // can still match a row.
    if (classes2)
        second = GlyphRunClassOf(classes2, nullptr, second);
    if (first < 0 || second < 0)
        return -1;
    for (uint32_t i = 0; pairs->Rows && i < pairs->Count; ++i) {
        const GPOSLut2Pair& row = pairs->Rows[i];
        if (row.First == static_cast<uint16_t>(first) && row.Second == static_cast<uint16_t>(second)) {
            addPlacement(run->Slots[run->Start + position], row.Value1);
            addPlacement(run->Slots[run->Start + position + 1], row.Value2);
            return 0;
        }
    }
    return -1;
}

int GlyphRunApplySingleSubst(const GSUBLut1GIDSUBList* list, GlyphRun* run, uint32_t position)
{
    return applyFirstRow(list, run, position,
                         [](GlyphSlot& slot, const GSUBLut1GIDSUB& row) { slot.Glyph = row.Substitute; });
}

int GlyphRunApplyMultipleSubst(const CoverageIndexList* coverage, const SequenceTable* sequences,
                               uint32_t sequenceCount, GlyphRun* run, uint32_t position)
{
    int state = GlyphRunCheckIndex(run, position);
    if (state != GLYPHRUN_GOOD)
        return state;
    if (!coverage || !sequences)
        return -1;
    int index = GlyphListIndexOf(coverage, slotGlyph(run, position));
    // A coverage may list more glyphs than the subtable has sequences.
    if (index < 0 || uint32_t(index) >= sequenceCount)
        return -1;
    const SequenceTable& seq = sequences[index];
    // The glyph's own slot is reused, hence the minus one: a sequence of 3 opens 2 slots, one of 1
    // moves nothing, and an empty one gives -1 and deletes the glyph.
    int32_t shift = int32_t(seq.GlyphCount) - 1;
    if (shift != 0 && GlyphRunShift(run, position, shift) != shift)
        return GLYPHRUN_NO_MEMORY;
    for (uint16_t i = 0; i < seq.GlyphCount; ++i)
        run->Slots[run->Start + position + i].Glyph = seq.Substitute ? seq.Substitute[i] : 0;
    return 0;
}

// Rows are tried in order and the first match wins, so a ligature of three glyphs must stand
// before one made of its first two or it is never reached. Components includes the first glyph,
// compared with the slot at position itself.
int GlyphRunApplyLigatureSubst(const GSUBLut4LigatureList* list, GlyphRun* run, uint32_t position)
{
    int state = GlyphRunCheckIndex(run, position);
    if (state != GLYPHRUN_GOOD)
        return state;
    if (!list || !list->Rows)
        return -1;
    uint32_t length = GlyphRunLength(run);
    for (uint32_t i = 0; i < list->Count; ++i) {
        const GSUBLut4Ligature& row = list->Rows[i];
        if (row.ComponentCount == 0 || !row.Components)
            continue; // nothing to replace: never matches
        // Keeps the unchecked slotGlyph reads below inside the run, and also ensures that the
        // later removal fits.
        if (uint64_t(position) + row.ComponentCount > length)
            continue;
        bool match = true;
        for (uint16_t k = 0; match && k < row.ComponentCount; ++k)
            match = slotGlyph(run, position + k) == row.Components[k];
        if (!match)
            continue;
        // Three components give -2: two slots go, the last component's slot slides to position,
        // and its Glyph is then overwritten with the ligature.
        int32_t shift = 1 - int32_t(row.ComponentCount);
        if (shift != 0 && GlyphRunShift(run, position, shift) != shift)
            return GLYPHRUN_NO_MEMORY;
        run->Slots[run->Start + position].Glyph = row.LigGlyph;
        return 0;
    }
    return -1;
}
