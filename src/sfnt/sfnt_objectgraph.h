// Graph of table objects joined by offsets, for writing tables whose parts
// point at each other (the layout tables).
//
// A writer adds each sub-table as an object: its bytes and the offset fields
// in them, each naming the object it leads to. Children are added before
// their parents, so identical objects (same bytes, same children) are found
// by their content and kept once: a block that many parts point at is written
// once. The layout orders the objects so that every parent lies before its
// children and each offset fits its field; where a shared object lies out of
// reach of one of its parents, that parent gets a copy of its own.
//
// 32-bit offsets start a space of their own: the objects reachable from the
// target through 16-bit offsets are laid out together behind all earlier
// spaces, copied where two spaces need the same object.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

class SfntObjectGraph {
public:
    static constexpr uint32_t kNone = 0xFFFFFFFFu;

    struct Link {
        uint32_t position; // of the field within the holder
        uint8_t width;     // 2 or 4 bytes
        bool group;        // the target starts a group laid out on its own
        uint32_t target;
    };

    // One object being written; finish() adds it to the graph.
    class Builder {
    public:
        // Room for a small object from the start: a table writes thousands
        // of them, and growing each from nothing costs an allocation per
        // doubling.
        explicit Builder(SfntObjectGraph& graph) : graph_(graph) { bytes_.reserve(kStartBytes); }
        void u16(uint16_t v)
        {
            bytes_.push_back(static_cast<uint8_t>(v >> 8));
            bytes_.push_back(static_cast<uint8_t>(v));
        }
        void u32(uint32_t v)
        {
            u16(static_cast<uint16_t>(v >> 16));
            u16(static_cast<uint16_t>(v));
        }
        void u24(uint32_t v)
        {
            bytes_.push_back(static_cast<uint8_t>(v >> 16));
            u16(static_cast<uint16_t>(v));
        }
        void u8(uint8_t v) { bytes_.push_back(v); }
        void u16s(const uint16_t* values, uint32_t n)
        {
            for (uint32_t i = 0; i < n; ++i)
                u16(values ? values[i] : 0);
        }
        uint32_t size() const { return static_cast<uint32_t>(bytes_.size()); }
        void putU16(uint32_t at, uint16_t v)
        {
            bytes_[at] = static_cast<uint8_t>(v >> 8);
            bytes_[at + 1] = static_cast<uint8_t>(v);
        }
        // An offset field here leading to target (kNone: an absent part, 0).
        void offset16(uint32_t target, bool group = false) { offsetAt(size(), 2, target, group), u16(0); }
        void offset32(uint32_t target) { offsetAt(size(), 4, target, false), u32(0); }
        void offset16At(uint32_t at, uint32_t target, bool group = false) { offsetAt(at, 2, target, group); }
        uint32_t finish(bool share = true);

    private:
        void offsetAt(uint32_t at, uint8_t width, uint32_t target, bool group)
        {
            if (target != kNone)
                links_.push_back({at, width, group, target});
        }
        SfntObjectGraph& graph_;
        static constexpr size_t kStartBytes = 64;
        std::vector<uint8_t> bytes_;
        std::vector<Link> links_;
    };

    // Where an offset did not fit: its holder and target, the root of the
    // space it lies in and the target of the group link above it (kNone in
    // neither).
    struct Overflow {
        uint32_t holder = kNone;
        uint32_t target = kNone;
        uint32_t space = kNone;
        uint32_t group = kNone;
    };

    uint32_t add(std::vector<uint8_t>&& bytes, std::vector<Link>&& links, bool share = true);
    uint32_t objectCount() const { return static_cast<uint32_t>(objects_.size()); }
    const std::vector<uint8_t>& bytes(uint32_t id) const { return objects_[id].bytes; }

    // Lays out the objects that root reaches into out. False when an offset
    // cannot be made to fit (overflow says where) or the table would exceed
    // capacity bytes (overflow left empty).
    bool layout(uint32_t root, uint64_t capacity, std::vector<uint8_t>& out, Overflow* overflow);

private:
    struct Object {
        std::vector<uint8_t> bytes;
        std::vector<Link> links;
    };
    uint64_t hashOf(const Object& o) const;
    // Orders the objects of one space; positions them from start.
    bool placeSpace(uint32_t spaceRoot, std::vector<uint32_t>& order, std::vector<uint32_t>& groupOf,
                    std::vector<uint32_t>& newSpaces);

    std::vector<Object> objects_;
    std::unordered_multimap<uint64_t, uint32_t> index_;
};
