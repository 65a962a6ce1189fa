// Holders for C++ code that owns a codec record: each releases its record
// with the codec's own free routine when it goes out of scope. The
// procedural interface keeps its names and ownership rules; a holder only
// calls them. Decoders fill a holder through out():
//
//     SfntCmapRawHolder raw;
//     if (SfntCmapSplit(bytes, raw.out(), length) == SFNT_OK) use(raw->records);
#pragma once

#include "sfnt/sfnt_codec.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <utility>

template <class T, void (*Free)(T**)>
class SfntRecord {
public:
    SfntRecord() = default;
    explicit SfntRecord(T* record) : record_(record) {}
    ~SfntRecord() { reset(); }
    SfntRecord(SfntRecord&& other) noexcept : record_(other.release()) {}
    SfntRecord& operator=(SfntRecord&& other) noexcept
    {
        if (this != &other)
            reset(other.release());
        return *this;
    }
    SfntRecord(const SfntRecord&) = delete;
    SfntRecord& operator=(const SfntRecord&) = delete;

    T* get() const { return record_; }
    T* operator->() const { return record_; }
    T& operator*() const { return *record_; }
    // For records that are arrays ('hmtx').
    T& operator[](size_t i) const { return record_[i]; }
    explicit operator bool() const { return record_ != nullptr; }

    // The address a decoder stores a new record at; a record held before is
    // released first.
    T** out()
    {
        reset();
        return &record_;
    }
    // Hands the record over to the caller.
    T* release() { return std::exchange(record_, nullptr); }
    void reset(T* record = nullptr)
    {
        if (record_)
            Free(&record_);
        record_ = record;
    }

private:
    T* record_ = nullptr;
};

// A block of bytes allocated with malloc (an encoder's output).
class SfntBlock {
public:
    SfntBlock() = default;
    ~SfntBlock() { std::free(data); }
    SfntBlock(const SfntBlock&) = delete;
    SfntBlock& operator=(const SfntBlock&) = delete;

    // Hands the block over to the caller.
    uint8_t* release() { return std::exchange(data, nullptr); }

    uint8_t* data = nullptr;
    uint32_t length = 0;
};

// A record of the codec table (sfnt_codec.h), released with its codec.
class SfntCodecRecord {
public:
    explicit SfntCodecRecord(const SfntCodec& codec) : codec_(codec) {}
    ~SfntCodecRecord() { codec_.free(&record_); }
    SfntCodecRecord(const SfntCodecRecord&) = delete;
    SfntCodecRecord& operator=(const SfntCodecRecord&) = delete;

    void* get() const { return record_; }
    explicit operator bool() const { return record_ != nullptr; }
    SfntResult decode(const uint8_t* bytes, uint32_t length, const SfntCodecContext* context)
    {
        codec_.free(&record_);
        return codec_.decode(bytes, length, &record_, context);
    }
    // 7022 when the codec does not encode.
    SfntResult encode(SfntBlock& block, const SfntCodecContext* context)
    {
        if (!codec_.encode)
            return SFNT_ERR_UNSUPPORTED;
        std::free(block.release());
        return codec_.encode(record_, &block.data, &block.length, context);
    }

private:
    const SfntCodec& codec_;
    void* record_ = nullptr;
};
