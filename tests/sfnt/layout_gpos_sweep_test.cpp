// Every installed font with a 'GPOS' table: its record must be written (the
// way the table node saves it: mode 0, then mode 1 on 7023) and decode back
// to the same content, lookup by lookup; writing the decoded record again
// must give the same bytes. Run apart from the other writer tests, since it
// walks every font fontconfig knows.
#include "sfnt/sfnt_layout.h"

#include "layout_describe.h"
#include "layout_testutil.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

using namespace layouttest;

namespace {

std::vector<std::string> installedFontFiles()
{
    std::vector<std::string> files;
    FILE* p = popen("fc-list : file 2>/dev/null", "r");
    if (!p)
        return files;
    char line[4096];
    while (std::fgets(line, sizeof line, p)) {
        std::string s(line);
        size_t colon = s.rfind(':');
        if (colon != std::string::npos)
            s.resize(colon);
        files.push_back(s);
    }
    pclose(p);
    std::sort(files.begin(), files.end());
    files.erase(std::unique(files.begin(), files.end()), files.end());
    return files;
}

// Lines of one lookup of a description (every line names its lookup).
std::vector<std::string> linesOfLookup(const std::vector<std::string>& all, int lookup)
{
    std::vector<std::string> out;
    std::string prefix = "lookup " + std::to_string(lookup) + " ";
    for (const std::string& l : all)
        if (l.compare(0, prefix.size(), prefix) == 0)
            out.push_back(l);
    return out;
}

} // namespace

TEST(LayoutGposSweep, EveryInstalledGposRoundTrips)
{
    std::vector<std::string> files = installedFontFiles();
    std::set<std::string> families;
    std::set<size_t> seen;
    int fonts = 0, written = 0, extensionMode = 0;
    uint64_t originalBytes = 0, writtenBytes = 0;
    for (const std::string& file : files) {
        std::vector<uint8_t> data = vorna::test::readFile(file);
        for (uint32_t offset : fontOffsets(data)) {
            std::vector<uint8_t> gpos = tableOf(data, offset, "GPOS");
            if (gpos.empty())
                continue;
            ++fonts;
            // A table met before (the same face in another file, collection
            // members sharing it) is not written again.
            if (!seen.insert(std::hash<std::string>()(std::string(gpos.begin(), gpos.end()))).second)
                continue;
            std::string name = file.substr(file.rfind('/') + 1);
            families.insert(name.substr(0, name.find_first_of("-.")));
            SCOPED_TRACE(file + " at " + std::to_string(offset));
            LayoutPtr original;
            original.p = readGpos(gpos);
            ASSERT_NE(original.p, nullptr);
            std::vector<std::string> before = describe(original.p);

            Block out;
            int mode = -1;
            SfntResult r = writeGpos(original.p, out, &mode);
            EXPECT_EQ(r, 0);
            if (r != 0)
                continue;
            extensionMode += mode == 1;
            LayoutPtr again;
            again.p = readGpos(std::vector<uint8_t>(out.data, out.data + out.length));
            ASSERT_NE(again.p, nullptr);
            std::vector<std::string> after = describe(again.p);
            ASSERT_EQ(original.p->LookupList.LookupCount, again.p->LookupList.LookupCount);
            for (int i = 0; i < original.p->LookupList.LookupCount; ++i)
                EXPECT_EQ(linesOfLookup(before, i), linesOfLookup(after, i)) << "lookup " << i;
            before.erase(std::remove_if(before.begin(), before.end(),
                                        [](const std::string& s) { return s.compare(0, 7, "lookup ") == 0; }),
                         before.end());
            after.erase(std::remove_if(after.begin(), after.end(),
                                       [](const std::string& s) { return s.compare(0, 7, "lookup ") == 0; }),
                        after.end());
            EXPECT_EQ(before, after) << "scripts and features";

            Block second;
            ASSERT_EQ(writeGpos(again.p, second), 0);
            EXPECT_TRUE(second.length == out.length && memcmp(second.data, out.data, out.length) == 0)
                << "writing the decoded record gives other bytes";
            originalBytes += gpos.size();
            writtenBytes += out.length;
            ++written;
        }
    }
    std::printf("GPOS tables: %d in installed fonts, %d distinct written (%d with extension lookups), "
                "%llu bytes read, %llu written\n",
                fonts, written, extensionMode, static_cast<unsigned long long>(originalBytes),
                static_cast<unsigned long long>(writtenBytes));
    // The fonts of the test packages must have been among them.
    for (const char* family : {"DejaVuSans", "LiberationSans", "NotoSans", "NotoSansCJK"})
        EXPECT_TRUE(families.count(family)) << family;
}
