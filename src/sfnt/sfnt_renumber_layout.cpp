// Glyph renumbering of 'GDEF', 'GSUB' and 'GPOS' in a copy of their bytes.
//
// Every structure is read from the original bytes and written at its own
// place in the copy. A removal only shortens what it touches (coverages and
// class definitions lose glyphs, the records parallel to a coverage lose the
// removed glyphs' entries, rule sets lose the rules that need a removed
// glyph), so no structure moves and every offset stays as it was. Shared
// structures are reached once per kind; a coverage keeps what it lost, so
// that each record array parallel to it loses the same entries.
#include "sfnt/sfnt_renumber.h"

#include "sfnt/sfnt_base.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace {

constexpr uint32_t kMaxGlyphId = 0xFFFF;

// What a coverage held before the change, by coverage index, and which
// entries stay.
struct CoverageFacts {
    std::vector<uint16_t> glyphs;
    std::vector<uint8_t> keep;
    uint32_t movedTo = 0;  // where it went when it grew, else 0
};

// Kinds of structures for the visit record (one structure may be reached
// from many places).
enum Kind : uint8_t {
    kSequence = 1,
    kLigatureSet,
    kRuleSet,
    kChainRuleSet,
    kPairSet,
    kMarkArray,
    kAnchorRows,
    kLigatureArray,
    kSubtableBase = 32,  // + lookup type
};

class LayoutRenumber {
public:
    LayoutRenumber(uint32_t tag, const uint8_t* bytes, uint32_t length, const SfntGlyphRemap& remap,
                   std::vector<uint8_t>& out)
        : tag_(tag), src_(bytes), length_(length), remap_(remap), out_(out)
    {
        out_.assign(bytes, bytes + length);
    }

    bool run()
    {
        if (tag_ == SFNT_TAG('G', 'D', 'E', 'F'))
            gdef();
        else if (tag_ == SFNT_TAG('M', 'A', 'T', 'H'))
            math();
        else
            layout();
        return !failed_;
    }
    bool changed() const { return changed_; }
    const std::string& reason() const { return reason_; }

private:
    bool gsub() const { return tag_ == SFNT_TAG('G', 'S', 'U', 'B'); }

    // --- reading and writing ---
    uint16_t u16(uint32_t at)
    {
        if (failed_)
            return 0;
        if (uint64_t(at) + 2 > length_) {
            fail("cannot be read");
            return 0;
        }
        return uint16_t((src_[at] << 8) | src_[at + 1]);
    }
    uint32_t u32(uint32_t at) { return (uint32_t(u16(at)) << 16) | u16(at + 2); }
    void put16(uint32_t at, uint32_t value)
    {
        if (failed_ || uint64_t(at) + 2 > out_.size())
            return;
        const uint8_t hi = uint8_t(value >> 8), lo = uint8_t(value);
        if (out_[at] != hi || out_[at + 1] != lo)
            changed_ = true;
        out_[at] = hi;
        out_[at + 1] = lo;
    }
    void copyBytes(uint32_t from, uint32_t to, uint32_t n)
    {
        if (failed_ || uint64_t(from) + n > length_ || uint64_t(to) + n > length_)
            return;
        if (!std::equal(src_ + from, src_ + from + n, out_.begin() + to))
            changed_ = true;
        std::copy(src_ + from, src_ + from + n, out_.begin() + to);
    }
    // An offset from base; 0 (no structure) gives 0, one past any table a
    // place no read reaches.
    uint32_t target(uint32_t base, uint32_t offset)
    {
        if (!offset)
            return 0;
        const uint64_t at = uint64_t(base) + offset;
        return at > UINT32_MAX ? UINT32_MAX : uint32_t(at);
    }

    void fail(std::string text)
    {
        if (!failed_)
            reason_ = std::move(text);
        failed_ = true;
    }
    bool firstVisit(uint32_t at, uint32_t kind) { return visited_.insert((uint64_t(kind) << 32) | at).second; }

    // The new index of a kept glyph (refusing one that no longer fits), or
    // kRemoved.
    uint32_t mapGlyph(uint16_t glyph)
    {
        const uint32_t to = remap_.map(glyph);
        if (to != SfntGlyphRemap::kRemoved && to > kMaxGlyphId)
            fail("cannot hold glyph " + std::to_string(to));
        return to;
    }
    // A glyph another glyph's rule produces: it must stay.
    // Read at from in the original, written at to (its place after a
    // compaction).
    void mapProduced(uint32_t from, uint32_t to, const char* what = "substitutes glyph %1 for other glyphs")
    {
        const uint16_t glyph = u16(from);
        const uint32_t mapped = mapGlyph(glyph);
        if (mapped == SfntGlyphRemap::kRemoved) {
            std::string text(what);
            text.replace(text.find("%1"), 2, std::to_string(glyph));
            fail(text);
        } else {
            put16(to, mapped);
        }
    }
    void mapProduced(uint32_t at) { mapProduced(at, at); }

    // --- coverages and class definitions ---
    // A structure that the change makes longer (a coverage or class range
    // split by an insertion, a class array widened, a substitution by delta
    // that becomes a list) cannot stay in place: it goes behind the table's
    // end, and every offset to it is redirected there.
    uint32_t append(const std::vector<uint8_t>& bytes)
    {
        if (out_.size() % 2)
            out_.push_back(0);
        const uint32_t at = uint32_t(out_.size());
        out_.insert(out_.end(), bytes.begin(), bytes.end());
        changed_ = true;
        return at;
    }
    void redirect(uint32_t base, uint32_t field, bool wide, uint32_t movedTo)
    {
        if (!movedTo || failed_)
            return;
        const uint64_t offset = uint64_t(movedTo) - base;
        if (wide) {
            put16(field, uint32_t(offset >> 16));
            put16(field + 2, uint32_t(offset & 0xFFFF));
        } else if (offset > 0xFFFF) {
            fail("has no room within reach of an offset for a structure the change makes longer");
        } else {
            put16(field, uint32_t(offset));
        }
    }
    static void push16(std::vector<uint8_t>& to, uint32_t v)
    {
        to.push_back(uint8_t(v >> 8));
        to.push_back(uint8_t(v));
    }
    // Writes a structure of count records (header words first) in place
    // when it fits the old one, else behind the end; the new place, or 0
    // when in place.
    uint32_t place(uint32_t at, uint32_t oldSize, const std::vector<uint8_t>& bytes)
    {
        if (bytes.size() <= oldSize) {
            for (size_t i = 0; i + 1 < bytes.size(); i += 2)
                put16(at + uint32_t(i), uint32_t(bytes[i] << 8 | bytes[i + 1]));
            return 0;
        }
        return append(bytes);
    }
    // A range first..last of old glyphs as new ranges: split where an
    // insertion falls inside it, closed up where a removal does; each with
    // the index of its first glyph counted from index.
    struct NewRange {
        uint32_t first, last, index;
    };
    std::vector<NewRange> mapRange(uint32_t first, uint32_t last, uint32_t index)
    {
        if (remap_.insert) {
            if (first < remap_.position && last >= remap_.position)
                return {{first, remap_.position - 1, index},
                        {remap_.position + remap_.count, last + remap_.count, index + (remap_.position - first)}};
            return {{remap_.map(first), remap_.map(last), index}};
        }
        uint32_t from = first, to = last;
        while (from <= to && remap_.removed(from))
            ++from;
        while (to >= from && remap_.removed(to))
            --to;
        if (from > to)
            return {};
        // The kept glyphs of a range close up into one range.
        return {{remap_.map(from), remap_.map(to), index}};
    }

    const CoverageFacts& coverageAt(uint32_t base, uint32_t field, bool wide = false)
    {
        static const CoverageFacts kNone;
        const uint32_t offset = wide ? u32(field) : u16(field);
        if (!offset || failed_)
            return kNone;
        const CoverageFacts& facts = coverage(target(base, offset));
        redirect(base, field, wide, facts.movedTo);
        return facts;
    }

    const CoverageFacts& coverage(uint32_t at)
    {
        auto found = coverages_.find(at);
        if (found != coverages_.end())
            return found->second;
        CoverageFacts facts;
        const uint16_t format = u16(at);
        const uint16_t count = u16(at + 2);
        std::vector<uint8_t> bytes;
        if (format == 1) {
            for (uint16_t i = 0; i < count && !failed_; ++i)
                facts.glyphs.push_back(u16(at + 4 + 2u * i));
            std::vector<uint32_t> glyphs;
            for (uint16_t glyph : facts.glyphs) {
                const uint32_t to = mapGlyph(glyph);
                facts.keep.push_back(to != SfntGlyphRemap::kRemoved);
                if (facts.keep.back())
                    glyphs.push_back(to);
            }
            push16(bytes, 1);
            push16(bytes, uint32_t(glyphs.size()));
            for (uint32_t glyph : glyphs)
                push16(bytes, glyph);
            facts.movedTo = place(at, 4 + 2u * count, bytes);
        } else if (format == 2) {
            struct Range {
                uint16_t first, last, index;
            };
            std::vector<Range> ranges;
            for (uint16_t r = 0; r < count && !failed_; ++r) {
                const uint32_t rec = at + 4 + 6u * r;
                Range range{u16(rec), u16(rec + 2), u16(rec + 4)};
                if (range.last < range.first) {
                    fail("cannot be read");
                    break;
                }
                ranges.push_back(range);
            }
            // Coverage indices of the ranges, as the table numbers them.
            for (const Range& range : ranges) {
                const size_t end = size_t(range.index) + (range.last - range.first) + 1;
                if (facts.glyphs.size() < end) {
                    facts.glyphs.resize(end, 0);
                    facts.keep.resize(end, 0);
                }
                for (uint32_t g = range.first; g <= range.last; ++g) {
                    facts.glyphs[range.index + (g - range.first)] = uint16_t(g);
                    facts.keep[range.index + (g - range.first)] = !remap_.removed(g);
                }
            }
            // The new index of a kept entry: the kept entries before it.
            std::vector<uint32_t> before(facts.keep.size() + 1, 0);
            for (size_t i = 0; i < facts.keep.size(); ++i)
                before[i + 1] = before[i] + facts.keep[i];
            std::vector<NewRange> written;
            for (const Range& range : ranges) {
                uint32_t first = range.first;
                while (first <= range.last && remap_.removed(first))
                    ++first;
                if (first > range.last)
                    continue;
                for (const NewRange& r : mapRange(range.first, range.last,
                                                  before[range.index + (first - range.first)]))
                    written.push_back(r);
            }
            push16(bytes, 2);
            push16(bytes, uint32_t(written.size()));
            for (const NewRange& r : written) {
                if (r.last > kMaxGlyphId)
                    fail("cannot hold glyph " + std::to_string(r.last));
                push16(bytes, r.first);
                push16(bytes, r.last);
                push16(bytes, r.index);
            }
            facts.movedTo = place(at, 4 + 6u * count, bytes);
        } else {
            fail("has a coverage of unknown format " + std::to_string(format));
        }
        return coverages_.emplace(at, std::move(facts)).first->second;
    }

    void classDefAt(uint32_t base, uint32_t field)
    {
        const uint32_t offset = u16(field);
        if (!offset || failed_)
            return;
        const uint32_t at = target(base, offset);
        if (!movedClassDefs_.count(at))
            movedClassDefs_[at] = classDef(at);
        redirect(base, field, false, movedClassDefs_[at]);
    }

    // The new place of the class definition, 0 when in place.
    uint32_t classDef(uint32_t at)
    {
        const uint16_t format = u16(at);
        std::vector<uint8_t> bytes;
        if (format == 1) {
            const uint16_t start = u16(at + 2);
            const uint16_t count = u16(at + 4);
            std::vector<uint16_t> classes;
            uint32_t newStart = SfntGlyphRemap::kRemoved;
            for (uint16_t i = 0; i < count && !failed_; ++i) {
                const uint32_t glyph = uint32_t(start) + i;
                // Inserted glyphs inside the array get no class.
                if (remap_.insert && glyph == remap_.position && i > 0)
                    classes.insert(classes.end(), remap_.count, 0);
                const uint32_t to = mapGlyph(uint16_t(glyph));
                if (to == SfntGlyphRemap::kRemoved)
                    continue;
                if (newStart == SfntGlyphRemap::kRemoved)
                    newStart = to;
                classes.push_back(u16(at + 6 + 2u * i));
            }
            if (newStart != SfntGlyphRemap::kRemoved && newStart + classes.size() - 1 > kMaxGlyphId)
                fail("cannot hold glyph " + std::to_string(newStart + classes.size() - 1));
            push16(bytes, 1);
            push16(bytes, newStart == SfntGlyphRemap::kRemoved ? 0 : newStart);
            push16(bytes, uint32_t(classes.size()));
            for (uint16_t value : classes)
                push16(bytes, value);
            return place(at, 6 + 2u * count, bytes);
        }
        if (format == 2) {
            const uint16_t count = u16(at + 2);
            std::vector<NewRange> written;
            for (uint16_t r = 0; r < count && !failed_; ++r) {
                const uint32_t rec = at + 4 + 6u * r;
                const uint32_t first = u16(rec), last = u16(rec + 2);
                const uint16_t value = u16(rec + 4);
                if (last < first) {
                    fail("cannot be read");
                    break;
                }
                // Both halves of a split range keep the class.
                for (NewRange range : mapRange(first, last, value)) {
                    range.index = value;
                    written.push_back(range);
                }
            }
            push16(bytes, 2);
            push16(bytes, uint32_t(written.size()));
            for (const NewRange& r : written) {
                if (r.last > kMaxGlyphId)
                    fail("cannot hold glyph " + std::to_string(r.last));
                push16(bytes, r.first);
                push16(bytes, r.last);
                push16(bytes, r.index);
            }
            return place(at, 4 + 6u * count, bytes);
        }
        fail("has a class definition of unknown format " + std::to_string(format));
        return 0;
    }

    // Compacts count records of stride bytes at arrayAt (count at countAt)
    // to the entries the coverage keeps; each kept record is copied, then
    // handed to rewrite with its old and new place. Returns the old places
    // of the kept records.
    template <class Rewrite>
    std::vector<uint32_t> compact(uint32_t countAt, uint32_t arrayAt, uint32_t stride, const CoverageFacts& cov,
                                  Rewrite rewrite)
    {
        std::vector<uint32_t> kept;
        const uint16_t count = u16(countAt);
        uint16_t written = 0;
        for (uint16_t i = 0; i < count && !failed_; ++i) {
            if (i >= cov.keep.size() || !cov.keep[i])
                continue;
            const uint32_t from = arrayAt + stride * i;
            const uint32_t to = arrayAt + stride * written++;
            if (uint64_t(from) + stride > length_) {
                fail("cannot be read");
                break;
            }
            copyBytes(from, to, stride);
            rewrite(from, to);
            kept.push_back(from);
        }
        put16(countAt, written);
        return kept;
    }
    std::vector<uint32_t> compact(uint32_t countAt, uint32_t arrayAt, uint32_t stride, const CoverageFacts& cov)
    {
        return compact(countAt, arrayAt, stride, cov, [](uint32_t, uint32_t) {});
    }

    // Compacts a list of offsets (count at countAt) to the entries keep()
    // accepts by the structure they lead to.
    template <class Keep>
    void compactOffsets(uint32_t countAt, uint32_t base, Keep keep)
    {
        const uint16_t count = u16(countAt);
        uint16_t written = 0;
        for (uint16_t i = 0; i < count && !failed_; ++i) {
            const uint16_t offset = u16(countAt + 2 + 2u * i);
            if (!keep(target(base, offset)))
                continue;
            put16(countAt + 2 + 2u * written++, offset);
        }
        put16(countAt, written);
    }

    // Maps count glyphs at at; false when one is removed (nothing written then).
    bool mapGlyphRun(uint32_t at, uint32_t count)
    {
        for (uint32_t i = 0; i < count; ++i)
            if (remap_.removed(u16(at + 2 * i)))
                return false;
        for (uint32_t i = 0; i < count && !failed_; ++i)
            put16(at + 2 * i, mapGlyph(u16(at + 2 * i)));
        return true;
    }

    // --- the tables ---
    void gdef()
    {
        const uint32_t version = u32(0);
        classDefAt(0, 4);
        for (uint32_t listAt : {target(0, u16(6)), target(0, u16(8))}) {
            // Attachment points and ligature carets: records parallel to a coverage.
            if (listAt)
                compact(listAt + 2, listAt + 4, 2, coverageAt(listAt, listAt));
        }
        classDefAt(0, 10);
        if (version >= 0x00010002) {
            if (const uint32_t sets = target(0, u16(12))) {
                const uint16_t count = u16(sets + 2);
                for (uint16_t i = 0; i < count && !failed_; ++i)
                    coverageAt(sets, sets + 4 + 4u * i, true);
            }
        }
    }

    // 'MATH': per-glyph values parallel to coverages; a glyph's size
    // variants lose the removed ones, the parts of its assembly must stay.
    void math()
    {
        constexpr uint32_t kValueRecord = 4;
        constexpr uint32_t kKernInfoRecord = 8;
        constexpr uint32_t kVariantRecord = 4;
        constexpr uint32_t kPartRecord = 10;
        if (const uint32_t info = target(0, u16(6))) {
            for (uint32_t field : {0u, 2u}) {
                // Italics corrections and top accent attachments.
                if (const uint32_t at = target(info, u16(info + field)))
                    compact(at + 2, at + 4, kValueRecord, coverageAt(at, at));
            }
            coverageAt(info, info + 4);
            if (const uint32_t kerns = target(info, u16(info + 6)))
                compact(kerns + 2, kerns + 4, kKernInfoRecord, coverageAt(kerns, kerns));
        }
        const uint32_t variants = target(0, u16(8));
        if (!variants)
            return;
        const CoverageFacts& vertical = coverageAt(variants, variants + 2);
        const CoverageFacts& horizontal = coverageAt(variants, variants + 4);
        const uint16_t verticalCount = u16(variants + 6);
        const uint16_t horizontalCount = u16(variants + 8);
        auto construction = [&](uint32_t from, uint32_t) {
            const uint32_t at = target(variants, u16(from));
            if (!at || !firstVisit(at, kSequence))
                return;
            // A removed size variant is one size fewer to choose from.
            const uint16_t count = u16(at + 2);
            uint16_t written = 0;
            for (uint16_t i = 0; i < count && !failed_; ++i) {
                const uint32_t from = at + 4 + kVariantRecord * i;
                const uint32_t glyph = mapGlyph(u16(from));
                if (glyph == SfntGlyphRemap::kRemoved)
                    continue;
                const uint32_t to = at + 4 + kVariantRecord * written++;
                copyBytes(from, to, kVariantRecord);
                put16(to, glyph);
            }
            put16(at + 2, written);
            // An assembly without one of its parts cannot be built.
            if (const uint32_t assembly = target(at, u16(at)); assembly && firstVisit(assembly, kSequence)) {
                const uint16_t parts = u16(assembly + kValueRecord);
                for (uint16_t i = 0; i < parts && !failed_; ++i) {
                    const uint32_t part = assembly + kValueRecord + 2 + kPartRecord * i;
                    mapProduced(part, part, "builds other glyphs from glyph %1");
                }
            }
        };
        // The two offset lists lie one after the other: the horizontal one
        // moves up by the vertical entries that go, and takes its counts
        // from the original bytes.
        std::vector<uint16_t> horizontalOffsets;
        const uint32_t horizontalAt = variants + 10 + 2u * verticalCount;
        for (uint16_t i = 0; i < horizontalCount && !failed_; ++i)
            horizontalOffsets.push_back(u16(horizontalAt + 2u * i));
        uint16_t written = 0;
        for (uint16_t i = 0; i < verticalCount && !failed_; ++i) {
            if (i >= vertical.keep.size() || !vertical.keep[i])
                continue;
            construction(variants + 10 + 2u * i, 0);
            put16(variants + 10 + 2u * written++, u16(variants + 10 + 2u * i));
        }
        put16(variants + 6, written);
        uint16_t horizontalWritten = 0;
        for (uint16_t i = 0; i < horizontalCount && !failed_; ++i) {
            if (i >= horizontal.keep.size() || !horizontal.keep[i])
                continue;
            construction(horizontalAt + 2u * i, 0);
            put16(variants + 10 + 2u * (written + horizontalWritten++), horizontalOffsets[i]);
        }
        put16(variants + 8, horizontalWritten);
    }

    void layout()
    {
        const uint32_t list = target(0, u16(8));
        if (!list)
            return;
        const uint16_t lookups = u16(list);
        for (uint16_t l = 0; l < lookups && !failed_; ++l) {
            const uint32_t lookup = target(list, u16(list + 2 + 2u * l));
            if (!lookup)
                continue;
            const uint16_t type = u16(lookup);
            const uint16_t subtables = u16(lookup + 4);
            for (uint16_t s = 0; s < subtables && !failed_; ++s)
                subtable(type, lookup, lookup + 6 + 2u * s, false);
        }
    }

    // The subtable the offset at field (from base; 32 bits wide in an
    // extension) leads to. A subtable that had to be rewritten behind the
    // end takes every offset to it along.
    void subtable(uint16_t type, uint32_t base, uint32_t field, bool inExtension)
    {
        const uint32_t at = target(base, inExtension ? u32(field) : u16(field));
        const uint64_t key = (uint64_t(kSubtableBase + type) << 32) | at;
        if (!at || failed_)
            return;
        if (!firstVisit(at, kSubtableBase + type)) {
            if (const auto moved = movedSubtables_.find(key); moved != movedSubtables_.end())
                redirect(base, field, inExtension, moved->second);
            return;
        }
        const uint16_t extension = gsub() ? 7 : 9;
        if (type == extension) {
            if (!inExtension)
                subtable(u16(at + 2), at, at + 4, true);
            return;
        }
        if (gsub()) {
            switch (type) {
            case 1:
                if (const uint32_t moved = singleSubst(at)) {
                    movedSubtables_[key] = moved;
                    redirect(base, field, inExtension, moved);
                }
                return;
            case 2:
            case 3: return sequenceSubst(at);
            case 4: return ligatureSubst(at);
            case 5: return context(at);
            case 6: return chainContext(at);
            case 8: return reverseChain(at);
            default: break;
            }
        } else {
            switch (type) {
            case 1: return singlePos(at);
            case 2: return pairPos(at);
            case 3: compact(at + 4, at + 6, 4, coverageAt(at, at + 2)); return;
            case 4:
            case 6: return markAttach(at, false);
            case 5: return markAttach(at, true);
            case 7: return context(at);
            case 8: return chainContext(at);
            default: break;
            }
        }
        fail("has a lookup of unknown type " + std::to_string(type));
    }

    // GSUB 1. A substitution by one delta whose glyphs the change moves by
    // different amounts becomes a list of substitutes (with a coverage of
    // its own) behind the end; its new place, else 0.
    uint32_t singleSubst(uint32_t at)
    {
        const uint16_t format = u16(at);
        const CoverageFacts& cov = coverageAt(at, at + 2);
        if (format == 2) {
            compact(at + 4, at + 6, 2, cov, [&](uint32_t from, uint32_t to) { mapProduced(from, to); });
            return 0;
        }
        if (format != 1) {
            fail("has a substitution of unknown format " + std::to_string(format));
            return 0;
        }
        const uint16_t delta = u16(at + 4);
        std::vector<uint32_t> glyphs, produced;
        bool oneDelta = true;
        for (size_t i = 0; i < cov.glyphs.size() && !failed_; ++i) {
            if (!cov.keep[i])
                continue;
            const uint16_t old = uint16_t(cov.glyphs[i] + delta);
            const uint32_t to = mapGlyph(old);
            if (to == SfntGlyphRemap::kRemoved) {
                fail("substitutes glyph " + std::to_string(old) + " for other glyphs");
                return 0;
            }
            glyphs.push_back(remap_.map(cov.glyphs[i]));
            produced.push_back(to);
            oneDelta = oneDelta && uint16_t(to - glyphs.back()) == uint16_t(produced.front() - glyphs.front());
        }
        if (failed_)
            return 0;
        if (oneDelta) {
            if (!glyphs.empty())
                put16(at + 4, uint16_t(produced.front() - glyphs.front()));
            return 0;
        }
        constexpr uint32_t kHeader = 6;
        std::vector<uint8_t> bytes;
        push16(bytes, 2);
        push16(bytes, kHeader + 2u * uint32_t(produced.size()));
        push16(bytes, uint32_t(produced.size()));
        for (uint32_t glyph : produced)
            push16(bytes, glyph);
        push16(bytes, 1);
        push16(bytes, uint32_t(glyphs.size()));
        for (uint32_t glyph : glyphs)
            push16(bytes, glyph);
        return append(bytes);
    }

    // GSUB 2 and 3: sequences and alternate sets parallel to the coverage;
    // every glyph in a kept one is produced for another glyph.
    void sequenceSubst(uint32_t at)
    {
        const CoverageFacts& cov = coverageAt(at, at + 2);
        compact(at + 4, at + 6, 2, cov, [&](uint32_t from, uint32_t) {
            const uint32_t seq = target(at, u16(from));
            if (!seq || !firstVisit(seq, kSequence))
                return;
            const uint16_t count = u16(seq);
            for (uint16_t i = 0; i < count && !failed_; ++i)
                mapProduced(seq + 2 + 2u * i);
        });
    }

    // GSUB 4: a ligature that needs a removed component goes with it; one
    // that produces a removed glyph from kept ones cannot.
    void ligatureSubst(uint32_t at)
    {
        const CoverageFacts& cov = coverageAt(at, at + 2);
        compact(at + 4, at + 6, 2, cov, [&](uint32_t from, uint32_t) {
            const uint32_t set = target(at, u16(from));
            if (!set || !firstVisit(set, kLigatureSet))
                return;
            compactOffsets(set, set, [&](uint32_t lig) {
                if (!lig)
                    return false;
                const uint16_t components = u16(lig + 2);
                if (components == 0 || !mapGlyphRun(lig + 4, components - 1u))
                    return false;
                mapProduced(lig);
                return true;
            });
        });
    }

    // Format 1 of the context lookups: rule sets parallel to the coverage.
    // A rule that needs a removed glyph can never match: it goes.
    template <class KeepRule> void compactRuleSets(uint32_t at, uint32_t setKind, KeepRule keepRule)
    {
        const CoverageFacts& cov = coverageAt(at, at + 2);
        compact(at + 4, at + 6, 2, cov, [&](uint32_t from, uint32_t) {
            const uint32_t set = target(at, u16(from));
            if (set && firstVisit(set, setKind))
                compactOffsets(set, set, keepRule);
        });
    }

    // GSUB 5 / GPOS 7.
    void context(uint32_t at)
    {
        const uint16_t format = u16(at);
        if (format == 1) {
            compactRuleSets(at, kRuleSet, [&](uint32_t rule) {
                const uint16_t glyphs = u16(rule);
                return rule && glyphs && mapGlyphRun(rule + 4, glyphs - 1u);
            });
        } else if (format == 2) {
            coverageAt(at, at + 2);
            classDefAt(at, at + 4);
        } else if (format == 3) {
            const uint16_t glyphs = u16(at + 2);
            for (uint16_t i = 0; i < glyphs && !failed_; ++i)
                coverageAt(at, at + 6 + 2u * i);
        } else {
            fail("has a context rule of unknown format " + std::to_string(format));
        }
    }

    // GSUB 6 / GPOS 8.
    void chainContext(uint32_t at)
    {
        const uint16_t format = u16(at);
        if (format == 1) {
            compactRuleSets(at, kChainRuleSet, [&](uint32_t rule) {
                if (!rule)
                    return false;
                const uint16_t backtrack = u16(rule);
                const uint32_t inputAt = rule + 2 + 2u * backtrack;
                const uint16_t input = u16(inputAt);
                const uint32_t lookaheadAt = inputAt + 2 + 2u * (input ? input - 1u : 0u);
                const uint16_t lookahead = u16(lookaheadAt);
                if (input == 0 || failed_)
                    return false;
                // All three runs are checked before any is written.
                for (auto [run, n] : {std::pair<uint32_t, uint32_t>{rule + 2, backtrack},
                                      {inputAt + 2, input - 1u},
                                      {lookaheadAt + 2, lookahead}})
                    for (uint32_t i = 0; i < n; ++i)
                        if (remap_.removed(u16(run + 2 * i)))
                            return false;
                mapGlyphRun(rule + 2, backtrack);
                mapGlyphRun(inputAt + 2, input - 1u);
                mapGlyphRun(lookaheadAt + 2, lookahead);
                return true;
            });
        } else if (format == 2) {
            coverageAt(at, at + 2);
            for (uint32_t field = 4; field <= 8; field += 2)
                classDefAt(at, at + field);
        } else if (format == 3) {
            uint32_t pos = at + 2;
            for (int run = 0; run < 3 && !failed_; ++run) {
                const uint16_t n = u16(pos);
                for (uint16_t i = 0; i < n && !failed_; ++i)
                    coverageAt(at, pos + 2 + 2u * i);
                pos += 2 + 2u * n;
            }
        } else {
            fail("has a chained context rule of unknown format " + std::to_string(format));
        }
    }

    // GSUB 8: substitutes parallel to the coverage.
    void reverseChain(uint32_t at)
    {
        const CoverageFacts& cov = coverageAt(at, at + 2);
        uint32_t pos = at + 4;
        for (int run = 0; run < 2 && !failed_; ++run) {
            const uint16_t n = u16(pos);
            for (uint16_t i = 0; i < n && !failed_; ++i)
                coverageAt(at, pos + 2 + 2u * i);
            pos += 2 + 2u * n;
        }
        compact(pos, pos + 2, 2, cov, [&](uint32_t from, uint32_t to) { mapProduced(from, to); });
    }

    static uint32_t valueSize(uint16_t format)
    {
        uint32_t size = 0;
        for (uint16_t bits = format & 0xFF; bits; bits &= bits - 1)
            size += 2;
        return size;
    }

    void singlePos(uint32_t at)
    {
        const uint16_t format = u16(at);
        const CoverageFacts& cov = coverageAt(at, at + 2);
        if (format == 2)
            compact(at + 6, at + 8, valueSize(u16(at + 4)), cov);
    }

    // GPOS 2: pair sets parallel to the coverage lose the pairs whose second
    // glyph is removed; class pairs keep their classes.
    void pairPos(uint32_t at)
    {
        const uint16_t format = u16(at);
        const CoverageFacts& cov = coverageAt(at, at + 2);
        if (format == 1) {
            const uint32_t record = 2 + valueSize(u16(at + 4)) + valueSize(u16(at + 6));
            compact(at + 8, at + 10, 2, cov, [&](uint32_t from, uint32_t) {
                const uint32_t set = target(at, u16(from));
                if (!set || !firstVisit(set, kPairSet))
                    return;
                const uint16_t count = u16(set);
                uint16_t written = 0;
                for (uint16_t i = 0; i < count && !failed_; ++i) {
                    const uint32_t rec = set + 2 + record * i;
                    const uint32_t second = mapGlyph(u16(rec));
                    if (second == SfntGlyphRemap::kRemoved)
                        continue;
                    const uint32_t to = set + 2 + record * written++;
                    copyBytes(rec, to, record);
                    put16(to, second);
                }
                put16(set, written);
            });
        } else if (format == 2) {
            classDefAt(at, at + 8);
            classDefAt(at, at + 10);
        }
    }

    // GPOS 4, 5 and 6: mark records parallel to the mark coverage, base rows
    // or ligature attachments parallel to the other coverage.
    void markAttach(uint32_t at, bool ligatures)
    {
        const CoverageFacts& marks = coverageAt(at, at + 2);
        const CoverageFacts& bases = coverageAt(at, at + 4);
        const uint16_t classes = u16(at + 6);
        if (const uint32_t markArray = target(at, u16(at + 8)); markArray && firstVisit(markArray, kMarkArray))
            compact(markArray, markArray + 2, 4, marks);
        const uint32_t baseArray = target(at, u16(at + 10));
        if (!baseArray)
            return;
        if (ligatures) {
            if (firstVisit(baseArray, kLigatureArray))
                compact(baseArray, baseArray + 2, 2, bases);
        } else if (firstVisit(baseArray, kAnchorRows)) {
            compact(baseArray, baseArray + 2, 2u * classes, bases);
        }
    }

    uint32_t tag_;
    const uint8_t* src_;
    uint32_t length_;
    const SfntGlyphRemap& remap_;
    std::vector<uint8_t>& out_;
    std::string reason_;
    bool failed_ = false;
    bool changed_ = false;
    std::unordered_map<uint32_t, CoverageFacts> coverages_;
    std::unordered_map<uint32_t, uint32_t> movedClassDefs_;
    std::unordered_map<uint64_t, uint32_t> movedSubtables_;
    std::unordered_set<uint64_t> visited_;
};

} // namespace

SfntRenumberOutcome SfntRenumberLayout(uint32_t tag, const uint8_t* bytes, uint32_t length,
                                       const SfntGlyphRemap& remap, std::vector<uint8_t>* out, std::string* reason)
{
    out->clear();
    reason->clear();
    if (remap.keepsIndices())
        return SFNT_RENUMBER_UNCHANGED;
    LayoutRenumber walk(tag, bytes, length, remap, *out);
    if (!walk.run()) {
        *reason = walk.reason();
        out->clear();
        return SFNT_RENUMBER_REFUSED;
    }
    if (!walk.changed()) {
        out->clear();
        return SFNT_RENUMBER_UNCHANGED;
    }
    return SFNT_RENUMBER_CHANGED;
}
