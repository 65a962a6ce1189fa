/*
 * Stores table objects linked by offsets, merges identical ones and lays them out as one block of
 * bytes. A Builder collects bytes and links and passes them to add, which returns the id that
 * parents use as their link target. The layout splits what the root reaches into spaces, lets
 * placeSpace order each of them, and checks every 16-bit offset. If one does not fit, it copies
 * shared targets and starts again, so it can add objects to the graph and redirect links. Bytes
 * are written only once all 16-bit offsets fit.
 */
#include "sfnt/sfnt_objectgraph.h"

#include <algorithm>
#include <cstddef>
#include <queue>
#include <unordered_map>

// Moves the bytes and links out, so a Builder is good for one object only.
uint32_t SfntObjectGraph::Builder::finish(bool share)
{
    return graph_.add(std::move(bytes_), std::move(links_), share);
}

// Picks candidates only; add compares the contents in full, so a collision cannot merge different
// objects. Links are mixed in sequence, which is why add sorts them before calling this.
uint64_t SfntObjectGraph::hashOf(const Object& o) const
{
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](uint64_t v) {
        h ^= v;
        h *= 1099511628211ull;
    };
    for (uint8_t b : o.bytes)
        mix(b);
    for (const Link& l : o.links) {
        mix(l.position);
        mix(uint64_t(l.width) | (uint64_t(l.group) << 8));
        mix(l.target);
    }
    return h;
}

uint32_t SfntObjectGraph::add(std::vector<uint8_t>&& bytes, std::vector<Link>&& links, bool share)
{
    Object o{std::move(bytes), std::move(links)};
    // Offset fields may be recorded out of order through offset16At. Sorting by position makes
    // equal objects hash and compare alike however they were built.
    std::sort(o.links.begin(), o.links.end(),
              [](const Link& a, const Link& b) { return a.position < b.position; });
    uint64_t h = hashOf(o);
    if (share) {
        auto range = index_.equal_range(h);
        for (auto it = range.first; it != range.second; ++it) {
            const Object& other = objects_[it->second];
            if (other.bytes != o.bytes || other.links.size() != o.links.size())
                continue;
            bool same = true;
            for (size_t i = 0; same && i < o.links.size(); ++i) {
                const Link& a = o.links[i];
                const Link& b = other.links[i];
                same = a.position == b.position && a.width == b.width && a.group == b.group && a.target == b.target;
            }
            if (same)
                return it->second;
        }
    }
    uint32_t id = static_cast<uint32_t>(objects_.size());
    objects_.push_back(std::move(o));
    // An object added with share off is not indexed, so later adds cannot be merged into it
    // either.
    if (share)
        index_.emplace(h, id);
    return id;
}

// Objects of a space are taken in the order of a depth-first walk from its
// root, but none before all its parents; objects below a group link come
// after all others, group by group, so that a sub-table's parts stay close to
// it and the small lists near the root stay close together.
bool SfntObjectGraph::placeSpace(uint32_t spaceRoot, std::vector<uint32_t>& order, std::vector<uint32_t>& groupOf,
                                 std::vector<uint32_t>& newSpaces)
{
    std::unordered_map<uint32_t, uint32_t> preorder;
    std::unordered_map<uint32_t, uint32_t> indegree;
    std::vector<uint32_t> members;
    struct Frame {
        uint32_t id;
        uint32_t group;
    };
    std::vector<Frame> stack{{spaceRoot, kNone}};
    while (!stack.empty()) {
        Frame f = stack.back();
        stack.pop_back();
        // An object with several parents can be on the stack more than once. The first visit fixes
        // its place and its group.
        if (preorder.count(f.id))
            continue;
        preorder[f.id] = static_cast<uint32_t>(members.size());
        members.push_back(f.id);
        groupOf[f.id] = f.group;
        const std::vector<Link>& links = objects_[f.id].links;
        // Targets of 32-bit links are handed back rather than walked, since they start spaces of
        // their own. The same target may be listed twice; layout drops repeats.
        for (const Link& l : links)
            if (l.width == 4)
                newSpaces.push_back(l.target);
        // Pushed in reverse so that the first link is popped, and therefore walked, first.
        for (size_t i = links.size(); i-- > 0;) {
            const Link& l = links[i];
            if (l.width == 4)
                continue;
            // Counts links, not distinct parents: two links from one holder add two, and the
            // placing loop below takes both off again.
            ++indegree[l.target];
            stack.push_back({l.target, l.group ? l.target : f.group});
        }
    }
    // Ready objects by (group's place, own place).
    auto key = [&](uint32_t id) {
        // The group's place fills the high half and the object's own place the low half. Objects
        // outside any group get 0 and sort first; an object at place 7 in a group whose target has
        // place 4 gets 5 in the high half and 7 in the low.
        uint64_t g = groupOf[id] == kNone ? 0 : uint64_t(preorder[groupOf[id]]) + 1;
        return (g << 32) | preorder[id];
    };
    typedef std::pair<uint64_t, uint32_t> Item;
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> ready;
    ready.push({key(spaceRoot), spaceRoot});
    order.clear();
    while (!ready.empty()) {
        uint32_t id = ready.top().second;
        ready.pop();
        order.push_back(id);
        for (const Link& l : objects_[id].links) {
            if (l.width == 4)
                continue;
            // An object becomes ready only when its last incoming link is used up, so it lands
            // behind all its parents and 16-bit offsets point forward.
            if (--indegree[l.target] == 0)
                ready.push({key(l.target), l.target});
        }
    }
    return order.size() == members.size(); // false only for a cycle
}

bool SfntObjectGraph::layout(uint32_t root, uint64_t capacity, std::vector<uint8_t>& out, Overflow* overflow)
{
    if (overflow)
        *overflow = Overflow{};
    // Each pass starts afresh, because copies change both order and positions. There are at most
    // 65 passes, and the last one no longer leads to another.
    const int kMaxRepairs = 64;
    for (int attempt = 0; attempt <= kMaxRepairs; ++attempt) {
        std::vector<uint32_t> spaceRoots{root};
        std::unordered_map<uint32_t, uint32_t> spaceOf{{root, 0}};
        std::vector<std::vector<uint32_t>> orders;
        std::vector<std::unordered_map<uint32_t, uint64_t>> where;
        std::vector<uint32_t> groupOf(objects_.size(), kNone);
        std::vector<std::vector<uint32_t>> groups;
        uint64_t pos = 0;
        // The list of roots grows while this loop runs, so spaces found inside later spaces are
        // placed too.
        for (size_t s = 0; s < spaceRoots.size(); ++s) {
            std::vector<uint32_t> order, found;
            if (!placeSpace(spaceRoots[s], order, groupOf, found))
                return false;
            for (uint32_t t : found)
                if (spaceOf.emplace(t, static_cast<uint32_t>(spaceRoots.size())).second)
                    spaceRoots.push_back(t);
            // Positions are kept per space, because an object reached from two spaces is written
            // in each of them.
            std::unordered_map<uint32_t, uint64_t> at;
            std::vector<uint32_t> g;
            for (uint32_t id : order) {
                at[id] = pos;
                pos += objects_[id].bytes.size();
                // Saved here because groupOf is shared by all spaces, and a later space may
                // overwrite the entry.
                g.push_back(groupOf[id]);
            }
            orders.push_back(std::move(order));
            where.push_back(std::move(at));
            groups.push_back(std::move(g));
        }

        // Offsets that do not fit, with the number of parents of each target
        // within its space.
        struct Bad {
            uint32_t space, holder, link, group;
        };
        std::vector<Bad> bad;
        std::vector<std::unordered_map<uint32_t, uint32_t>> parents(orders.size());
        for (size_t s = 0; s < orders.size(); ++s) {
            for (size_t k = 0; k < orders[s].size(); ++k) {
                uint32_t id = orders[s][k];
                const std::vector<Link>& links = objects_[id].links;
                for (uint32_t i = 0; i < links.size(); ++i) {
                    const Link& l = links[i];
                    if (l.width == 4)
                        continue;
                    ++parents[s][l.target];
                    uint64_t from = where[s][id];
                    uint64_t to = where[s][l.target];
                    // Offsets count from the start of the holder, not from the field. A holder at
                    // 100 reaches a target at 65635, a distance of 0xFFFF, but not one at 65636.
                    if (to < from || to - from > 0xFFFF)
                        bad.push_back({static_cast<uint32_t>(s), id, i, groups[s][k]});
                }
            }
        }
        if (bad.empty()) {
            if (pos > capacity)
                return false;
            out.assign(static_cast<size_t>(pos), 0);
            for (size_t s = 0; s < orders.size(); ++s) {
                for (uint32_t id : orders[s]) {
                    const Object& o = objects_[id];
                    uint64_t from = where[s][id];
                    std::copy(o.bytes.begin(), o.bytes.end(), out.begin() + static_cast<ptrdiff_t>(from));
                    for (const Link& l : o.links) {
                        // A 32-bit link leads to the space its target is the root of, a 16-bit
                        // link to the target's place in the holder's own space.
                        uint64_t to = l.width == 4 ? where[spaceOf[l.target]][l.target] : where[s][l.target];
                        uint64_t d = to - from;
                        uint8_t* field = out.data() + from + l.position;
                        // The wide case writes the two high bytes and steps on, then shares the
                        // code for the low two: 0x00012345 goes out as 00 01, then 23 45.
                        if (l.width == 4) {
                            field[0] = static_cast<uint8_t>(d >> 24);
                            field[1] = static_cast<uint8_t>(d >> 16);
                            field += 2;
                        }
                        field[0] = static_cast<uint8_t>(d >> 8);
                        field[1] = static_cast<uint8_t>(d);
                    }
                }
            }
            return true;
        }

        // A shared target out of reach of one of its parents: that parent
        // gets a copy of its own, laid out next to it.
        bool repaired = false;
        for (const Bad& b : bad) {
            Link& l = objects_[b.holder].links[b.link];
            // With a single link to the target, a copy would only take the original's place and
            // gain nothing.
            if (parents[b.space][l.target] < 2)
                continue;
            // The copy keeps the same links, so its children are now shared between it and the
            // original and may need copies in a later pass.
            Object copy = objects_[l.target];
            uint32_t id = static_cast<uint32_t>(objects_.size());
            objects_.push_back(std::move(copy));
            // Indexed anew because push_back may move the objects and leave the reference l
            // dangling.
            objects_[b.holder].links[b.link].target = id;
            repaired = true;
        }
        if (!repaired || attempt == kMaxRepairs) {
            if (overflow) {
                const Bad& b = bad.front();
                const Link& l = objects_[b.holder].links[b.link];
                overflow->holder = b.holder;
                overflow->target = l.target;
                overflow->space = spaceRoots[b.space];
                // A group link names the group it opens; another link reports the group its holder
                // lies in.
                overflow->group = l.group ? l.target : b.group;
            }
            return false;
        }
    }
    return false;
}
