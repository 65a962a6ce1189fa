/*
 * Loads glyph names into one string pool and two arrays of entries, one sorted by name and one by
 * GID, which the find functions search. NameToGidRead replaces the whole table and sorts both
 * arrays before it returns; without a successful read, lookups give their not-found values. The
 * table has no lock, and a name found in it points into the pool, so it holds only until the next
 * init, read or free.
 */
#include "featuretools/nameToGid.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr uint16_t kNoGid = 0xFFFF;
const char* const kNoName = "name2gid_noname";
// The file is read in pieces of this size: a longer line is read as more lines.
constexpr int kLineBuffer = 256;

// An offset stays valid when the growing pool moves its memory, where a pointer would dangle.
struct Entry {
    uint32_t name; // offset into the pool
    uint16_t gid;
};

struct Table {
    std::string pool; // every name with its terminator, back to back
    std::vector<Entry> byName;
    std::vector<Entry> byGid;
    const char* name(const Entry& e) const { return pool.c_str() + e.name; }
};

Table& table()
{
    static Table t;
    return t;
}

} // namespace

int NameToGidInit()
{
    Table& t = table();
    t.pool.clear();
    t.byName.clear();
    t.byGid.clear();
    return 0;
}

void NameToGidFree()
{
    Table& t = table();
    std::string().swap(t.pool);
    std::vector<Entry>().swap(t.byName);
    std::vector<Entry>().swap(t.byGid);
}

int NameToGidRead(const char* path)
{
    NameToGidFree();
    FILE* file = path ? std::fopen(path, "r") : nullptr;
    if (!file)
        return 1;
    Table& t = table();
    char line[kLineBuffer];
    char name[kLineBuffer];
    while (std::fgets(line, sizeof line, file)) {
        int gid = 0;
        // The line "36; A" gives GID 36 and name "A"; a line without both parts is skipped. The
        // name ends at the first white space, and the width 255 must stay one below kLineBuffer to
        // leave room for the terminator.
        if (std::sscanf(line, "%d; %255s", &gid, name) != 2)
            continue;
        t.byName.push_back(Entry{uint32_t(t.pool.size()), uint16_t(gid)});
        t.pool.append(name);
        t.pool.push_back('\0');
    }
    std::fclose(file);
    // NameToGidFindGid searches with this same strcmp order; the two must match.
    std::sort(t.byName.begin(), t.byName.end(),
              [&](const Entry& a, const Entry& b) { return std::strcmp(t.name(a), t.name(b)) < 0; });
    t.byGid = t.byName;
    std::sort(t.byGid.begin(), t.byGid.end(), [](const Entry& a, const Entry& b) { return a.gid < b.gid; });
    // Equal names are now neighbours. They are only reported: both entries stay, and a lookup
    // gives the first in sort order.
    for (size_t i = 1; i < t.byName.size(); ++i)
        if (std::strcmp(t.name(t.byName[i - 1]), t.name(t.byName[i])) == 0)
            std::fprintf(stderr, "[NOTE] GIDs %d and %d share the same name \"%s\"\n", int(t.byName[i - 1].gid),
                         int(t.byName[i].gid), t.name(t.byName[i]));
    for (size_t i = 1; i < t.byGid.size(); ++i)
        if (t.byGid[i - 1].gid == t.byGid[i].gid)
            std::fprintf(stderr, "[NOTE] Glyphs \"%s\" and \"%s\" share the same GID %d\n", t.name(t.byGid[i - 1]),
                         t.name(t.byGid[i]), int(t.byGid[i].gid));
    return 0;
}

uint16_t NameToGidFindGid(const char* name)
{
    const Table& t = table();
    if (!name)
        return kNoGid;
    auto it = std::lower_bound(t.byName.begin(), t.byName.end(), name,
                               [&](const Entry& e, const char* n) { return std::strcmp(t.name(e), n) < 0; });
    return it != t.byName.end() && std::strcmp(t.name(*it), name) == 0 ? it->gid : kNoGid;
}

const char* NameToGidFindName(uint16_t gid)
{
    const Table& t = table();
    auto it = std::lower_bound(t.byGid.begin(), t.byGid.end(), gid,
                               [](const Entry& e, uint16_t g) { return e.gid < g; });
    return it != t.byGid.end() && it->gid == gid ? t.name(*it) : kNoName;
}

uint32_t NameToGidGlyphCount()
{
    // byGid ascends, so the first usable entry from the end has the highest GID: 0, 3 and 0xFFFF
    // give 4.
    const Table& t = table();
    // GID 0xFFFF stands for "none" and makes no glyph.
    for (auto it = t.byGid.rbegin(); it != t.byGid.rend(); ++it)
        if (it->gid != kNoGid)
            return uint32_t(it->gid) + 1;
    return 0;
}
