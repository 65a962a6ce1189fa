// Real fonts of the test set, read once per test program, with their table
// blocks looked up by tag. Collections contribute every font they hold.
#pragma once

#include "sfnt/sfnt_font.h"
#include "sfnt/sfnt_ttc.h"
#include "support/TestFonts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace vorna::test {

struct TestFont {
    std::string name;
    SfntFont* font;
};

struct TableBytes {
    const uint8_t* data = nullptr;
    uint32_t length = 0;
    explicit operator bool() const { return data != nullptr; }
};

// Owns what it read; released at exit so that leak checks stay quiet.
struct TestFontSet {
    std::vector<TestFont> fonts;
    std::vector<SfntFont*> singles;
    std::vector<TTCFile*> collections;
    TestFontSet()
    {
        for (const std::string& path : testFontSet()) {
            if (path.empty())
                continue;
            if (path.size() > 4 && path.substr(path.size() - 4) == ".ttc") {
                TTCFile* ttc = nullptr;
                if (TTCRead(&ttc, path.c_str()) != SFNT_OK || !ttc) {
                    TTCFree(&ttc);
                    continue;
                }
                collections.push_back(ttc);
                for (uint32_t i = 0; i < ttc->header->numFonts; ++i)
                    fonts.push_back({path + "#" + std::to_string(i), ttc->header->fonts[i]});
            } else {
                SfntFont* font = nullptr;
                if (SfntRead(&font, path.c_str()) == SFNT_OK) {
                    singles.push_back(font);
                    fonts.push_back({path, font});
                } else {
                    SfntFree(&font);
                }
            }
        }
    }
    ~TestFontSet()
    {
        for (SfntFont*& font : singles)
            SfntFree(&font);
        for (TTCFile*& ttc : collections) {
            TTCFreeTables(ttc);  // shared blocks once
            TTCFree(&ttc);
        }
    }
};

inline const std::vector<TestFont>& testFonts()
{
    static TestFontSet set;
    return set.fonts;
}

inline TableBytes findTable(const SfntFont* font, const char* tag)
{
    SfntTableEntry* entry = nullptr;
    if (!font || !font->directory)
        return {};
    // Collections and fonts may list tables unsorted: scan them all.
    for (uint32_t i = 0; i < font->directory->numTables; ++i) {
        entry = &font->directory->entries[i];
        if (entry->tag == SfntStringToTag(tag))
            return {entry->data, entry->length};
    }
    return {};
}

// The encoder's block, owned here.
struct Block {
    uint8_t* data = nullptr;
    uint32_t length = 0;
    ~Block() { std::free(data); }
    std::vector<uint8_t> bytes() const { return data ? std::vector<uint8_t>(data, data + length) : std::vector<uint8_t>(); }
};

inline std::vector<uint8_t> bytesOf(TableBytes t) { return std::vector<uint8_t>(t.data, t.data + t.length); }

} // namespace vorna::test
