// Helpers of the layout listing tests: a font record held in memory, dump
// files in a private folder and the capture of what a listing writes on a
// stream.
#pragma once

#include "dump_test_text.h"
#include "dumper/dump_glyphnames.h"
#include "sfnt/sfnt_font.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace layouttest {

// A font record over tables given as bytes, sorted by tag as the codec keeps
// them; nothing is read from a file.
class MemFont {
public:
    MemFont& add(const char* tag, const std::vector<uint8_t>& bytes, uint32_t offset = 0x100)
    {
        uint32_t t = SFNT_TAG(tag[0], tag[1], tag[2], tag[3]);
        std::vector<uint8_t> padded = bytes;
        padded.resize((bytes.size() + 3) & ~size_t(3));
        tables_[t] = {padded, static_cast<uint32_t>(bytes.size()), offset};
        return *this;
    }
    SfntFont* font()
    {
        entries_.clear();
        for (auto& [tag, table] : tables_)
            entries_.push_back({table.bytes.data(), tag, 0, table.offset, table.length});
        directory_ = {};
        directory_.entries = entries_.empty() ? nullptr : entries_.data();
        directory_.version = 0x00010000;
        directory_.numTables = static_cast<uint16_t>(entries_.size());
        font_ = {};
        font_.path = path_;
        font_.directory = &directory_;
        return &font_;
    }

private:
    struct Table {
        std::vector<uint8_t> bytes;
        uint32_t length;
        uint32_t offset;
    };
    std::map<uint32_t, Table> tables_;
    std::vector<SfntTableEntry> entries_;
    SfntDirectory directory_{};
    SfntFont font_{};
    char path_[16] = "mem.otf";
};

// A private folder for the dump files of one test program, removed with
// what it holds when the program ends.
class DumpFolder {
public:
    DumpFolder()
    {
        std::string pattern = testing::TempDir() + "layoutXXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (char* made = mkdtemp(buffer.data()))
            path_ = made;
    }
    ~DumpFolder()
    {
        std::error_code ignored;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ignored);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// A fresh dump path in the private folder.
inline std::string dumpPath(const std::string& name)
{
    static DumpFolder folder;
    std::string path = folder.path() + "/" + name;
    std::remove(path.c_str());
    return path;
}

using vorna::test::readText;

// What a listing routine writes on its stream.
inline std::string capture(const std::function<void(FILE*)>& write)
{
    FILE* fp = std::tmpfile();
    if (!fp)
        return "<no temporary file>";
    write(fp);
    std::fflush(fp);
    std::rewind(fp);
    std::string text;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, fp)) > 0)
        text.append(buffer, n);
    std::fclose(fp);
    return text;
}

using vorna::test::lines;

inline std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> result;
    std::string line;
    std::istringstream in(text);
    while (std::getline(in, line))
        result.push_back(line);
    return result;
}

// Fills the glyph-name table for a test and frees it afterwards.
class GlyphNames {
public:
    explicit GlyphNames(std::map<int, std::string> names = {}) : names_(std::move(names))
    {
        fillDumpGlyphNamesFrom(
            [](void* context, int32_t glyph, char* buffer, size_t capacity) {
                auto* names = static_cast<std::map<int, std::string>*>(context);
                auto it = names->find(glyph);
                if (it == names->end())
                    return false;
                std::snprintf(buffer, capacity, "%s", it->second.c_str());
                return true;
            },
            &names_);
    }
    ~GlyphNames() { freeDumpGlyphNames(); }

private:
    std::map<int, std::string> names_;
};

// A table built from pieces that point at each other with 16-bit (or 32-bit)
// offsets. Pieces are laid out depth first from the root, each once, and
// every offset is resolved from the start of the piece that holds it (or of
// the base piece named).
class Piece : public std::enable_shared_from_this<Piece> {
public:
    using Ptr = std::shared_ptr<Piece>;
    static Ptr make() { return std::make_shared<Piece>(); }

    Piece& u16(uint32_t v) { bytes_.push_back(uint8_t(v >> 8)); bytes_.push_back(uint8_t(v)); return *this; }
    Piece& s16(int32_t v) { return u16(static_cast<uint16_t>(v)); }
    Piece& u32(uint32_t v) { u16(v >> 16); return u16(v & 0xFFFF); }
    Piece& tag(const char* t) { for (int i = 0; i < 4; ++i) bytes_.push_back(uint8_t(t[i])); return *this; }
    Piece& u16s(std::initializer_list<uint32_t> values) { for (uint32_t v : values) u16(v); return *this; }
    // A 16-bit offset to target (0 when target is null), from base or this.
    Piece& off(const Ptr& target, const Ptr& base = nullptr) { return ref(target, base, false); }
    Piece& off32(const Ptr& target, const Ptr& base = nullptr) { return ref(target, base, true); }

    std::vector<uint8_t> build()
    {
        std::vector<uint8_t> out;
        std::map<const Piece*, size_t> at;
        place(out, at);
        patch(out, at);
        return out;
    }

private:
    struct Ref {
        size_t at;
        Ptr target;
        std::weak_ptr<Piece> base;
        bool wide;
    };
    Piece& ref(const Ptr& target, const Ptr& base, bool wide)
    {
        refs_.push_back({bytes_.size(), target, base, wide});
        return wide ? u32(0) : u16(0);
    }
    void place(std::vector<uint8_t>& out, std::map<const Piece*, size_t>& at)
    {
        if (at.count(this))
            return;
        at[this] = out.size();
        out.insert(out.end(), bytes_.begin(), bytes_.end());
        for (auto& r : refs_)
            if (r.target)
                r.target->place(out, at);
    }
    void patch(std::vector<uint8_t>& out, std::map<const Piece*, size_t>& at)
    {
        for (auto& r : refs_) {
            if (!r.target)
                continue;
            auto base = r.base.lock();
            size_t from = at[base ? base.get() : this];
            size_t value = at[r.target.get()] - from;
            size_t pos = at[this] + r.at;
            if (r.wide) {
                out[pos] = uint8_t(value >> 24);
                out[pos + 1] = uint8_t(value >> 16);
                out[pos + 2] = uint8_t(value >> 8);
                out[pos + 3] = uint8_t(value);
            } else {
                out[pos] = uint8_t(value >> 8);
                out[pos + 1] = uint8_t(value);
            }
            r.target->patch(out, at);
        }
    }

    std::vector<uint8_t> bytes_;
    std::vector<Ref> refs_;
};
using PieceP = Piece::Ptr;
inline PieceP piece() { return Piece::make(); }

inline PieceP coverageFormat1(std::initializer_list<uint32_t> glyphs)
{
    auto p = piece();
    p->u16(1).u16(static_cast<uint32_t>(glyphs.size())).u16s(glyphs);
    return p;
}

// A layout table header ('GSUB' or 'GPOS') with its three lists.
inline std::vector<uint8_t> layoutTable(const PieceP& scripts, const PieceP& features, const PieceP& lookups)
{
    auto header = piece();
    header->u32(0x00010000).off(scripts).off(features).off(lookups);
    return header->build();
}

// A lookup list of lookups, each (type, flag, subtables).
struct LookupSpec {
    uint16_t type;
    uint16_t flag;
    std::vector<PieceP> subtables;
};
inline PieceP lookupList(const std::vector<LookupSpec>& lookups)
{
    auto list = piece();
    list->u16(static_cast<uint32_t>(lookups.size()));
    for (const auto& spec : lookups) {
        auto lookup = piece();
        lookup->u16(spec.type).u16(spec.flag).u16(static_cast<uint32_t>(spec.subtables.size()));
        for (const auto& sub : spec.subtables)
            lookup->off(sub);
        list->off(lookup);
    }
    return list;
}

inline PieceP emptyList()
{
    auto p = piece();
    p->u16(0);
    return p;
}

// The listing of a format-1 coverage of one glyph at an indent, with its
// closing blank line.
inline std::string coverageLines(int glyph, int indent)
{
    std::string pad(indent, ' ');
    std::string g = std::to_string(glyph);
    return lines({pad + "dumpCoverageTable: List of the Coverage Table",
                  pad + "--------------------------------------------", pad + "Format of this Coverage Table: 1",
                  pad + "    Number of Glyphs in the Glyph array: 1",
                  pad + "        Glyph ID # 0: " + g + " <GID" + g + ">", pad + "(End of dump of the Coverage Table)",
                  ""});
}

inline bool contains(const std::string& text, const std::string& block)
{
    return text.find(block) != std::string::npos;
}

// The listing of the only lookup of a 'GSUB' lookup list: what follows the
// lookup's offset line and two blank lines, without the closing blank line of
// the table listing.
inline std::string onlyGsubLookup(const std::string& text)
{
    size_t at = text.find("Offset to Lookup Table # 0: ");
    if (at == std::string::npos)
        return "<no lookup>";
    at = text.find('\n', at) + 3;
    return text.substr(at, text.size() - 1 - at);
}

} // namespace layouttest
