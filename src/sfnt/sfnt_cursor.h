// Bounds-checked big-endian reader over one table's bytes.
//
// Reads past the end yield 0 and clear ok(); a decoder reads its fields and
// checks ok() once (or after each structure) to refuse bad data with 7006.
// Sub-cursors address a subtable at an offset from the start of this one and
// are bounded by the same end, so nested offsets can never leave the table.
// A cursor may carry the reading's budget (see sfnt_budget.h); its
// sub-cursors carry the same one.
#pragma once

#include "sfnt/sfnt_budget.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

class SfntCursor {
public:
    SfntCursor() = default;
    SfntCursor(const uint8_t* data, uint64_t length)
        : data_(data), size_(data ? length : 0), ok_(data != nullptr) {}

    SfntCursor(const uint8_t* data, uint64_t length, SfntReadBudget* budget)
        : data_(data), size_(data ? length : 0), ok_(data != nullptr), budget_(budget) {}

    bool ok() const { return ok_; }
    SfntReadBudget* budget() const { return budget_; }
    // Charges n units of allocation to the reading's budget; false when it is
    // spent (always true without a budget).
    bool charge(uint64_t n) const { return !budget_ || budget_->take(n); }
    void fail() { ok_ = false; }
    uint64_t size() const { return size_; }
    uint64_t pos() const { return pos_; }
    uint64_t remaining() const { return pos_ <= size_ ? size_ - pos_ : 0; }
    const uint8_t* data() const { return data_; }
    // Pointer to the current position when n bytes are available, else null
    // (and the cursor fails).
    const uint8_t* peek(uint64_t n)
    {
        if (!has(n)) { ok_ = false; return nullptr; }
        return data_ + pos_;
    }

    bool has(uint64_t n) const { return ok_ && n <= remaining(); }

    // Move to an absolute position within the data (== size is allowed).
    bool seek(uint64_t offset)
    {
        if (!ok_ || offset > size_) { ok_ = false; return false; }
        pos_ = offset;
        return true;
    }
    bool skip(uint64_t n) { return seek(pos_ + n); }

    uint8_t u8()
    {
        if (!has(1)) { ok_ = false; return 0; }
        return data_[pos_++];
    }
    int8_t s8() { return static_cast<int8_t>(u8()); }
    uint16_t u16()
    {
        if (!has(2)) { ok_ = false; return 0; }
        uint16_t v = static_cast<uint16_t>((data_[pos_] << 8) | data_[pos_ + 1]);
        pos_ += 2;
        return v;
    }
    int16_t s16() { return static_cast<int16_t>(u16()); }
    uint32_t u24()
    {
        if (!has(3)) { ok_ = false; return 0; }
        uint32_t v = (uint32_t(data_[pos_]) << 16) | (uint32_t(data_[pos_ + 1]) << 8) | data_[pos_ + 2];
        pos_ += 3;
        return v;
    }
    uint32_t u32()
    {
        if (!has(4)) { ok_ = false; return 0; }
        uint32_t v = (uint32_t(data_[pos_]) << 24) | (uint32_t(data_[pos_ + 1]) << 16)
                   | (uint32_t(data_[pos_ + 2]) << 8) | data_[pos_ + 3];
        pos_ += 4;
        return v;
    }
    int32_t s32() { return static_cast<int32_t>(u32()); }
    uint64_t u64() { uint64_t hi = u32(); return (hi << 32) | u32(); }

    // Copy n bytes; on failure the destination is zero filled.
    bool bytes(void* dest, uint64_t n)
    {
        if (!has(n)) { ok_ = false; if (dest && n) std::memset(dest, 0, static_cast<size_t>(n)); return false; }
        if (n) std::memcpy(dest, data_ + pos_, static_cast<size_t>(n));
        pos_ += n;
        return true;
    }

    // A cursor over [offset, end) of this cursor's data, positioned at 0.
    // A failed cursor results when the offset lies outside.
    SfntCursor at(uint64_t offset) const
    {
        SfntCursor c;
        c.budget_ = budget_;
        if (ok_ && offset <= size_) {
            c.data_ = data_ + offset;
            c.size_ = size_ - offset;
            c.ok_ = true;
        }
        return c;
    }
    // A cursor over [offset, offset + length); failed when that leaves the data.
    SfntCursor at(uint64_t offset, uint64_t length) const
    {
        SfntCursor c;
        c.budget_ = budget_;
        if (ok_ && offset <= size_ && length <= size_ - offset) {
            c.data_ = data_ + offset;
            c.size_ = length;
            c.ok_ = true;
        }
        return c;
    }

private:
    const uint8_t* data_ = nullptr;
    uint64_t size_ = 0;
    uint64_t pos_ = 0;
    bool ok_ = false;
    SfntReadBudget* budget_ = nullptr;
};
