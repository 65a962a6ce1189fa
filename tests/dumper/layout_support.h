// Helpers of the layout listing tests: a font record held in memory, dump
// files in a private folder and the capture of what a listing writes on a
// stream.
#pragma once

#include "dumper/dump_glyphnames.h"
#include "sfnt/sfnt_font.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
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

// A fresh dump path in a private folder of the test.
inline std::string dumpPath(const std::string& name)
{
    static std::string folder;
    if (folder.empty()) {
        std::string pattern = testing::TempDir() + "layoutXXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        char* made = mkdtemp(buffer.data());
        folder = made ? made : testing::TempDir();
    }
    std::string path = folder + "/" + name;
    std::remove(path.c_str());
    return path;
}

inline std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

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

// Lines joined with "\n", each ended by one.
inline std::string lines(std::initializer_list<std::string> list)
{
    std::string text;
    for (const auto& line : list)
        text += line + "\n";
    return text;
}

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

} // namespace layouttest
