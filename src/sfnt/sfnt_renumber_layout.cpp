// Glyph renumbering of 'GDEF', 'GSUB', 'GPOS' and 'MATH' in a copy of their
// bytes.
//
// Every structure is read from the original bytes and written at its own
// place in the copy. A removal only shortens what it touches (coverages and
// class definitions lose glyphs, the records parallel to a coverage lose the
// removed glyphs' entries, rule sets lose the rules that need a removed
// glyph), so no structure moves and every offset stays as it was. Shared
// structures are reached once per kind; a coverage keeps what it lost, so
// that each record array parallel to it loses the same entries. 'GSUB' and
// 'GPOS' are walked through the layout descriptions (LayoutWalk below), so
// that which words are glyphs and where every offset leads is said once for
// every walker; 'GDEF' and 'MATH', which have no descriptions, by hand.
#include "sfnt/sfnt_renumber.h"

#include "sfnt/sfnt_base.h"
#include "sfnt/sfnt_layout_tables.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace {

constexpr uint32_t kMaxGlyphId = 0xFFFF;

// What a coverage held before the change, by coverage index, and which
// entries stay.
struct CoverageFacts {
    std::vector<uint16_t> glyphs;
    std::vector<uint8_t> keep;
    uint32_t movedTo = 0;  // where it went when it grew, else 0
};

// Kinds of 'MATH' structures for the visit record (one structure may be
// reached from many places).
enum Kind : uint8_t {
    kConstruction = 1,
};

class LayoutWalk;
class SubtreeCopy;

class LayoutRenumber {
    friend class LayoutWalk;
    friend class SubtreeCopy;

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
            // Inside an extension's subtable the whole subtable moves behind
            // the end (its Offset32 reaches anywhere), written anew with the
            // grown structure beside it.
            if (extension_) {
                farOffsets_[field] = movedTo;
                extension_->moves = true;
            } else {
                fail(kNoRoom);
            }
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
        redirect(base, field, false, classDefPlace(target(base, offset)));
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
            if (!at || !firstVisit(at, kConstruction))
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
            if (const uint32_t assembly = target(at, u16(at)); assembly && firstVisit(assembly, kConstruction)) {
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

    void layout();

    // --- extension subtables that move ---
    static constexpr const char* kNoRoom = "has no room within reach of an offset for a structure the change makes longer";
    // An extension subtable's wrapped subtable, walked: where its Offset32
    // lies and counts from, and whether a grown structure lies out of its
    // reach, so that the wrapped subtable moves.
    struct Extension {
        uint32_t field, base, inner;
        LayoutTableKind table;
        uint16_t lookupType;
        bool moves = false;
    };
    Extension* enterExtension(uint32_t field, uint32_t base, uint32_t inner, LayoutTableKind table, uint16_t type)
    {
        extensions_.push_back(Extension{field, base, inner, table, type});
        extension_ = &extensions_.back();
        return extension_;
    }
    void leaveExtension() { extension_ = nullptr; }
    // Writes each moving wrapped subtable anew behind the end (after the walk).
    void moveExtensions();
    // The offset the walk left at field (16 bits, from base) or the place it
    // could not reach; 0 for none.
    uint32_t offsetTarget(uint32_t base, uint32_t field, bool wide)
    {
        if (auto far = farOffsets_.find(field); far != farOffsets_.end())
            return far->second;
        const uint32_t offset = wide ? (uint32_t(outU16(field)) << 16) | outU16(field + 2) : outU16(field);
        return offset ? target(base, offset) : 0;
    }
    // A word of the renumbered bytes.
    uint16_t outU16(uint32_t at)
    {
        if (uint64_t(at) + 2 > out_.size()) {
            fail("cannot be read");
            return 0;
        }
        return uint16_t((out_[at] << 8) | out_[at + 1]);
    }

    // A single substitution by one delta (at deltaAt) whose glyphs the
    // change moves by different amounts becomes a list of substitutes (with
    // a coverage of its own) behind the end; its new place, else 0.
    uint32_t deltaToList(uint32_t deltaAt, const CoverageFacts& cov)
    {
        const uint16_t delta = u16(deltaAt);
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
                put16(deltaAt, uint16_t(produced.front() - glyphs.front()));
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

    // The place of the class definition at, rewritten once (0: in place).
    uint32_t classDefPlace(uint32_t at)
    {
        if (!movedClassDefs_.count(at))
            movedClassDefs_[at] = classDef(at);
        return movedClassDefs_[at];
    }

    // A word the walk needs only to pass by: read when there, else 0.
    uint16_t peek16(uint32_t at) const
    {
        return uint64_t(at) + 2 <= length_ ? uint16_t((src_[at] << 8) | src_[at + 1]) : 0;
    }
    uint32_t length() const { return length_; }
    const SfntGlyphRemap& remap() const { return remap_; }
    bool failed() const { return failed_; }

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
    std::unordered_set<uint64_t> visited_;
    std::deque<Extension> extensions_;  // every one walked
    Extension* extension_ = nullptr;    // the one being walked
    std::unordered_map<uint32_t, uint32_t> farOffsets_;  // field -> place out of its reach
};

using namespace sfntlayout;

template <class T>
constexpr bool kCoverage = std::is_same_v<T, CoverageTable>;
template <class T>
constexpr bool kClassDef = std::is_same_v<T, ClassDefTable>;
template <class T>
constexpr bool kSubtable = std::is_same_v<T, SubTableStruct>;

// What a record's description names, found by describing an empty scratch
// of it (every count 1, every format 1): whether it or a record below it
// names a glyph (else the renumbering has nothing to do there), and whether
// it names a glyph it needs itself (a rule's input, a ligature's component,
// a pair's second glyph): the record goes when that glyph goes.
struct GlyphProbe : LayoutVisitorBase {
    static constexpr bool kWalksBytes = true;
    bool names = false;
    bool needs = false;
    int depth = 0;

    template <class T, class... C>
    static GlyphProbe of(C... context)
    {
        GlyphProbe probe;
        probe.child<T>(context...);
        probe.depth = 0;
        return probe;
    }

    void note(Field f)
    {
        if (f == Field::GlyphId || f == Field::OutputGlyph || f == Field::GlyphDelta)
            names = true;
        if (f == Field::GlyphId && depth == 1)
            needs = true;
    }
    template <class T, class... C>
    void child(C... context)
    {
        if constexpr (kCoverage<T> || kClassDef<T> || kSubtable<T>) {
            names = true;
        } else {
            T scratch{};
            ++depth;
            describe(*this, scratch, context...);
            --depth;
        }
    }
    void u16(Field f, uint16_t& x)
    {
        note(f);
        x = f == Field::Count || f == Field::Format ? 1 : 0;
    }
    void s16(Field f, int16_t& x) { note(f), x = 0; }
    void u32(Field f, uint32_t& x) { note(f), x = 0; }
    void formatCopy(uint16_t& x) { x = 1; }
    void derived(uint16_t& x, uint16_t value) { x = value; }
    void array(Field f, uint16_t&, uint16_t*&, Span) { note(f); }
    void codepoints(uint16_t&, uint32_t*&) {}
    template <class R, class... C>
    void records(uint16_t&, R*&, C... context)
    {
        child<R>(context...);
    }
    template <class R, class... C>
    void matrix(uint16_t&, uint16_t, R**&, C... context)
    {
        child<R>(context...);
    }
    template <class Off, class T, class... C>
    void offset(Link, Off&, T*&, C... context)
    {
        child<T>(context...);
    }
    template <class Off, class T, class... C>
    void offsetHeld(Link, Off&, T&, C... context)
    {
        child<T>(context...);
    }
    template <class T, class... C>
    void offsets(Link, uint16_t&, uint16_t*&, T*&, C... context)
    {
        child<T>(context...);
    }
    void subtables(uint16_t&, SubTableStruct*&, LayoutTableKind, uint16_t) { names = true; }
    template <class T, class... C>
    void body(void*&, C... context)
    {
        T scratch{};
        describe(*this, scratch, context...);
    }
};

template <class T>
const void* typeTag()
{
    static const char tag = 0;
    return &tag;
}

// The renumbering of 'GSUB' and 'GPOS' as a walk of the table bytes through
// the layout descriptions (scratch records, nothing decoded): the
// descriptions say which words are glyphs, which arrays run parallel to
// which coverage and where every offset leads; the renumbering's own
// operations rewrite coverages and class definitions, compact what runs
// parallel to them, drop what needs a removed glyph and refuse what
// produces one. Every structure is walked once per record kind and context
// (a rule, which only maps its own glyphs, at each reach).
class LayoutWalk : public LayoutVisitorBase
{
public:
    static constexpr bool kWalksBytes = true;

    LayoutWalk(LayoutRenumber& renumber, LayoutTableKind table) : r_(renumber), table_(table) {}

    void run()
    {
        Frame top = open();
        frame_ = &top;
        SfntLayout header{};
        describe(*this, header, table_);
    }

    // --- the visitor calls (see sfnt_layout_describe.h) ---
    void u16(Field f, uint16_t& x)
    {
        const uint32_t at = advance(2);
        if (dry_) {
            x = 0;
            return;
        }
        x = needed(f) ? r_.u16(at) : r_.peek16(at);
        if (f == Field::Format)
            format_ = x;
        else if (f == Field::Count)
            counts_.emplace_back(&x, at);
        else if (f == Field::GlyphId)
            needGlyph(at, x);
        else if (f == Field::OutputGlyph)
            produced_.push_back(at);
    }
    void s16(Field f, int16_t& x)
    {
        const uint32_t at = advance(2);
        if (dry_) {
            x = 0;
            return;
        }
        x = int16_t(needed(f) ? r_.u16(at) : r_.peek16(at));
        if (f != Field::GlyphDelta)
            return;
        // The delta is added to the glyphs of the record's coverage.
        static const CoverageFacts kNone;
        const CoverageFacts& cov = coverages_.size() > frame_->coverages ? *coverages_.back().second : kNone;
        if (const uint32_t moved = r_.deltaToList(at, cov))
            frame_->movedTo = moved;
    }
    void u32(Field f, uint32_t& x)
    {
        const uint32_t at = advance(4);
        if (dry_) {
            x = 0;
            return;
        }
        x = needed(f) ? r_.u32(at) : (uint32_t(r_.peek16(at)) << 16) | r_.peek16(at + 2);
    }
    void formatCopy(uint16_t& x) { x = format_; }
    void derived(uint16_t& x, uint16_t value) { x = value; }

    void array(Field f, uint16_t& count, uint16_t*&, Span span)
    {
        const uint16_t n = spanLength(count, span);
        const uint32_t at = advance(2u * n);
        if (dry_)
            return;
        if (const CoverageFacts* cov = takeParallel()) {
            // Entries per covered glyph: the removed glyphs' entries go; a
            // glyph kept there is produced for a covered glyph.
            const bool glyphs = f == Field::GlyphId || f == Field::OutputGlyph;
            uint16_t written = 0;
            for (uint16_t i = 0; i < n && !r_.failed(); ++i) {
                if (!covers(*cov, i))
                    continue;
                const uint32_t from = at + 2u * i, to = at + 2u * written++;
                if (!copy(from, to, 2))
                    break;
                if (glyphs)
                    r_.mapProduced(from, to);
            }
            writeCount(count, written);
            return;
        }
        if (f == Field::GlyphId) {
            // A rule's glyphs: the rule goes with any of them (and is void
            // without its first).
            if (span == Span::AllButFirst && count == 0)
                frame_->drop = true;
            for (uint16_t i = 0; i < n && !frame_->drop && !r_.failed(); ++i)
                needGlyph(at + 2u * i, r_.u16(at + 2u * i));
        } else if (f == Field::OutputGlyph) {
            for (uint16_t i = 0; i < n; ++i)
                produced_.push_back(at + 2u * i);
        }
    }
    void codepoints(uint16_t& count, uint32_t*&) { advance(3u * count); }

    template <class R, class... C>
    void records(uint16_t& count, R*&, C... context)
    {
        const CoverageFacts* cov = dry_ ? nullptr : takeParallel();
        // Records that are all kept stay where they are, untouched.
        const bool compacts = !dry_ && (cov || GlyphProbe::of<R>(context...).needs);
        uint32_t to = pos_;
        uint16_t written = 0;
        for (uint16_t i = 0; i < count && !r_.failed(); ++i) {
            const uint32_t from = pos_;
            const bool kept = !cov || covers(*cov, i);
            Frame element = describeIn<R>(1, !kept, context...);
            const uint32_t size = pos_ - from;
            const bool stays = !dry_ && kept && !element.drop;
            if (stays && compacts && !copy(from, to, size))
                break;
            if (stays) {
                finish(element, int64_t(to) - from);
                to += size;
                ++written;
            }
            close(element);
        }
        if (compacts)
            writeCount(count, written);
    }

    template <class R, class... C>
    void matrix(uint16_t& rows, uint16_t columns, R**&, C... context)
    {
        const CoverageFacts* cov = dry_ ? nullptr : takeParallel();
        uint32_t to = pos_;
        uint16_t written = 0;
        for (uint16_t i = 0; i < rows && !r_.failed(); ++i) {
            const uint32_t from = pos_;
            const bool kept = !cov || covers(*cov, i);
            Frame row = describeIn<R>(columns, !kept, context...);
            const uint32_t size = pos_ - from;
            const bool stays = !dry_ && kept && !row.drop;
            if (stays && cov && !copy(from, to, size))
                break;
            if (stays) {
                finish(row, int64_t(to) - from);
                to += size;
                ++written;
            }
            close(row);
        }
        if (cov)
            writeCount(rows, written);
    }

    template <class Off, class T, class... C>
    void offset(Link, Off& offset, T*&, C... context)
    {
        follow<T>(offset, context...);
    }
    template <class Off, class T, class... C>
    void offsetHeld(Link, Off& offset, T&, C... context)
    {
        follow<T>(offset, context...);
    }

    template <class T, class... C>
    void offsets(Link link, uint16_t& count, uint16_t*&, T*&, C... context)
    {
        const uint32_t list = advance(2u * count);
        if (dry_)
            return;
        const CoverageFacts* cov = takeParallel();
        const GlyphProbe probe = GlyphProbe::of<T>(context...);
        if (!cov && !probe.names)
            return; // nothing below it names a glyph
        uint16_t written = 0;
        for (uint16_t i = 0; i < count && !r_.failed(); ++i) {
            if (cov && !covers(*cov, i))
                continue;
            const uint32_t from = list + 2u * i, to = list + 2u * written;
            const uint16_t offset = r_.u16(from);
            Reached reached;
            // A rule is walked at each reach (it only maps its own glyphs).
            if (offset && probe.names)
                reached = reach<T>(r_.target(base_, offset), nullptr, !probe.needs || cov, context...);
            else if (link == Link::Required && probe.needs)
                continue; // a rule that is not there
            if (reached.dropped || r_.failed())
                continue;
            if (cov)
                copy(from, to, 2);
            else if (probe.needs || to != from)
                r_.put16(to, offset);
            r_.redirect(base_, to, false, reached.movedTo);
            ++written;
        }
        if (cov || probe.needs)
            writeCount(count, written);
    }

    void subtables(uint16_t& count, SubTableStruct*&, LayoutTableKind table, uint16_t lookupType)
    {
        const uint32_t list = advance(2u * count);
        if (dry_)
            return;
        for (uint16_t i = 0; i < count && !r_.failed(); ++i) {
            const uint32_t field = list + 2u * i;
            const uint16_t offset = r_.u16(field);
            if (!offset || r_.failed())
                continue;
            if (!knownLookupType(table, lookupType)) {
                r_.fail("has a lookup of unknown type " + std::to_string(lookupType));
                return;
            }
            const Reached reached = reach<SubTableStruct>(r_.target(base_, offset), nullptr, true, table, lookupType);
            r_.redirect(base_, field, false, reached.movedTo);
        }
    }

    template <class T, class... C>
    void body(void*&, C... context)
    {
        T scratch{};
        describe(*this, scratch, context...);
        if constexpr (std::is_same_v<T, ExtensionFormat1Subtable>) {
            // An extension of a lookup type the table does not have.
            if (!dry_ && scratch.ExtensionOffset && !knownLookupType(table_, scratch.ExtensionLookupType))
                r_.fail("has a lookup of unknown type " + std::to_string(scratch.ExtensionLookupType));
        }
    }

    void parallel(const uint16_t& coverageOffset)
    {
        if (dry_)
            return;
        static const CoverageFacts kNone;
        pending_ = &kNone;
        for (size_t i = coverages_.size(); i > frame_->coverages; --i)
            if (coverages_[i - 1].first == &coverageOffset) {
                pending_ = coverages_[i - 1].second;
                break;
            }
    }

    void value(uint16_t valueFormat, ValueCell&) { advance(valueSize(valueFormat)); }
    void valueCell(uint16_t valueFormat, ValueCell*&) { advance(valueSize(valueFormat)); }
    void values(uint16_t& count, ValueCell*&, uint16_t valueFormat)
    {
        const uint32_t size = valueSize(valueFormat);
        const uint32_t at = advance(size * count);
        const CoverageFacts* cov = dry_ ? nullptr : takeParallel();
        if (!cov)
            return;
        uint16_t written = 0;
        for (uint16_t i = 0; i < count && !r_.failed(); ++i)
            if (covers(*cov, i) && !copy(at + size * i, at + size * written++, size))
                break;
        writeCount(count, written);
    }

private:
    // What the walk learns inside one record: whether it goes, where it
    // went when it had to grow, and where its entries start in the walk's
    // lists of the glyphs it needs and those it produces (written once it is
    // known to stay, and where), of its count words and its coverage offsets.
    struct Frame {
        bool drop = false;
        uint32_t movedTo = 0;
        size_t needed = 0, produced = 0, counts = 0, coverages = 0;
    };
    // A structure reached, by its record kind, context and place.
    struct Key {
        const void* type;
        uint64_t context;
        uint32_t at;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const
        {
            return std::hash<uint64_t>()((uint64_t(k.at) << 20) ^ k.context ^ uint64_t(uintptr_t(k.type)));
        }
    };
    // A structure reached: whether it went, and where it went when it grew.
    struct Reached {
        bool dropped = false;
        uint32_t movedTo = 0;
        bool walking = false;
    };

    static uint32_t valueSize(uint16_t format)
    {
        uint32_t size = 0;
        for (uint16_t bits = format & 0xFF; bits; bits &= bits - 1)
            size += 2;
        return size;
    }
    static bool knownLookupType(LayoutTableKind table, uint16_t type)
    {
        return type >= 1 && type <= (table == LayoutTableKind::Gsub ? GSUB_LOOKUP_REVERSE_CHAINING_SINGLE
                                                                   : GPOS_LOOKUP_EXTENSION);
    }
    // The words whose values decide what the walk does; the others it only
    // passes by.
    static bool needed(Field f)
    {
        switch (f) {
        case Field::Format:
        case Field::Count:
        case Field::ValueFormat:
        case Field::DeltaFormat:
        case Field::LookupType:
        case Field::GlyphId:
        case Field::GlyphDelta:
        case Field::OutputGlyph: return true;
        default: return false;
        }
    }
    static bool covers(const CoverageFacts& cov, uint16_t index) { return index < cov.keep.size() && cov.keep[index]; }

    uint32_t advance(uint32_t bytes)
    {
        const uint32_t at = pos_;
        pos_ += bytes;
        return at;
    }
    const CoverageFacts* takeParallel() { return std::exchange(pending_, nullptr); }

    void needGlyph(uint32_t at, uint16_t glyph)
    {
        if (r_.remap().removed(glyph))
            frame_->drop = true;
        else
            needed_.push_back(at);
    }
    // Copies a kept entry to its place after the compaction.
    bool copy(uint32_t from, uint32_t to, uint32_t size)
    {
        if (uint64_t(from) + size > r_.length()) {
            r_.fail("cannot be read");
            return false;
        }
        r_.copyBytes(from, to, size);
        return true;
    }
    void writeCount(const uint16_t& count, uint16_t written)
    {
        for (size_t i = counts_.size(); i > frame_->counts; --i)
            if (counts_[i - 1].first == &count) {
                r_.put16(counts_[i - 1].second, written);
                return;
            }
    }
    // Writes the glyphs of a record that stays, shift bytes from where it was read.
    // (The record's entries are the last in the lists.)
    void finish(const Frame& f, int64_t shift)
    {
        for (size_t i = f.needed; i < needed_.size(); ++i)
            r_.put16(uint32_t(needed_[i] + shift), r_.mapGlyph(r_.u16(needed_[i])));
        for (size_t i = f.produced; i < produced_.size(); ++i)
            r_.mapProduced(produced_[i], uint32_t(produced_[i] + shift));
    }
    Frame open() const { return Frame{false, 0, needed_.size(), produced_.size(), counts_.size(), coverages_.size()}; }
    void close(const Frame& f)
    {
        needed_.resize(f.needed);
        produced_.resize(f.produced);
        counts_.resize(f.counts);
        coverages_.resize(f.coverages);
    }

    // Records in place (an array's entry, a matrix row) as one record of
    // the walk; closed by the caller.
    template <class R, class... C>
    Frame describeIn(uint16_t records, bool dry, C... context)
    {
        Frame f = open();
        Frame* outer = std::exchange(frame_, &f);
        const bool wasDry = std::exchange(dry_, dry_ || dry);
        for (uint16_t i = 0; i < records; ++i) {
            R scratch{};
            describe(*this, scratch, context...);
        }
        dry_ = wasDry;
        frame_ = outer;
        return f;
    }

    // An offset field (16 or 32 bits) to a T.
    template <class T, class Off, class... C>
    void follow(Off& offset, C... context)
    {
        const uint32_t field = advance(sizeof(Off));
        offset = 0;
        if (dry_)
            return;
        const CoverageFacts* cov = takeParallel();
        constexpr bool wide = sizeof(Off) == 4;
        if constexpr (kCoverage<T>) {
            static const CoverageFacts kNone;
            offset = Off(wide ? r_.u32(field) : r_.u16(field));
            const CoverageFacts& facts = offset && !r_.failed() ? r_.coverage(r_.target(base_, offset)) : kNone;
            r_.redirect(base_, field, wide, facts.movedTo);
            coverages_.emplace_back(&offset, &facts);
            return;
        } else {
            if (!cov && !GlyphProbe::of<T>(context...).names)
                return; // nothing below it names a glyph
            offset = Off(wide ? r_.u32(field) : r_.u16(field));
            if (!offset || r_.failed())
                return;
            const uint32_t at = r_.target(base_, offset);
            [[maybe_unused]] LayoutRenumber::Extension* extension = nullptr;
            if constexpr (wide && kSubtable<T>)
                extension = r_.enterExtension(field, base_, at, context...);
            const Reached reached = reach<T>(at, cov, true, context...);
            if constexpr (wide && kSubtable<T>) {
                // A subtable that went behind the end moves from there.
                if (reached.movedTo)
                    extension->inner = reached.movedTo;
                r_.leaveExtension();
            }
            r_.redirect(base_, field, wide, reached.movedTo);
        }
    }

    // The structure at (a T reached with the context), walked on its first
    // reach (once) or at every reach; cov: the coverage its next array runs
    // parallel to.
    template <class T, class... C>
    Reached reach(uint32_t at, const CoverageFacts* cov, bool once, C... context)
    {
        if constexpr (kCoverage<T>) {
            return {false, r_.coverage(at).movedTo};
        } else if constexpr (kClassDef<T>) {
            return {false, r_.classDefPlace(at)};
        } else {
            uint64_t kind = 0;
            ((kind = kind * 0x10001 + uint64_t(context)), ...);
            const Key key{typeTag<T>(), kind, at};
            // (Never again while it is being walked: a structure that leads
            // back to itself.)
            const auto [known, first] = reached_.try_emplace(key, Reached{false, 0, true});
            if (!first && (once || known->second.walking))
                return known->second;
            known->second.walking = true;
            Frame f = open();
            Frame* outerFrame = std::exchange(frame_, &f);
            const uint32_t outerPos = std::exchange(pos_, at), outerBase = std::exchange(base_, at);
            const uint16_t outerFormat = format_;
            pending_ = cov;
            if constexpr (kSubtable<T>)
                subtable(context...);
            else {
                T scratch{};
                describe(*this, scratch, context...);
            }
            pending_ = nullptr;
            format_ = outerFormat;
            base_ = outerBase;
            pos_ = outerPos;
            frame_ = outerFrame;
            if (!f.drop)
                finish(f, 0);
            close(f);
            return reached_[key] = Reached{f.drop, f.movedTo};
        }
    }

    void subtable(LayoutTableKind table, uint16_t lookupType)
    {
        SubTableStruct scratch{};
        if (describeSubtable(*this, table, lookupType, scratch) || r_.failed())
            return;
        const uint16_t format = scratch.SubstFormat;
        const bool gsub = table == LayoutTableKind::Gsub;
        const char* what = "a subtable";
        if (gsub && lookupType == GSUB_LOOKUP_SINGLE)
            what = "a substitution";
        else if (lookupType == (gsub ? GSUB_LOOKUP_CONTEXT : GPOS_LOOKUP_CONTEXT))
            what = "a context rule";
        else if (lookupType == (gsub ? GSUB_LOOKUP_CHAINING_CONTEXT : GPOS_LOOKUP_CHAINED_CONTEXT))
            what = "a chained context rule";
        r_.fail(std::string("has ") + what + " of unknown format " + std::to_string(format));
    }

    LayoutRenumber& r_;
    LayoutTableKind table_;
    uint32_t pos_ = 0;  // the next field
    uint32_t base_ = 0; // the table offsets are from
    uint16_t format_ = 0;
    bool dry_ = false; // passing over a record that goes: nothing read or written
    Frame* frame_ = nullptr;
    const CoverageFacts* pending_ = nullptr;
    std::vector<uint32_t> needed_, produced_;
    std::vector<std::pair<const void*, uint32_t>> counts_;
    std::vector<std::pair<const void*, const CoverageFacts*>> coverages_;
    std::unordered_map<Key, Reached, KeyHash> reached_;
};

void LayoutRenumber::layout()
{
    LayoutWalk(*this, gsub() ? LayoutTableKind::Gsub : LayoutTableKind::Gpos).run();
    if (!failed_)
        moveExtensions();
}

// A wrapped subtable written anew from the renumbered bytes, every
// structure below it once, right behind it: each structure's bytes as they
// are (their extent found by describing them), its offsets set to where its
// children went. Offsets the walk could not set lead where it placed the
// grown structure. Value records that point to device tables count from the
// subtable, not from the structure holding them: such a subtable stays.
class SubtreeCopy : public LayoutVisitorBase
{
public:
    static constexpr bool kWalksBytes = true;

    SubtreeCopy(LayoutRenumber& renumber, std::vector<uint8_t>& blob, uint64_t& copied, uint64_t budget)
        : r_(renumber), blob_(blob), copied_(copied), budget_(budget)
    {
    }

    // The structure's place in the copy; fresh: a copy of its own even when
    // it was placed before (a structure shared with one placed earlier lies
    // behind the one that points to it only as a copy).
    template <class T, class... C>
    uint32_t place(uint32_t at, bool fresh, C... context)
    {
        uint64_t kind = 0;
        ((kind = kind * 0x10001 + uint64_t(context)), ...);
        const auto key = std::make_pair(typeTag<T>(), (kind << 32) ^ at);
        if (auto done = placed_.find(key); done != placed_.end() && !fresh)
            return done->second;
        // (A structure that leads back to itself ends here.)
        constexpr int kDepthLimit = 32;
        if (r_.failed() || depth_ >= kDepthLimit) {
            r_.fail(LayoutRenumber::kNoRoom);
            return 0;
        }
        // The structure's extent and offsets.
        Scan scan{at, at, {}};
        Scan* outer = std::exchange(scan_, &scan);
        const uint16_t outerFormat = format_;
        T scratch{};
        describe(*this, scratch, context...);
        format_ = outerFormat;
        scan_ = outer;
        if (r_.failed() || uint64_t(scan.pos) > r_.out_.size()) {
            r_.fail("cannot be read");
            return 0;
        }
        if (blob_.size() % 2)
            blob_.push_back(0);
        // Nothing past a 16-bit offset's reach of the subtable is of use, and
        // all copies together stay within a bound of the table's size (shared
        // structures are copied once per holder placed after them).
        const uint64_t size = scan.pos - at;
        if (blob_.size() + size > kBlobLimit || copied_ + size > budget_) {
            r_.fail(LayoutRenumber::kNoRoom);
            return 0;
        }
        copied_ += size;
        const uint32_t to = uint32_t(blob_.size());
        blob_.insert(blob_.end(), r_.out_.begin() + at, r_.out_.begin() + scan.pos);
        placed_[key] = to;
        ++depth_;
        for (const Child& child : scan.children) {
            uint32_t childAt = child.place(*this, false);
            if (childAt <= to && !r_.failed())
                childAt = child.place(*this, true);
            if (r_.failed()) {
                --depth_;
                return 0;
            }
            const uint64_t offset = uint64_t(childAt) - to;
            const uint32_t field = to + (child.field - at);
            if (child.wide) {
                for (int i = 0; i < 4; ++i)
                    blob_[field + i] = uint8_t(offset >> (24 - 8 * i));
            } else if (offset > 0xFFFF) {
                r_.fail(LayoutRenumber::kNoRoom);
                --depth_;
                return 0;
            } else {
                blob_[field] = uint8_t(offset >> 8);
                blob_[field + 1] = uint8_t(offset);
            }
        }
        --depth_;
        return to;
    }

    // --- the visitor calls (see sfnt_layout_describe.h) ---
    void u16(Field f, uint16_t& x)
    {
        x = r_.outU16(advance(2));
        if (f == Field::Format)
            format_ = x;
    }
    void s16(Field, int16_t& x) { x = int16_t(r_.outU16(advance(2))); }
    void u32(Field, uint32_t& x)
    {
        const uint32_t at = advance(4);
        x = (uint32_t(r_.outU16(at)) << 16) | r_.outU16(at + 2);
    }
    void formatCopy(uint16_t& x) { x = format_; }
    void derived(uint16_t& x, uint16_t value) { x = value; }
    void array(Field, uint16_t& count, uint16_t*&, Span span) { advance(2u * spanLength(count, span)); }
    void codepoints(uint16_t& count, uint32_t*&) { advance(3u * count); }
    template <class R, class... C>
    void records(uint16_t& count, R*&, C... context)
    {
        for (uint16_t i = 0; i < count && !r_.failed(); ++i) {
            R scratch{};
            describe(*this, scratch, context...);
        }
    }
    template <class R, class... C>
    void matrix(uint16_t& rows, uint16_t columns, R**&, C... context)
    {
        for (uint32_t i = 0; i < uint32_t(rows) * columns && !r_.failed(); ++i) {
            R scratch{};
            describe(*this, scratch, context...);
        }
    }
    template <class Off, class T, class... C>
    void offset(Link, Off& offset, T*&, C... context)
    {
        follow<T, Off>(offset, context...);
    }
    template <class Off, class T, class... C>
    void offsetHeld(Link, Off& offset, T&, C... context)
    {
        follow<T, Off>(offset, context...);
    }
    template <class T, class... C>
    void offsets(Link, uint16_t& count, uint16_t*&, T*&, C... context)
    {
        const uint32_t list = advance(2u * count);
        for (uint16_t i = 0; i < count && !r_.failed(); ++i)
            child<T>(list + 2u * i, false, context...);
    }
    void subtables(uint16_t&, SubTableStruct*&, LayoutTableKind, uint16_t) { r_.fail(LayoutRenumber::kNoRoom); }
    template <class T, class... C>
    void body(void*&, C... context)
    {
        T scratch{};
        describe(*this, scratch, context...);
    }
    void value(uint16_t valueFormat, ValueCell&) { values(1, valueFormat); }
    void valueCell(uint16_t valueFormat, ValueCell*&) { values(1, valueFormat); }
    void values(uint16_t& count, ValueCell*&, uint16_t valueFormat) { values(count, valueFormat); }

private:
    struct Child {
        uint32_t field;
        bool wide;
        std::function<uint32_t(SubtreeCopy&, bool fresh)> place;
    };
    struct Scan {
        uint32_t base, pos;
        std::vector<Child> children;
    };

    uint32_t advance(uint32_t bytes)
    {
        const uint32_t at = scan_->pos;
        scan_->pos += bytes;
        return at;
    }
    void values(uint32_t count, uint16_t valueFormat)
    {
        constexpr uint16_t kDevices = 0x00F0;
        if (valueFormat & kDevices)
            r_.fail(LayoutRenumber::kNoRoom);
        uint32_t size = 0;
        for (uint16_t bits = valueFormat & 0xFF; bits; bits &= bits - 1)
            size += 2;
        advance(size * count);
    }
    template <class T, class Off, class... C>
    void follow(Off& offset, C... context)
    {
        const uint32_t field = scan_->pos;
        child<T>(field, sizeof(Off) == 4, context...);
        advance(sizeof(Off));
        offset = 0;
    }
    template <class T, class... C>
    void child(uint32_t field, bool wide, C... context)
    {
        const uint32_t at = r_.offsetTarget(scan_->base, field, wide);
        if (!at)
            return;
        scan_->children.push_back(
            Child{field, wide,
                  [at, context...](SubtreeCopy& copy, bool fresh) { return copy.place<T>(at, fresh, context...); }});
    }

    struct KeyHash {
        size_t operator()(const std::pair<const void*, uint64_t>& k) const
        {
            return std::hash<uint64_t>()(k.second ^ uint64_t(uintptr_t(k.first)));
        }
    };

    static constexpr uint64_t kBlobLimit = 0x20000;

    LayoutRenumber& r_;
    std::vector<uint8_t>& blob_;
    uint64_t& copied_;
    const uint64_t budget_;
    Scan* scan_ = nullptr;
    uint16_t format_ = 0;
    int depth_ = 0;
    std::unordered_map<std::pair<const void*, uint64_t>, uint32_t, KeyHash> placed_;
};

void LayoutRenumber::moveExtensions()
{
    // Each moving subtable once; another extension of the same subtable (the
    // walk reached it once) leads to the same copy.
    std::unordered_map<uint32_t, uint32_t> copies;
    uint64_t copied = 0;
    const uint64_t budget = 2 * uint64_t(length_) + 0x10000;
    for (const Extension& e : extensions_) {
        if (!e.moves || copies.count(e.inner))
            continue;
        std::vector<uint8_t> blob;
        SubtreeCopy copy(*this, blob, copied, budget);
        copy.place<SubTableStruct>(e.inner, false, e.table, e.lookupType);
        if (failed_)
            return;
        copies[e.inner] = append(blob);
    }
    for (const Extension& e : extensions_) {
        const auto copied = copies.find(e.inner);
        if (copied == copies.end())
            continue;
        const uint32_t offset = copied->second - e.base;
        put16(e.field, offset >> 16);
        put16(e.field + 2, offset & 0xFFFF);
    }
}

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
