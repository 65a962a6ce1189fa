// Byte builders of the 'GPOS' adjustment and attachment subtables, 'GDEF'
// and 'BASE' tables of the layout node tests. Offsets are patched in as the
// parts are appended.
#pragma once

#include "support/SfntBuilder.h"

#include <array>
#include <cstdint>
#include <vector>

namespace gpos_test {

using vorna::test::Bytes;
using Chunk = std::vector<uint8_t>;

// Appends part behind b and writes its offset from base into the 16-bit
// field at field.
inline void place(Bytes& b, size_t field, size_t base, const Chunk& part)
{
    // The offset is taken before the append, while b.size() is still where part will start. The
    // field must already exist in b, and part has to begin within 65535 bytes of base to fit it.
    // Offsets inside part count from its own start, so they stay right after the move.
    b.putU16(field, uint32_t(b.size() - base));
    b.raw(part);
}

inline Chunk coverage(const std::vector<uint16_t>& glyphs)
{
    Bytes b;
    // Format 1: a count and the glyphs in the order given. A glyph's position is its coverage
    // index, which picks its record elsewhere, and the format wants ascending glyphs; nothing is
    // sorted here.
    b.u16(1).u16(uint16_t(glyphs.size()));
    for (uint16_t g : glyphs)
        b.u16(g);
    return b;
}

struct Range {
    // Both ends are inclusive: {3, 5, 1} puts three glyphs into class 1.
    uint16_t start, end, cls;
};

inline Chunk classDef(const std::vector<Range>& ranges)
{
    Bytes b;
    // Format 2, the range form. A glyph outside all ranges belongs to class 0.
    b.u16(2).u16(uint16_t(ranges.size()));
    for (const Range& r : ranges)
        b.u16(r.start).u16(r.end).u16(r.cls);
    return b;
}

// Eight fields in ValueFormat bit order.
using Value = std::array<int16_t, 8>;

inline void value(Bytes& b, uint16_t format, const Value& v)
{
    // Writes two bytes per set bit among the low eight, lowest bit first. Format 0x0005 writes
    // v[0] and v[2], four bytes in all; format 0 and bits above 0x0080 write nothing.
    for (int bit = 0; bit < 8; ++bit)
        if (format & (1u << bit))
            b.s16(v[bit]);
}

inline Chunk singlePos1(const std::vector<uint16_t>& glyphs, uint16_t format, const Value& v)
{
    Bytes b;
    // The coverage offset at byte 2 is zero until place patches it. With format 0x0005 the shared
    // value fills bytes 6 to 9, so the coverage lands at 10.
    b.u16(1).u16(0).u16(format);
    value(b, format, v);
    place(b, 2, 0, coverage(glyphs));
    return b;
}

inline Chunk singlePos2(const std::vector<uint16_t>& glyphs, uint16_t format, const std::vector<Value>& values)
{
    Bytes b;
    // The count comes from values while the coverage comes from glyphs, so the caller passes one
    // value per glyph in the same order.
    b.u16(2).u16(0).u16(format).u16(uint16_t(values.size()));
    for (const Value& v : values)
        value(b, format, v);
    place(b, 2, 0, coverage(glyphs));
    return b;
}

struct Pair {
    uint16_t second;
    Value v1, v2;
};
struct PairSet {
    uint16_t first;
    std::vector<Pair> pairs;
};

inline Chunk pairPos1(uint16_t vf1, uint16_t vf2, const std::vector<PairSet>& sets)
{
    Bytes b;
    b.u16(1).u16(0).u16(vf1).u16(vf2).u16(uint16_t(sets.size()));
    // The offset array is reserved before the first set is appended, because place patches fields
    // that already exist. It starts at byte 10, so set i has its offset at 10 + 2 * i.
    const size_t offsets = b.size();
    b.zeros(2 * sets.size());
    std::vector<uint16_t> firsts;
    for (size_t i = 0; i < sets.size(); ++i) {
        // Gathered in set order, since a first glyph's coverage index selects its pair set.
        firsts.push_back(sets[i].first);
        Bytes set;
        set.u16(uint16_t(sets[i].pairs.size()));
        for (const Pair& p : sets[i].pairs) {
            set.u16(p.second);
            value(set, vf1, p.v1);
            value(set, vf2, p.v2);
        }
        place(b, offsets + 2 * i, 0, set);
    }
    place(b, 2, 0, coverage(firsts));
    return b;
}

// values[c1 * class2Count + c2] = {value 1, value 2}.
inline Chunk pairPos2(uint16_t vf1, uint16_t vf2, const std::vector<uint16_t>& covered,
                      const std::vector<Range>& classes1, const std::vector<Range>& classes2, uint16_t class1Count,
                      uint16_t class2Count, const std::vector<std::pair<Value, Value>>& values)
{
    Bytes b;
    // A 16-byte header with the coverage offset at 2 and the class definition offsets at 8 and 10.
    // The records must follow it directly, so the three tables are appended after them.
    b.u16(2).u16(0).u16(vf1).u16(vf2).u16(0).u16(0).u16(class1Count).u16(class2Count);
    for (uint32_t i = 0; i < uint32_t(class1Count) * class2Count; ++i) {
        // Missing values become zero records, which keeps the block at its full class1Count *
        // class2Count size. The reference keeps the temporary alive for the loop body.
        const auto& v = i < values.size() ? values[i] : std::pair<Value, Value>{};
        value(b, vf1, v.first);
        value(b, vf2, v.second);
    }
    place(b, 2, 0, coverage(covered));
    place(b, 8, 0, classDef(classes1));
    place(b, 10, 0, classDef(classes2));
    return b;
}

inline Chunk device(uint16_t start, uint16_t end, uint16_t deltaFormat, const std::vector<uint16_t>& words)
{
    Bytes b;
    // The caller supplies enough words for the inclusive size range: a word holds 8, 4 or 2 deltas
    // in formats 1, 2 and 3, so sizes 11 to 13 in format 1 need one.
    b.u16(start).u16(end).u16(deltaFormat);
    for (uint16_t w : words)
        b.u16(w);
    return b;
}

// format 1: x, y; format 2: x, y, point; format 3: x, y and two device
// tables (StartSize 11, EndSize 13, DeltaFormat 1; X deltas 1 0 -1, Y -2 0 1).
struct Anchor {
    uint16_t format = 0; // 0: none
    int16_t x = 0, y = 0;
    uint16_t point = 0;
};

inline Chunk anchor(const Anchor& a)
{
    Bytes b;
    // Format 0 would still write six bytes here, so the cursive, base and ligature builders test
    // the format first and leave the offset at 0 for no anchor.
    b.u16(a.format).s16(a.x).s16(a.y);
    if (a.format == 2)
        b.u16(a.point);
    if (a.format == 3) {
        // Room for the offsets at bytes 6 and 8, measured from the anchor's start. The X table
        // then begins at 10 and, being 8 bytes long, puts the Y table at 18.
        b.u16(0).u16(0);
        // 2-bit deltas, the first in the high bits.
        place(b, 6, 0, device(11, 13, 1, {0x4C00}));
        place(b, 8, 0, device(11, 13, 1, {0x8400}));
    }
    return b;
}

struct EntryExit {
    uint16_t glyph;
    Anchor entry, exit;
};

inline Chunk cursivePos(const std::vector<EntryExit>& rows)
{
    Bytes b;
    b.u16(1).u16(0).u16(uint16_t(rows.size()));
    // Records start at byte 6 with four bytes per row, the entry offset and then the exit offset;
    // row 1 has its exit offset at 6 + 4 + 2 = 12.
    const size_t records = b.size();
    b.zeros(4 * rows.size());
    std::vector<uint16_t> glyphs;
    for (size_t i = 0; i < rows.size(); ++i) {
        glyphs.push_back(rows[i].glyph);
        if (rows[i].entry.format)
            place(b, records + 4 * i, 0, anchor(rows[i].entry));
        if (rows[i].exit.format)
            place(b, records + 4 * i + 2, 0, anchor(rows[i].exit));
    }
    place(b, 2, 0, coverage(glyphs));
    return b;
}

struct Mark {
    uint16_t glyph, cls;
    Anchor at;
};

inline Chunk markArray(const std::vector<Mark>& marks)
{
    Bytes b;
    b.u16(uint16_t(marks.size()));
    for (const Mark& m : marks)
        b.u16(m.cls).u16(0);
    // Each record is a class and an offset, so mark 1 has its offset field at 2 + 4 + 2 = 8.
    // Offsets count from the start of this array, which is why it is built as a chunk of its own.
    for (size_t i = 0; i < marks.size(); ++i)
        place(b, 2 + 4 * i + 2, 0, anchor(marks[i].at));
    return b;
}

struct Base {
    uint16_t glyph;
    std::vector<Anchor> anchors; // one per class, format 0 for none
};

// Mark-to-base (type 4) and mark-to-mark (type 6) share the layout.
inline Chunk markBasePos(uint16_t classCount, const std::vector<Mark>& marks, const std::vector<Base>& bases)
{
    Bytes b;
    b.u16(1).u16(0).u16(0).u16(classCount).u16(0).u16(0);
    std::vector<uint16_t> markGlyphs, baseGlyphs;
    for (const Mark& m : marks)
        markGlyphs.push_back(m.glyph);
    for (const Base& base : bases)
        baseGlyphs.push_back(base.glyph);
    place(b, 2, 0, coverage(markGlyphs));
    place(b, 4, 0, coverage(baseGlyphs));
    place(b, 8, 0, markArray(marks));
    Bytes array;
    array.u16(uint16_t(bases.size()));
    // A matrix of offsets, bases by classes, zeroed so that a cell nobody fills means no anchor.
    array.zeros(2 * classCount * bases.size());
    // Cell (i, c) is number i * classCount + c: with two classes, base 1 and class 1 have their
    // offset at 2 + 2 * 3 = 8. A short anchor list leaves its remaining classes at 0.
    for (size_t i = 0; i < bases.size(); ++i)
        for (uint16_t c = 0; c < classCount; ++c)
            if (c < bases[i].anchors.size() && bases[i].anchors[c].format)
                place(array, 2 + 2 * (i * classCount + c), 0, anchor(bases[i].anchors[c]));
    place(b, 10, 0, array);
    return b;
}

struct Ligature {
    uint16_t glyph;
    std::vector<std::vector<Anchor>> components; // per component, one per class
};

inline Chunk markLigPos(uint16_t classCount, const std::vector<Mark>& marks, const std::vector<Ligature>& ligatures)
{
    Bytes b;
    b.u16(1).u16(0).u16(0).u16(classCount).u16(0).u16(0);
    std::vector<uint16_t> markGlyphs, ligGlyphs;
    for (const Mark& m : marks)
        markGlyphs.push_back(m.glyph);
    for (const Ligature& l : ligatures)
        ligGlyphs.push_back(l.glyph);
    place(b, 2, 0, coverage(markGlyphs));
    place(b, 4, 0, coverage(ligGlyphs));
    place(b, 8, 0, markArray(marks));
    Bytes array;
    array.u16(uint16_t(ligatures.size()));
    array.zeros(2 * ligatures.size());
    for (size_t i = 0; i < ligatures.size(); ++i) {
        const auto& comps = ligatures[i].components;
        // Offsets nest: anchors count from this ligature's attach table, and attach tables from
        // the array. Each level is therefore completed before it is placed into the next.
        Bytes attach;
        attach.u16(uint16_t(comps.size()));
        // One row of classes per component: with two classes, component 1 and class 0 have their
        // offset at 2 + 2 * 2 = 6.
        attach.zeros(2 * classCount * comps.size());
        for (size_t c = 0; c < comps.size(); ++c)
            for (uint16_t k = 0; k < classCount; ++k)
                if (k < comps[c].size() && comps[c][k].format)
                    place(attach, 2 + 2 * (c * classCount + k), 0, anchor(comps[c][k]));
        place(array, 2 + 2 * i, 0, attach);
    }
    place(b, 10, 0, array);
    return b;
}

} // namespace gpos_test
