// Fixtures of the extended-table listing tests: a font record held in memory
// (tables given as bytes) and a private dump file read back as text.
#pragma once

#include "dump_test_text.h"
#include "dumper/dump_frame.h"
#include "support/SfntBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// An inline namespace of its own: the listing tests, linked into the same
// program, have a different MemFont in vorna::test.
namespace vorna::test::inline aat_fixture {

// A font record over tables in memory; each table is its own exact-size block
// so that the sanitizer catches any read past a table.
class MemFont {
public:
    MemFont& add(const char* tag, const std::vector<uint8_t>& bytes)
    {
        blocks_.push_back(std::make_unique<std::vector<uint8_t>>(bytes));
        SfntTableEntry e{};
        e.data = blocks_.back()->empty() ? nullptr : blocks_.back()->data();
        e.tag = (uint32_t(uint8_t(tag[0])) << 24) | (uint32_t(uint8_t(tag[1])) << 16)
              | (uint32_t(uint8_t(tag[2])) << 8) | uint8_t(tag[3]);
        e.offset = 256;
        e.length = static_cast<uint32_t>(bytes.size());
        entries_.push_back(e);
        std::sort(entries_.begin(), entries_.end(),
                  [](const SfntTableEntry& a, const SfntTableEntry& b) { return a.tag < b.tag; });
        return *this;
    }
    SfntFont* font()
    {
        dir_ = SfntDirectory{};
        dir_.entries = entries_.empty() ? nullptr : entries_.data();
        dir_.numTables = static_cast<uint16_t>(entries_.size());
        dir_.version = 0x00010000;
        font_ = SfntFont{};
        font_.path = path_;
        font_.directory = &dir_;
        return &font_;
    }

private:
    std::vector<std::unique_ptr<std::vector<uint8_t>>> blocks_;
    std::vector<SfntTableEntry> entries_;
    SfntDirectory dir_{};
    SfntFont font_{};
    char path_[16] = "/fonts/mem.ttf";
};

// A dump file of its own in the test's temporary directory.
class DumpPath {
public:
    DumpPath()
    {
        static int serial = 0;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = ::testing::TempDir() + "dumpc_" + (info ? info->name() : "x") + "_" + std::to_string(++serial)
              + ".txt";
        std::remove(path_.c_str());
    }
    ~DumpPath() { std::remove(path_.c_str()); }
    const char* c_str() const { return path_.c_str(); }
    std::string text() const { return readText(path_); }
    bool exists() const
    {
        std::ifstream in(path_);
        return in.good();
    }

private:
    std::string path_;
};

inline bool endsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The banner and offset/length lines of a 40-star listing.
inline std::string banner(const char* title, uint32_t offset, uint32_t length)
{
    const std::string stars = "   " + std::string(37, '*');
    char buf[64];
    std::string s = stars + "***\n" + title + "\n" + stars + "***\n\n";
    std::snprintf(buf, sizeof buf, "   Offset: %8d\n   Length: %8d\n\n", static_cast<int>(offset),
                  static_cast<int>(length));
    return s + buf;
}

} // namespace vorna::test::inline aat_fixture

namespace vorna::test {

struct NameRecordSpec {
    uint16_t platform, encoding, language, nameId;
    std::vector<uint8_t> bytes;
};

// A format 0 'name' table holding the records in the order given.
inline std::vector<uint8_t> nameTable(const std::vector<NameRecordSpec>& records)
{
    Bytes b;
    b.u16(0).u16(static_cast<uint16_t>(records.size())).u16(static_cast<uint16_t>(6 + 12 * records.size()));
    uint16_t offset = 0;
    for (const auto& r : records) {
        b.u16(r.platform).u16(r.encoding).u16(r.language).u16(r.nameId);
        b.u16(static_cast<uint16_t>(r.bytes.size())).u16(offset);
        offset = static_cast<uint16_t>(offset + r.bytes.size());
    }
    for (const auto& r : records)
        b.raw(r.bytes);
    return b;
}

inline std::vector<uint8_t> macText(const char* s) { return std::vector<uint8_t>(s, s + std::strlen(s)); }

inline std::vector<uint8_t> utf16Text(const char16_t* s)
{
    Bytes b;
    for (; *s; ++s)
        b.u16(*s);
    return b;
}

// A 'cmap' with one (3,1) format 4 subtable mapping U+0041 to glyph 3.
inline std::vector<uint8_t> cmapAToGlyph3()
{
    Bytes b;
    b.u16(0).u16(1).u16(3).u16(1).u32(12);
    b.u16(4).u16(32).u16(0).u16(4).u16(4).u16(1).u16(0);
    b.u16(0x41).u16(0xFFFF).u16(0).u16(0x41).u16(0xFFFF);
    b.s16(3 - 0x41).s16(1).u16(0).u16(0);
    return b;
}

} // namespace vorna::test
