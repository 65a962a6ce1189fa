// Subtables of the substitution and context lookups for the node tests,
// written by a small block writer that places each offset's target behind
// the block that points to it.
#pragma once

#include "layout_fixtures.h"

#include <utility>

namespace layout_test {

// Builds subtable bytes from nested blocks: plain values go into a head, offset() leaves a zero
// there and keeps the target, and bytes() appends the targets in the order they were added and
// fills in the zeros. The functions below describe each lookup kind as a tree of such blocks;
// those for parts return a Block to hang under an offset, those for whole subtables return the
// flattened bytes. Counts come from the vectors' sizes, but whether the sets or substitutes match
// the covered glyphs in number is left to the caller.
class Block
{
public:
    Block& u16(uint32_t v)
    {
        head_.u16(v);
        return *this;
    }
    Block& u16s(const std::vector<uint16_t>& values)
    {
        for (uint16_t v : values)
            head_.u16(v);
        return *this;
    }
    // A 16-bit offset, from this block's start, to target.
    Block& offset(Block target)
    {
        // The head's size is the position of the placeholder, so it must be taken before the zero
        // is written.
        targets_.emplace_back(head_.size(), std::move(target));
        head_.u16(0);
        return *this;
    }

    // Nested targets are flattened by their own bytes() first, so their offsets stay relative to
    // their own start. For singleSubstDelta({5}, 3) the head is 6 bytes, the coverage lands at 6,
    // and 6 is written at byte 2; the result is 12 bytes long. Offsets are 16 bits wide, so a
    // target has to start at 65535 or below.
    std::vector<uint8_t> bytes() const
    {
        Bytes out;
        out.raw(head_);
        for (const auto& [at, target] : targets_) {
            const size_t position = out.size();
            out.raw(target.bytes());
            out.putU16(at, uint32_t(position));
        }
        return out;
    }

private:
    Bytes head_;
    std::vector<std::pair<size_t, Block>> targets_;
};

// Format 1, a plain glyph array. The glyphs are written in the order given, so pass them
// ascending, as the format requires.
inline Block coverage(const std::vector<uint16_t>& glyphs)
{
    return Block().u16(1).u16(uint16_t(glyphs.size())).u16s(glyphs);
}

struct ClassRange {
    uint16_t start, end, cls;
};

// Format 2, class ranges with both ends included: {10, 11, 1} puts glyphs 10 and 11 in class 1.
// Glyphs in no range have class 0. Pass the ranges sorted by start glyph.
inline Block classDef(const std::vector<ClassRange>& ranges)
{
    Block b;
    b.u16(2).u16(uint16_t(ranges.size()));
    for (const ClassRange& r : ranges)
        b.u16(r.start).u16(r.end).u16(r.cls);
    return b;
}

inline std::vector<uint8_t> singleSubstDelta(const std::vector<uint16_t>& glyphs, int16_t delta)
{
    // A negative delta is stored modulo 65536: -3 becomes 65533, and glyph 10 plus 65533 wraps to
    // 7.
    return Block().u16(1).offset(coverage(glyphs)).u16(uint16_t(delta)).bytes();
}

inline std::vector<uint8_t> singleSubstArray(const std::vector<uint16_t>& glyphs,
                                             const std::vector<uint16_t>& substitutes)
{
    // Substitutes pair with glyphs by coverage index: {20, 21, 22} with {40, 41, 42} turns 21 into
    // 41.
    return Block().u16(2).offset(coverage(glyphs)).u16(uint16_t(substitutes.size())).u16s(substitutes).bytes();
}

// Multiple (format 1) or alternate (format 1) substitution: both are a
// coverage and one glyph list per covered glyph.
inline std::vector<uint8_t> glyphSets(const std::vector<uint16_t>& covered,
                                      const std::vector<std::vector<uint16_t>>& sets)
{
    Block b;
    b.u16(1).offset(coverage(covered)).u16(uint16_t(sets.size()));
    for (const auto& set : sets)
        b.offset(Block().u16(uint16_t(set.size())).u16s(set));
    return b.bytes();
}

struct Ligature {
    uint16_t glyph;
    std::vector<uint16_t> rest; // the components after the first
};

// One ligature set per covered glyph.
inline std::vector<uint8_t> ligatureSubst(const std::vector<uint16_t>& covered,
                                          const std::vector<std::vector<Ligature>>& sets)
{
    Block b;
    b.u16(1).offset(coverage(covered)).u16(uint16_t(sets.size()));
    for (const auto& set : sets) {
        Block s;
        s.u16(uint16_t(set.size()));
        // The component count includes the covered first glyph, which is not listed: {100, {5, 7}}
        // in the set of glyph 5 writes count 3 and then 5, 7, so 5 5 7 becomes 100.
        for (const Ligature& l : set)
            s.offset(Block().u16(l.glyph).u16(uint16_t(l.rest.size() + 1)).u16s(l.rest));
        b.offset(std::move(s));
    }
    return b.bytes();
}

// The sequence is a zero-based position in the matched input; the lookup is an index into the
// table's lookup list.
struct LookupRecord {
    uint16_t sequence, lookup;
};

// The first three lists hold class numbers, not glyph ids. classContext() leaves backtrack and
// lookahead unread.
struct ClassRule {
    std::vector<uint16_t> backtrack; // chaining rules only
    std::vector<uint16_t> input;     // after the first class
    std::vector<uint16_t> lookahead; // chaining rules only
    std::vector<LookupRecord> lookups;
};

// Writes no count: the caller must have written it already, as its place differs between plain and
// chaining rules.
inline Block lookupRecords(Block b, const std::vector<LookupRecord>& records)
{
    for (const LookupRecord& r : records)
        b.u16(r.sequence).u16(r.lookup);
    return b;
}

// Class-based context (GSUB 5 / GPOS 7, format 2): one entry per class set,
// an empty set written as offset 0.
inline std::vector<uint8_t> classContext(const std::vector<uint16_t>& covered, const std::vector<ClassRange>& classes,
                                         const std::vector<std::vector<ClassRule>>& sets)
{
    Block b;
    b.u16(2).offset(coverage(covered)).offset(classDef(classes)).u16(uint16_t(sets.size()));
    // A set's index is the class of the first input glyph, which is why a rule lists only the
    // classes after it.
    for (const auto& set : sets) {
        if (set.empty()) {
            b.u16(0);
            continue;
        }
        Block s;
        s.u16(uint16_t(set.size()));
        for (const ClassRule& r : set)
            s.offset(lookupRecords(
                Block().u16(uint16_t(r.input.size() + 1)).u16(uint16_t(r.lookups.size())).u16s(r.input),
                r.lookups));
        b.offset(std::move(s));
    }
    return b.bytes();
}

// Class-based chaining context (GSUB 6 / GPOS 8, format 2).
inline std::vector<uint8_t> chainClassContext(const std::vector<uint16_t>& covered,
                                              const std::vector<ClassRange>& backtrack,
                                              const std::vector<ClassRange>& input,
                                              const std::vector<ClassRange>& lookahead,
                                              const std::vector<std::vector<ClassRule>>& sets)
{
    Block b;
    b.u16(2)
        .offset(coverage(covered))
        .offset(classDef(backtrack))
        .offset(classDef(input))
        .offset(classDef(lookahead))
        .u16(uint16_t(sets.size()));
    for (const auto& set : sets) {
        // Unlike in classContext(), an empty set here still gets a block of its own, holding a
        // rule count of 0.
        Block s;
        s.u16(uint16_t(set.size()));
        for (const ClassRule& r : set) {
            Block rule;
            // Backtrack classes run away from the input, the nearest glyph first.
            rule.u16(uint16_t(r.backtrack.size())).u16s(r.backtrack);
            rule.u16(uint16_t(r.input.size() + 1)).u16s(r.input);
            rule.u16(uint16_t(r.lookahead.size())).u16s(r.lookahead);
            rule.u16(uint16_t(r.lookups.size()));
            s.offset(lookupRecords(std::move(rule), r.lookups));
        }
        b.offset(std::move(s));
    }
    return b.bytes();
}

// Coverage-based chaining context (GSUB 6 / GPOS 8, format 3).
inline std::vector<uint8_t> chainCoverageContext(const std::vector<std::vector<uint16_t>>& backtrack,
                                                 const std::vector<std::vector<uint16_t>>& input,
                                                 const std::vector<std::vector<uint16_t>>& lookahead,
                                                 const std::vector<LookupRecord>& lookups)
{
    Block b;
    b.u16(3);
    for (const auto* positions : {&backtrack, &input, &lookahead}) {
        // No count is raised by one here: in format 3 the first input position has a coverage of
        // its own like the others.
        b.u16(uint16_t(positions->size()));
        for (const auto& glyphs : *positions)
            b.offset(coverage(glyphs));
    }
    b.u16(uint16_t(lookups.size()));
    return lookupRecords(std::move(b), lookups).bytes();
}

} // namespace layout_test
