// Helpers of the font file tests: opening a font file node, reading a saved
// file back with the codec, and small broken fonts.
#pragma once

#include "fontfile/QZEBffOTF.h"
#include "fontfile/QZEBffOTFFactory.h"
#include "sfnt/sfnt_font.h"
#include "sfnt/sfnt_ttc.h"
#include "support/SfntBuilder.h"
#include "support/TestFonts.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fontfile_test {

inline QString fontOrFail(const std::string& name)
{
    const std::string path = vorna::test::fontPath(name);
    EXPECT_FALSE(path.empty()) << name << " is not installed";
    return QString::fromStdString(path);
}

inline std::unique_ptr<QZEBffOTF> open(const QString& path)
{
    return std::unique_ptr<QZEBffOTF>(static_cast<QZEBffOTF*>(createFontFileNode(path)));
}

inline void writeFile(const QString& path, const std::vector<uint8_t>& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
}

// Tag -> table bytes of one font record.
inline std::map<uint32_t, QByteArray> tablesOf(const SfntFont* font)
{
    std::map<uint32_t, QByteArray> tables;
    if (!font || !font->directory)
        return tables;
    for (uint16_t i = 0; i < font->directory->numTables; ++i) {
        const SfntTableEntry& e = font->directory->entries[i];
        tables[e.tag] = QByteArray(reinterpret_cast<const char*>(e.data), qsizetype(e.length));
    }
    return tables;
}

// Tags whose bytes differ between two fonts (or are missing in one). The
// writer recomputes head.checkSumAdjustment for the file it writes, so
// those four bytes are not compared.
inline std::vector<std::string> differingTables(const SfntFont* a, const SfntFont* b)
{
    auto ta = tablesOf(a);
    auto tb = tablesOf(b);
    std::vector<std::string> differ;
    for (auto* t : {&ta, &tb}) {
        auto head = t->find(0x68656164);
        if (head != t->end() && head->second.size() >= 12)
            head->second.replace(8, 4, QByteArray(4, 0));
    }
    for (const auto& [tag, bytes] : ta) {
        char name[5] = {char(tag >> 24), char(tag >> 16), char(tag >> 8), char(tag), 0};
        if (!tb.count(tag) || tb[tag] != bytes)
            differ.push_back(name);
    }
    for (const auto& [tag, bytes] : tb)
        if (!ta.count(tag))
            differ.push_back("new table");
    return differ;
}

// Tag -> file offset of one font record as read.
inline std::map<uint32_t, uint32_t> offsetsOf(const SfntFont* font)
{
    std::map<uint32_t, uint32_t> offsets;
    for (uint16_t i = 0; font && font->directory && i < font->directory->numTables; ++i)
        offsets[font->directory->entries[i].tag] = font->directory->entries[i].offset;
    return offsets;
}

struct CollectionHolder {
    TTCFile* ttc = nullptr;
    ~CollectionHolder()
    {
        TTCFreeTables(ttc);
        TTCFree(&ttc);
    }
};

struct FontHolder {
    SfntFont* font = nullptr;
    ~FontHolder() { SfntFree(&font); }
};

// The smallest font the codec reads: head, hhea, maxp and extra tables.
inline std::vector<uint8_t> minimalFont(const std::vector<vorna::test::SfntTable>& extra = {},
                                        uint16_t numGlyphs = 1)
{
    vorna::test::SfntBuilder b;
    b.add("head", vorna::test::SfntBuilder::minimalHead());
    b.add("hhea", vorna::test::SfntBuilder::minimalHhea());
    b.add("maxp", vorna::test::SfntBuilder::minimalMaxp(numGlyphs));
    for (const auto& t : extra)
        b.add(t.tag, t.data);
    return b.sortTags(true).build();
}

} // namespace fontfile_test
