// A tiny sfnt builder for test fixtures: tables are added as raw bytes and the
// builder lays out a file with a valid table directory.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace vorna::test {

// Big-endian byte writer for building table contents.
class Bytes {
public:
    Bytes() = default;
    Bytes(std::initializer_list<uint8_t> init) : data_(init) {}

    Bytes& u8(uint32_t v);
    Bytes& u16(uint32_t v);
    Bytes& s16(int32_t v) { return u16(static_cast<uint16_t>(v)); }
    Bytes& u24(uint32_t v);
    Bytes& u32(uint32_t v);
    Bytes& tag(const char* t);                 // four characters, blank padded
    Bytes& raw(const std::vector<uint8_t>& b);
    Bytes& zeros(size_t n);
    Bytes& pad4();                              // zero bytes up to a multiple of 4

    // Overwrite a 16/32-bit value at an earlier position (offset patching).
    void putU16(size_t at, uint32_t v);
    void putU32(size_t at, uint32_t v);

    size_t size() const { return data_.size(); }
    const std::vector<uint8_t>& data() const { return data_; }
    operator const std::vector<uint8_t>&() const { return data_; }

private:
    std::vector<uint8_t> data_;
};

struct SfntTable {
    std::string tag;
    std::vector<uint8_t> data;
};

class SfntBuilder {
public:
    explicit SfntBuilder(uint32_t version = 0x00010000) : version_(version) {}

    // Tables are written in the order they are added unless sortTags is set.
    SfntBuilder& add(const std::string& tag, const std::vector<uint8_t>& data);
    SfntBuilder& sortTags(bool sort) { sort_ = sort; return *this; }

    // The whole file: offset table, table records (with real checksums) and
    // the tables, each padded to 4 bytes.
    std::vector<uint8_t> build() const;

    // Minimal valid 'head' (54 bytes), 'hhea' (36), 'maxp' (6 or 32).
    static std::vector<uint8_t> minimalHead(uint16_t unitsPerEm = 1000, int16_t indexToLocFormat = 0);
    static std::vector<uint8_t> minimalHhea(uint16_t numberOfHMetrics = 1);
    static std::vector<uint8_t> minimalMaxp(uint16_t numGlyphs = 1, bool version1 = false);

    // A font with just head, hhea and maxp.
    static SfntBuilder minimalFont(uint16_t numGlyphs = 1);

private:
    uint32_t version_;
    bool sort_ = false;
    std::vector<SfntTable> tables_;
};

// Build a collection ('ttcf' version 1) from complete sfnt files; tables that
// are byte-identical between fonts are stored once when share is set.
std::vector<uint8_t> buildCollection(const std::vector<SfntBuilder>& fonts, bool share = true);

uint32_t checksum(const std::vector<uint8_t>& data);

// Write bytes to a file; returns false on failure.
bool writeFile(const std::string& path, const std::vector<uint8_t>& data);
std::vector<uint8_t> readFile(const std::string& path);

} // namespace vorna::test
