// Helpers of the dumper tests: an in-memory font record built from table
// blocks, a private dump directory, and reading the dump back.
#pragma once

#include "dump_test_text.h"
#include "dumper/dump_frame.h"
#include "sfnt/sfnt_font.h"
#include "sfnt/sfnt_ttc.h"
#include "support/SfntBuilder.h"
#include "support/TestFonts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace vorna::test {

// A font record over table blocks held by the fixture, sorted by tag as the
// directory is. Each block is padded to 4 bytes like the reader's blocks.
class MemFont {
public:
    explicit MemFont(std::string path = "/fonts/test.ttf", uint32_t version = 0x00010000)
        : path_(std::move(path))
    {
        dir_.version = version;
        font_.path = path_.data();
        font_.directory = &dir_;
    }
    MemFont(const MemFont&) = delete;

    MemFont& add(const char* tag, const std::vector<uint8_t>& bytes)
    {
        uint32_t t = SfntStringToTag(tag);
        tables_.push_back({t, bytes});
        std::sort(tables_.begin(), tables_.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        rebuild();
        return *this;
    }

    SfntFont* font() { return &font_; }
    SfntDirectory& directory() { return dir_; }

private:
    void rebuild()
    {
        blocks_.clear();
        entries_.clear();
        uint32_t offset = 12 + 16 * static_cast<uint32_t>(tables_.size());
        for (auto& [tag, bytes] : tables_) {
            std::vector<uint8_t> block(bytes);
            block.resize((bytes.size() + 3) & ~size_t(3), 0);
            blocks_.push_back(std::move(block));
            SfntTableEntry e{};
            e.tag = tag;
            e.length = static_cast<uint32_t>(bytes.size());
            e.offset = offset;
            e.checkSum = SfntCalcTableChecksum(blocks_.back().data(), e.length);
            offset += static_cast<uint32_t>(blocks_.back().size());
            entries_.push_back(e);
        }
        for (size_t i = 0; i < entries_.size(); ++i)
            entries_[i].data = blocks_[i].empty() ? nullptr : blocks_[i].data();
        dir_.entries = entries_.empty() ? nullptr : entries_.data();
        dir_.numTables = static_cast<uint16_t>(entries_.size());
    }

    std::string path_;
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> tables_;
    std::vector<std::vector<uint8_t>> blocks_;
    std::vector<SfntTableEntry> entries_;
    SfntDirectory dir_{};
    SfntFont font_{};
};

// A private directory removed with the fixture.
class DumpDir {
public:
    DumpDir()
    {
        std::string templ = (std::filesystem::temp_directory_path() / "vorna-dump-XXXXXX").string();
        char* made = mkdtemp(templ.data());
        dir_ = made ? made : "";
    }
    ~DumpDir()
    {
        std::error_code ec;
        if (!dir_.empty())
            std::filesystem::remove_all(dir_, ec);
    }
    std::string path(const std::string& name = "dump.txt") const { return dir_ + "/" + name; }

private:
    std::string dir_;
};

// Lines of a text, without their "\n".
inline std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::string current;
    for (char c : text) {
        if (c == '\n') {
            lines.push_back(current);
            current.clear();
        } else {
            current.push_back(c);
        }
    }
    if (!current.empty())
        lines.push_back(current);
    return lines;
}

// Runs a listing of the font into a private dump file, expects its result
// code and gives the text it wrote.
inline std::string run(DumpResult (*listing)(SfntFont*, const char*), MemFont& font, DumpResult expected)
{
    DumpDir dir;
    const std::string path = dir.path();
    EXPECT_EQ(listing(font.font(), path.c_str()), expected);
    return readText(path);
}

// A 'cmap' table of the given subtables with their (platform, encoding).
inline std::vector<uint8_t> cmapTable(const std::vector<std::tuple<int, int, std::vector<uint8_t>>>& subs)
{
    Bytes b;
    b.u16(0).u16(static_cast<uint32_t>(subs.size()));
    uint32_t offset = 4 + 8 * static_cast<uint32_t>(subs.size());
    for (auto& [p, e, data] : subs) {
        b.u16(p).u16(e).u32(offset);
        offset += static_cast<uint32_t>(data.size());
    }
    for (auto& s : subs) b.raw(std::get<2>(s));
    return b.data();
}

// A format 0 'cmap' subtable mapping the (code, glyph) pairs; other codes
// map to glyph 0.
inline std::vector<uint8_t> format0(std::initializer_list<std::pair<int, int>> map)
{
    Bytes b;
    b.u16(0).u16(262).u16(0);
    std::vector<uint8_t> ids(256, 0);
    for (auto [c, g] : map) ids[c] = static_cast<uint8_t>(g);
    b.raw(ids);
    return b.data();
}

// The banner, title, banner, blank, offset, length and blank lines of a
// table listing.
inline std::string frameText(const std::string& title, uint32_t offset, uint32_t length)
{
    size_t indent = title.find_first_not_of(' ');
    std::string stars = std::string(indent, ' ') + std::string(title.size() - indent, '*');
    char buf[128];
    std::string s = stars + "\n" + title + "\n" + stars + "\n\n";
    std::snprintf(buf, sizeof buf, "   Offset: %8d\n   Length: %8d\n\n", static_cast<int>(offset),
                  static_cast<int>(length));
    return s + buf;
}

// The real fonts of the test set as font records: DejaVu Sans, Liberation
// Sans, Noto Sans and the first font of the Noto CJK collection.
class RealFonts {
public:
    RealFonts()
    {
        for (const char* name : {"DejaVuSans.ttf", "LiberationSans-Regular.ttf", "NotoSans-Regular.ttf"}) {
            SfntFont* font = nullptr;
            const std::string path = fontPath(name);
            if (!path.empty() && SfntRead(&font, path.c_str()) == 0 && font)
                fonts_.emplace_back(name, font);
            else
                missing_.push_back(name);
        }
        const std::string cjk = fontPath("NotoSansCJK-Regular.ttc");
        if (!cjk.empty() && TTCRead(&ttc_, cjk.c_str()) == 0 && ttc_ && ttc_->header->numFonts > 0)
            fonts_.emplace_back("NotoSansCJK-Regular.ttc#0", ttc_->header->fonts[0]);
        else
            missing_.push_back("NotoSansCJK-Regular.ttc");
    }
    ~RealFonts()
    {
        for (auto& [name, font] : fonts_) {
            if (!ttc_ || font != ttc_->header->fonts[0])
                SfntFree(&font);
        }
        if (ttc_) {
            TTCFreeTables(ttc_);
            TTCFree(&ttc_);
        }
    }
    const std::vector<std::pair<std::string, SfntFont*>>& fonts() const { return fonts_; }
    const std::vector<std::string>& missing() const { return missing_; }

private:
    std::vector<std::pair<std::string, SfntFont*>> fonts_;
    std::vector<std::string> missing_;
    TTCFile* ttc_ = nullptr;
};

// Every line of a listing printable text without tabs or control bytes
// (tabs are allowed where a listing writes them).
inline bool wellFormed(const std::string& text, bool tabs = false)
{
    if (text.empty() || text.back() != '\n')
        return false;
    for (unsigned char c : text) {
        if (c == '\n' || (tabs && c == '\t'))
            continue;
        if (c < 0x20 || c >= 0x7F)
            return false;
    }
    return true;
}

} // namespace vorna::test
