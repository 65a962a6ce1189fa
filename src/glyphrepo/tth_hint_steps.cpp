/*
 * Writes the instructions for one direction of a glyph as a fixed series of steps, each of which
 * collects entries from the hint table and the points and then emits them. The first three steps
 * (two in x) form groups of points sharing a position, and the steps that place the remaining
 * points measure from those groups or from zone heights. Values are appended in the order the
 * instructions will take them from the stack, so each emitter must keep its values and opcodes in
 * step. The caller's stores take over the new counts only when the whole direction succeeded.
 */
#include "glyphrepo/tth_hint_steps.h"

#include "glyphrepo/tth_generate.h"

#include <cstdio>
#include <algorithm>
#include <map>
#include <unordered_map>
#include <new>
#include <vector>

namespace {

// Appends to copies of the stores; the first entry that does not fit stops
// every later one and leaves its status, so nothing is written past a store.
struct Writer {
    // The copy has its own counts but points to the caller's buffers, so entries written before a
    // failure lie beyond the counts the caller still holds.
    TthStores s;
    int16_t status = TTH_OK;

    // Takes values in the order of use: the first one appended ends up on top of the stack when
    // the program starts.
    void value(int32_t v)
    {
        if (status)
            return;
        if (s.valueCount >= s.valueCapacity) {
            status = TTH_ERR_VALUES_FULL;
            return;
        }
        s.values[s.valueCount++] = int16_t(v);
    }
    void op(uint8_t code)
    {
        if (status)
            return;
        if (s.codeLength >= s.codeCapacity) {
            status = TTH_ERR_CODE_FULL;
            return;
        }
        s.code[s.codeLength++] = code;
    }
};

// zone is the CVT index the group is anchored to, or -1 to round its first point where it stands.
struct AnchorEntry {
    int32_t point, group, zone;
};
struct AlignEntry {
    int32_t point, group;
};
// reference is the id of a group listed earlier, group the entry's own id; side is 0 to 2 as
// linkSide gives it, and cvt is -1 without a CVT entry.
struct LinkEntry {
    int32_t point, side, group, reference, cvt;
};
// reference is a Reference id, so it is negative when the points are measured from a zone height.
// The two ids of a BetweenEntry follow the same rule.
struct OutsideEntry {
    int32_t point, reference, pointClass;
};
struct BetweenEntry {
    int32_t point, lower, upper, pointClass;
};
struct PairEntry {
    int32_t moved, reference;
};
struct FreeEntry {
    int32_t point, pointClass;
};
struct CvtEntry {
    int32_t point, cvt;
};
struct SingleEntry {
    int32_t target, side, reference, cvt;
};

// A hinted position: a point of a step 1 to 3 group or a zone height.
struct Reference {
    // Stays false when the direction has no position at all; coordinate and id mean nothing then.
    bool found = false;
    float coordinate = 0;
    int32_t id = 0;   // group id, or -(zone + 1)
};

// A list that takes each TrueType point at most once.
template <typename Entry>
struct PointList {
    std::vector<Entry> entries;
    // Indexed by TrueType point number, so reserve must have run before the first add or contains.
    std::vector<uint8_t> listed;

    void reserve(size_t points)
    {
        entries.reserve(points);
        listed.assign(points, 0);
    }
    // The first group to list a point keeps it; a later one silently goes without, and may end up
    // with no entries at all.
    bool add(const Entry& e)
    {
        if (listed[size_t(e.point)])
            return false;
        listed[size_t(e.point)] = 1;
        entries.push_back(e);
        return true;
    }
    bool contains(int32_t point) const { return listed[size_t(point)]; }
};

// Entries of a list in groups sharing a key: groups in the order of their
// first entry, entries in list order.
template <typename Entry, typename Key>
std::vector<std::vector<const Entry*>> groupsOf(const std::vector<Entry>& list, Key key)
{
    // The groups point into the list, which must not grow while they are in use.
    std::vector<std::vector<const Entry*>> groups;
    std::map<int64_t, size_t> index;
    for (const Entry& e : list) {
        // emplace leaves a known key alone and returns its existing place. The map serves only for
        // lookup, so keys 7, 3, 7 give the group of 7 first, with two entries, and then that of 3.
        auto [it, added] = index.emplace(key(e), groups.size());
        if (added)
            groups.emplace_back();
        groups[it->second].push_back(&e);
    }
    return groups;
}

// Made for one direction and run once; stores() is to be read only after run() returned 0. The
// anchor, alignment and link lists live through the whole run because later steps look up their
// references there, while the other lists serve a single step and are cleared by its collector.
class DirectionCode
{
public:
    DirectionCode(TthGlyphState* state, int direction, int16_t singleWidth, int16_t cutIn, const TthStores& stores)
        : st_(state), d_(state->description), dir_(direction), singleWidth_(singleWidth), cutIn_(cutIn)
    {
        w_.s = stores;
        const size_t n = size_t(state->pointCount);
        anchors_.reserve(n);
        aligns_.reserve(n);
        links_.reserve(n);
    }

    // The order matters: links look for their reference among anchors and alignments, and the
    // steps from the outside points on measure from all three lists. The CVT anchors come after
    // step 1, which clears the pending mark of those it placed itself.
    int16_t run()
    {
        // The first step that fails stops the direction: later collectors
        // would still reorder link records and report missing references.
        const bool y = dir_ == TTH_DIRECTION_Y;
        if (y)
            step([&] { collectZoneAnchors(); }, [&] { return !anchors_.entries.empty(); }, [&] { emitAnchors(); });
        step([&] { collectAlignGroups(); }, [&] { return !aligns_.entries.empty(); }, [&] { emitAlignGroups(); });
        step([&] { collectLinkGroups(); }, [&] { return !links_.entries.empty(); }, [&] { emitLinkGroups(); });
        // Both outside steps share outside_, so the points below must be emitted before the points
        // above are collected.
        step([&] { collectOutside(false); }, [&] { return !outside_.empty(); }, [&] { emitOutside(); });
        step([&] { collectOutside(true); }, [&] { return !outside_.empty(); }, [&] { emitOutside(); });
        step([&] { collectBetween(); }, [&] { return !between_.empty(); }, [&] { emitBetween(); });
        step([&] { collectPairs(); }, [&] { return !pairs_.empty(); }, [&] { emitPairs(); });
        step([&] { collectFree(); }, [&] { return !free_.empty(); }, [&] { emitFree(); });
        if (y)
            step([&] { collectCvtAnchors(); }, [&] { return !cvtAnchors_.empty(); }, [&] { emitCvtAnchors(); });
        step([&] { collectSingleLinks(); }, [&] { return !singles_.empty(); }, [&] { emitSingleLinks(); });
        return w_.status;
    }

    const TthStores& stores() const { return w_.s; }

private:
    // An emitter runs only when its list has entries. emitAlignGroups depends on this, since
    // without groups it would still write a function number and a CALL.
    template <typename Collect, typename Listed, typename Write>
    void step(Collect collect, Listed listed, Write write)
    {
        if (w_.status)
            return;
        collect();
        if (listed())
            write();
    }

    // Takes an index into the description, which includes the closing points. The lists and the
    // emitted values hold TrueType numbers instead, which number() yields; mixing the two
    // addresses the wrong point.
    float coord(int32_t point) const { return tthCoordinate(st_, dir_, point); }
    int32_t number(int32_t point) const { return tthGlyphPointNumber(d_, point); }
    bool isY() const { return dir_ == TTH_DIRECTION_Y; }

    // Every description point but the closing points, contour by contour.
    template <typename Visit>
    void forEachPoint(Visit visit) const
    {
        // end_points[c] is the closing repeat of the contour's start and is left out: with ends 4
        // and 9 the points 0 to 3 and 5 to 8 are visited.
        for (uint32_t c = 0; c < d_->contour_count; ++c) {
            const int32_t first = c ? d_->end_points[c - 1] + 1 : 0;
            for (int32_t i = first; i < d_->end_points[c]; ++i)
                visit(i);
        }
    }

    // Gathers all points that match the coordinate, not just the one the hint names; those an
    // earlier group of the same list holds are dropped by add.
    template <typename Entry, typename Make>
    void listMatching(PointList<Entry>& list, float coordinate, Make make)
    {
        forEachPoint([&](int32_t i) {
            if (tthPointMatches(st_, dir_, i, coordinate))
                list.add(make(number(i)));
        });
    }

    // In the control value table the stems follow the heights: with 5 heights, stem 2 is entry 7.
    // A stem out of range gives -1, which means no CVT entry.
    int32_t cvtOfStem(int32_t stem) const
    {
        const PXB_HINT_SET* h = st_->hintSet;
        return stem >= 0 && stem < h->stem_count ? h->height_count + stem : -1;
    }

    bool validZone(int32_t zone) const { return zone >= 0 && zone < st_->zoneCount; }

    // Fits only records with one value per entry, such as the side lists.
    static bool holds(const TthHintRecord& record, int32_t point)
    {
        for (int e = 0; e < record.count; ++e)
            if (record.values[e] == point)
                return true;
        return false;
    }

    // Side 1 or 2 when the target is in a side list, by whether it lies
    // above its reference; 0 otherwise.
    int32_t linkSide(int32_t target, int32_t reference) const
    {
        // Scans up to the first B record, and a hit there overrides one in A. A target at 700 over
        // a reference at 500 gives 1 when listed in A and 2 when listed in B; below the reference
        // it is the other way round, and a target level with its reference counts as below.
        bool inA = false, inB = false;
        for (int r = 0; r < PXB_HINT_TABLE_RECORDS; ++r) {
            const TthHintRecord& rec = d_->hint_table[r];
            if (rec.type == TTH_HINT_SIDE_A && holds(rec, target)) {
                inA = true;
                inB = false;
            } else if (rec.type == TTH_HINT_SIDE_B) {
                if (holds(rec, target)) {
                    inB = true;
                    inA = false;
                }
                break;
            }
        }
        const bool above = coord(target) > coord(reference);
        if ((above && inB) || (!above && inA))
            return 2;
        if ((above && inA) || (!above && inB))
            return 1;
        return 0;
    }

    // Step 1: y zone anchors.
    void collectZoneAnchors()
    {
        // Reads the zone anchors that come before the first y link record, then that record's
        // references, and stops there.
        const TthHintRecord* cvtAnchors = tthFirstRecord(d_, TTH_HINT_Y_CVT_ANCHOR);
        for (int r = 0; r < PXB_HINT_TABLE_RECORDS; ++r) {
            const TthHintRecord& rec = d_->hint_table[r];
            if (rec.type == TTH_HINT_Y_ZONE_ANCHOR) {
                for (int e = 0; e < rec.count; ++e) {
                    const int32_t p = rec.values[2 * e];
                    int32_t zone = -1;
                    // The zone is found by exact height and not taken from the entry; the first
                    // equal one wins, and -1 remains when none is.
                    for (int k = 0; k < st_->zoneCount && zone < 0; ++k)
                        if (float(st_->zoneHeights[k]) == coord(p))
                            zone = k;
                    const int32_t group = nextGroup_++;
                    listMatching(anchors_, coord(p), [&](int32_t pt) { return AnchorEntry{pt, group, zone}; });
                }
            } else if (rec.type == TTH_HINT_Y_LINK) {
                for (int e = 0; e < rec.count; ++e) {
                    const int32_t ref = rec.values[3 * e + 1];
                    // Only references still waiting for their CVT anchor are handled here; their
                    // zone comes from the anchor record.
                    if (!(st_->marks[ref] & TTH_MARK_CVT_PENDING))
                        continue;
                    int32_t zone = -1;
                    for (int k = 0; cvtAnchors && k < cvtAnchors->count && zone < 0; ++k)
                        if (cvtAnchors->values[2 * k] == ref)
                            zone = cvtAnchors->values[2 * k + 1];
                    // The y mark is on only while the matching points are listed.
                    tthSetMark(st_, ref, TTH_MARK_Y);
                    const int32_t group = nextGroup_++;
                    listMatching(anchors_, coord(ref), [&](int32_t pt) { return AnchorEntry{pt, group, zone}; });
                    // Step 9 places whatever is still pending, so the mark goes only when the
                    // reference really entered the list; otherwise the point would be placed twice
                    // or not at all.
                    if (anchors_.contains(number(ref)))
                        tthClearMark(st_, ref, TTH_MARK_CVT_PENDING);
                    tthClearMark(st_, ref, TTH_MARK_Y);
                }
                return;
            }
        }
    }

    // The first point of a group anchored, rounded, to its zone's CVT or to
    // itself; the others aligned to it.
    void emitAnchors()
    {
        // The anchor instruction makes its point the reference that ALIGNRP aligns to. A group of
        // five in zone 2 gives the values 4, 2 and the five points for SLOOP, MIAP and one
        // ALIGNRP; SLOOP may come first because MIAP does not use the loop count.
        for (const auto& group : groupsOf(anchors_.entries, [](const AnchorEntry& e) { return e.group; })) {
            const int32_t m = int32_t(group.size());
            const int32_t zone = group.front()->zone;
            const uint8_t anchor = zone >= 0 ? TTH_MIAP_ROUND : TTH_MDAP_ROUND;
            if (m > 3)
                w_.value(m - 1);
            if (zone >= 0)
                w_.value(zone);
            for (const AnchorEntry* e : group)
                w_.value(e->point);
            if (m > 3) {
                w_.op(TTH_SLOOP);
                w_.op(anchor);
                w_.op(TTH_ALIGNRP);
            } else {
                w_.op(anchor);
                for (int32_t k = 1; k < m; ++k)
                    w_.op(TTH_ALIGNRP);
            }
        }
    }

    // Step 2: alignment groups.
    void collectAlignGroups()
    {
        // Lists the alignment records ahead of the first link record, then the references of that
        // record which carry the direction's mark and are not single-link targets. These must be
        // listed here, or step 3 would not find the links' references.
        const uint16_t alignType = isY() ? TTH_HINT_Y_ALIGN : TTH_HINT_X_ALIGN;
        const uint16_t linkType = isY() ? TTH_HINT_Y_LINK : TTH_HINT_X_LINK;
        const uint16_t classOne = isY() ? TTH_MARK_Y : TTH_MARK_X;
        auto listGroup = [&](int32_t p) {
            const int32_t group = nextGroup_++;
            listMatching(aligns_, coord(p), [&](int32_t pt) { return AlignEntry{pt, group}; });
        };
        for (int r = 0; r < PXB_HINT_TABLE_RECORDS; ++r) {
            const TthHintRecord& rec = d_->hint_table[r];
            if (rec.type == alignType) {
                for (int e = 0; e < rec.count; ++e)
                    listGroup(rec.values[e]);
            } else if (rec.type == linkType) {
                for (int e = 0; e < rec.count; ++e) {
                    const int32_t ref = rec.values[3 * e + 1];
                    const uint16_t m = st_->marks[ref];
                    if ((m & classOne) && !(m & TTH_MARK_SINGLE_TARGET))
                        listGroup(ref);
                }
                return;
            }
        }
    }

    void emitAlignGroups()
    {
        // Each group is its size less one and its points. Groups {3, 9, 12} and {5} give the
        // function, 2, then 2, 3, 9, 12, then 0, 5, under a single LOOPCALL that takes the
        // function number before the count.
        const auto groups = groupsOf(aligns_.entries, [](const AlignEntry& e) { return e.group; });
        const int32_t g = int32_t(groups.size());
        w_.value(TTH_FN_ALIGN);
        if (g > 1)
            w_.value(g);
        for (const auto& group : groups) {
            w_.value(int32_t(group.size()) - 1);
            for (const AlignEntry* e : group)
                w_.value(e->point);
        }
        w_.op(g > 1 ? TTH_LOOPCALL : TTH_CALL);
    }

    // Step 3: link groups.
    void collectLinkGroups()
    {
        TthHintRecord* rec = tthFirstRecord(d_, isY() ? TTH_HINT_Y_LINK : TTH_HINT_X_LINK);
        if (!rec)
            return;
        // Reorders the entries inside the description itself. The order counts, since a link can
        // refer to another link's target only if that one was listed before it.
        tthSortLinks(rec);
        for (int e = 0; e < rec->count; ++e) {
            const int32_t target = rec->values[3 * e], ref = rec->values[3 * e + 1];
            const int32_t cvt = cvtOfStem(rec->values[3 * e + 2]);
            const int32_t refNumber = number(ref);
            int32_t refId = -1;
            // A reference is sought among the alignments, then the earlier links, then the
            // anchors, and the first hit decides which group the link hangs on.
            for (const AlignEntry& a : aligns_.entries)
                if (a.point == refNumber) {
                    refId = a.group;
                    break;
                }
            if (refId < 0)
                for (const LinkEntry& l : links_.entries)
                    if (l.point == refNumber && l.group != nextGroup_) {
                        refId = l.group;
                        break;
                    }
            if (refId < 0)
                for (const AnchorEntry& a : anchors_.entries)
                    if (a.point == refNumber) {
                        refId = a.group;
                        break;
                    }
            // A link without a listed reference is reported and left out; the status stays good
            // and the remaining links are still written.
            if (refId < 0) {
                std::fputs(">>> ERROR: absolute reference stem not found !\n", stderr);
                continue;
            }
            const int32_t side = linkSide(target, ref);
            const int32_t group = nextGroup_++;
            listMatching(links_, coord(target),
                         [&](int32_t pt) { return LinkEntry{pt, side, group, refId, cvt}; });
        }
    }

    // The point that stands for a reference id: a group's first point (in
    // the alignment, then the link, then the anchor list), or for a zone
    // height its point in zone 0.
    bool referencePoint(int32_t id, int32_t* point)
    {
        // Undoes -(zone + 1): id -5 is point 4 of zone 0. The caller must select zone 0 before
        // using such a point and zone 1 again after it.
        if (id < 0) {
            *point = -id - 1;
            return true;
        }
        const size_t listed = aligns_.entries.size() + links_.entries.size() + anchors_.entries.size();
        // Comparing list sizes tells whether the lookup is current. It works because the lists
        // only grow and each entry is counted, even where its group is known already.
        if (groupsIndexed_ != listed) {
            // Lists grow only in steps 1 to 3: build the lookup once after them.
            firstPointOfGroup_.clear();
            groupsIndexed_ = 0;
            auto index = [&](int32_t group, int32_t pt) {
                // emplace keeps the first point listed for a group. The ids do not clash between
                // the lists because they come from one counter.
                firstPointOfGroup_.emplace(group, pt);
                ++groupsIndexed_;
            };
            for (const AlignEntry& e : aligns_.entries)
                index(e.group, e.point);
            for (const LinkEntry& e : links_.entries)
                index(e.group, e.point);
            for (const AnchorEntry& e : anchors_.entries)
                index(e.group, e.point);
        }
        auto it = firstPointOfGroup_.find(id);
        if (it == firstPointOfGroup_.end())
            return false;
        *point = it->second;
        return true;
    }

    // The width is taken by SSW and the cut-in by SSWCI, in that order. Each call needs a matching
    // singleWidthOff, as the setting would otherwise last into the later steps and the y pass.
    void singleWidthOn()
    {
        if (singleWidth_ > 0) {
            w_.value(singleWidth_);
            w_.value(cutIn_);
            w_.op(TTH_SSW);
            w_.op(TTH_SSWCI);
        }
    }

    void singleWidthOff()
    {
        if (singleWidth_ > 0) {
            w_.value(0);
            w_.value(0);
            w_.op(TTH_SSW);
            w_.op(TTH_SSWCI);
        }
    }

    void emitLinkGroups()
    {
        // A chain of links has to start at an anchor or alignment group, so without either there
        // is nothing to write.
        if (anchors_.entries.empty() && aligns_.entries.empty())
            return;
        singleWidthOn();
        int32_t previous = -1;
        // Neighbouring groups that use the same function share one LOOPCALL, whose count is raised
        // in the value store after the fact. Three one-point groups with a CVT entry become the
        // function, 3, and three times reference, CVT entry and point.
        int32_t countAt = -1;   // value index of the running LOOPCALL's count
        for (const auto& group : groupsOf(links_.entries, [](const LinkEntry& e) { return e.group; })) {
            int32_t refPoint = 0;
            if (!referencePoint(group.front()->reference, &refPoint))
                continue;
            const int32_t m = int32_t(group.size());
            const int32_t side = group.front()->side, cvt = group.front()->cvt;
            static const int16_t functions[2][2][2] = {
                // [one point][no CVT][side 1]
                {{TTH_FN_LINK_MANY_CVT, TTH_FN_LINK_MANY_CVT_SIDE1}, {TTH_FN_LINK_MANY, TTH_FN_LINK_MANY_SIDE1}},
                {{TTH_FN_LINK_ONE_CVT, TTH_FN_LINK_ONE_CVT_SIDE1}, {TTH_FN_LINK_ONE, TTH_FN_LINK_ONE_SIDE1}},
            };
            // Sides 0 and 2 share a function. A single point with no CVT entry on side 1 picks
            // [1][1][1], TTH_FN_LINK_ONE_SIDE1.
            const int32_t function = functions[m == 1][cvt < 0][side == 1];
            // The bound matters when the store is full: the count was then never written, and
            // countAt points past the last value.
            if (function == previous && countAt >= 0 && countAt < w_.s.valueCount) {
                ++w_.s.values[countAt];
            } else {
                w_.value(function);
                countAt = w_.s.valueCount;
                w_.value(1);
                w_.op(TTH_LOOPCALL);
                previous = function;
            }
            w_.value(refPoint);
            // The order of reference, count, CVT entry and points is what the called functions
            // take; the count is left out for one point and the CVT entry where there is none,
            // matching the function chosen above.
            if (m >= 2)
                w_.value(m - 1);
            if (cvt >= 0)
                w_.value(cvt);
            for (const LinkEntry* e : group)
                w_.value(e->point);
        }
        singleWidthOff();
    }

    // Reference positions: the points of the step 2, 3 and 1 groups, then in
    // y the zone heights the hint table names. Pick chooses among them; the
    // first one found wins ties.
    // Reference positions in scan order: the points of the step 2, 3 and 1
    // groups, then in y the zone heights the hint table names.
    template <typename Visit>
    void forEachReference(Visit visit) const
    {
        // The lists hold TrueType numbers, so they are turned back into description indices before
        // the coordinate is read.
        auto pointCoord = [&](int32_t pt) { return coord(tthDescriptionIndex(d_, pt)); };
        for (const AlignEntry& e : aligns_.entries)
            visit(pointCoord(e.point), e.group);
        for (const LinkEntry& e : links_.entries)
            visit(pointCoord(e.point), e.group);
        for (const AnchorEntry& e : anchors_.entries)
            visit(pointCoord(e.point), e.group);
        if (!isY())
            return;
        for (int r = 0; r < PXB_HINT_TABLE_RECORDS; ++r) {
            const TthHintRecord& rec = d_->hint_table[r];
            // Where an entry keeps its zone: in a pair record, four values wide, entry 2 has it at
            // 2 * 4 + 3 = 11.
            int zoneAt = -1;
            switch (rec.type) {
            case TTH_HINT_Y_ZONE_ANCHOR:
            case TTH_HINT_Y_CVT_ANCHOR:
            case TTH_HINT_Y_CLASS2: zoneAt = 1; break;
            case TTH_HINT_PAIR: zoneAt = 3; break;
            default: continue;
            }
            const int width = tthHintValuesPerEntry(rec.type);
            for (int e = 0; e < rec.count; ++e) {
                const int32_t zone = rec.values[e * width + zoneAt];
                // An entry whose zone is out of range contributes no position.
                if (validZone(zone))
                    visit(float(st_->zoneHeights[zone]), -(zone + 1));
            }
        }
    }

    // The position that Better prefers; the first one found wins ties.
    template <typename Better>
    Reference findReference(Better better) const
    {
        Reference best;
        forEachReference([&](float c, int32_t id) {
            // Only a strictly better position replaces the best. As zone heights are visited last,
            // a group at the same coordinate is preferred to a zone height.
            if (!best.found || better(c, best.coordinate)) {
                best.found = true;
                best.coordinate = c;
                best.id = id;
            }
        });
        return best;
    }

    Reference lowestReference() const
    {
        return findReference([](float c, float best) { return c < best; });
    }
    Reference highestReference() const
    {
        return findReference([](float c, float best) { return c > best; });
    }

    // A candidate at a reference's own coordinate belongs to the reference
    // when it would have joined its alignment, unless that is a zone height.
    bool levelWithButFree(int32_t point, const Reference& ref) const
    {
        return !tthPointMatches(st_, dir_, point, ref.coordinate) || ref.id < 0;
    }

    // Steps 4 and 5: points below the lowest or above the highest position.
    void collectOutside(bool above)
    {
        outside_.clear();
        const Reference ref = above ? highestReference() : lowestReference();
        if (!ref.found)
            return;
        forEachPoint([&](int32_t i) {
            if (!tthIsCandidate(st_, dir_, i))
                return;
            const float c = coord(i);
            // The two sides differ on purpose of coverage: a free point level with the lowest
            // position is taken here, while one level with the highest is left to collectBetween.
            // With positions at 0 and 700, a free point at 0 goes to step 4 and one at 700 to step
            // 6, so neither is listed twice.
            const bool take = above ? c > ref.coordinate
                                    : c < ref.coordinate || (c == ref.coordinate && levelWithButFree(i, ref));
            if (take)
                outside_.push_back({number(i), ref.id, tthPointClass(st_, dir_, i)});
        });
    }

    // One or two points by their own instruction, more by a function called
    // in a loop.
    void emitMoves(const std::vector<int32_t>& points, uint8_t move, int16_t function)
    {
        // The function takes one point per round, so the loop count equals the number of points.
        // The reference must already be set by SRP0.
        const int32_t count = int32_t(points.size());
        if (count >= 3) {
            w_.value(function);
            w_.value(count);
            for (int32_t p : points)
                w_.value(p);
            w_.op(TTH_LOOPCALL);
        } else {
            for (int32_t p : points) {
                w_.value(p);
                w_.op(move);
            }
        }
    }

    void emitOutside()
    {
        for (const auto& group : groupsOf(outside_, [](const OutsideEntry& e) { return e.reference; })) {
            const int32_t id = group.front()->reference;
            int32_t refPoint = 0;
            if (!referencePoint(id, &refPoint))
                continue;
            // The reference is a zone height, a point of zone 0. Only zp0 changes, because MDRP
            // finds the moved point through zp1, which stays on the glyph.
            if (id < 0) {
                w_.value(0);
                w_.op(TTH_SZP0);
            }
            w_.value(refPoint);
            w_.op(TTH_SRP0);
            // One SRP0 serves both classes; they are separated because class 1 is moved by another
            // instruction and function.
            std::vector<int32_t> classOne, others;
            for (const OutsideEntry* e : group)
                (e->pointClass == 1 ? classOne : others).push_back(e->point);
            emitMoves(classOne, TTH_MDRP_GREY, TTH_FN_MOVE_CLASS1);
            emitMoves(others, TTH_MDRP_PLAIN, TTH_FN_MOVE_OTHER);
            // Later steps count on zp0 being the glyph zone again.
            if (id < 0) {
                w_.value(1);
                w_.op(TTH_SZP0);
            }
        }
    }

    // Step 6: points between two neighbouring positions. The positions are
    // sorted once into levels (the first one found standing for each
    // coordinate) and each candidate is placed by a binary search, so that
    // many levels do not mean a pass over the points per level.
    void collectBetween()
    {
        between_.clear();
        std::vector<Reference> levels;
        forEachReference([&](float c, int32_t id) { levels.push_back({true, c, id}); });
        // The stable sort keeps scan order among equal coordinates, so unique leaves the one that
        // came first, the same tie rule as in findReference.
        std::stable_sort(levels.begin(), levels.end(),
                         [](const Reference& a, const Reference& b) { return a.coordinate < b.coordinate; });
        levels.erase(std::unique(levels.begin(), levels.end(),
                                 [](const Reference& a, const Reference& b) { return a.coordinate == b.coordinate; }),
                     levels.end());
        if (levels.size() < 2)
            return;
        std::vector<std::vector<BetweenEntry>> intervals(levels.size());
        forEachPoint([&](int32_t i) {
            if (!tthIsCandidate(st_, dir_, i))
                return;
            const float c = coord(i);
            // j is the first level at or above the point. With levels 0, 500 and 700, a point at
            // 520 gives 2 and lies between 500 and 700; a free point at 500 gives 1 and lies
            // between 0 and 500.
            const size_t j = size_t(std::lower_bound(levels.begin(), levels.end(), c,
                                                     [](const Reference& r, float v) { return r.coordinate < v; }) -
                                    levels.begin());
            // At or below the lowest level, or above the highest; steps 4 and 5 look after these.
            if (j == 0 || j == levels.size())
                return;
            if (levels[j].coordinate == c && !levelWithButFree(i, levels[j]))
                return;
            intervals[j].push_back({number(i), levels[j - 1].id, levels[j].id, tthPointClass(st_, dir_, i)});
        });
        // Joined from the lowest interval up, so the groups are written in rising order.
        for (const auto& interval : intervals)
            between_.insert(between_.end(), interval.begin(), interval.end());
    }

    void emitBetween()
    {
        // The cast to unsigned keeps a negative upper id from spilling into the lower id's half:
        // lower 2 and upper -1 give 0x00000002FFFFFFFF.
        auto key = [](const BetweenEntry& e) { return int64_t(e.lower) << 32 | uint32_t(e.upper); };
        for (const auto& group : groupsOf(between_, key)) {
            const int32_t lower = group.front()->lower, upper = group.front()->upper;
            int32_t lowerPoint = 0, upperPoint = 0;
            if (!referencePoint(lower, &lowerPoint) || !referencePoint(upper, &upperPoint))
                continue;
            const int32_t m = int32_t(group.size());
            // Each bound that is a zone height switches its own zone pointer, zp0 for the lower
            // and zp1 for the upper, so a group may mix a height with a glyph point.
            if (lower < 0) {
                w_.value(0);
                w_.op(TTH_SZP0);
            }
            if (upper < 0) {
                w_.value(0);
                w_.op(TTH_SZP1);
            }
            w_.value(m == 1 ? TTH_FN_BETWEEN_ONE : TTH_FN_BETWEEN_MANY);
            w_.op(TTH_CALL);
            // Behind the function number come its operands: the lower point, the upper point, the
            // count when there are several points, and the points.
            w_.value(lowerPoint);
            w_.value(upperPoint);
            if (m > 1)
                w_.value(m);
            for (const BetweenEntry* e : group)
                w_.value(e->point);
            if (lower < 0) {
                w_.value(1);
                w_.op(TTH_SZP0);
            }
            if (upper < 0) {
                w_.value(1);
                w_.op(TTH_SZP1);
            }
            // MDAP finds its point through zp0, so this rounding has to wait until zp0 is back on
            // the glyph.
            for (const BetweenEntry* e : group)
                if (e->pointClass == 1) {
                    w_.value(e->point);
                    w_.op(TTH_MDAP_ROUND);
                }
        }
    }

    // Step 7: pairs keep their distance.
    void collectPairs()
    {
        pairs_.clear();
        const TthHintRecord* rec = tthFirstRecord(d_, TTH_HINT_PAIR);
        for (int e = 0; rec && e < rec->count; ++e) {
            // One pair record serves both directions with the roles swapped: in x the first point
            // moves against the second, in y the second against the first.
            const int32_t first = number(rec->values[4 * e]), second = number(rec->values[4 * e + 1]);
            pairs_.push_back(isY() ? PairEntry{second, first} : PairEntry{first, second});
        }
    }

    void emitPairs()
    {
        // SRP0 takes the reference and MDRP the moved point, hence reference before moved.
        for (const PairEntry& e : pairs_) {
            w_.value(e.reference);
            w_.value(e.moved);
            w_.op(TTH_SRP0);
            w_.op(TTH_MDRP_PLAIN);
        }
    }

    // Step 8: without any position, every candidate is touched in place.
    void collectFree()
    {
        free_.clear();
        // Any position, even a lone zone height, leaves this step empty. Without one, steps 4 to 6
        // have listed nothing, so no point is handled twice.
        if (lowestReference().found)
            return;
        forEachPoint([&](int32_t i) {
            if (tthIsCandidate(st_, dir_, i))
                free_.push_back({number(i), tthPointClass(st_, dir_, i)});
        });
    }

    void emitFree()
    {
        // MDAP marks the point as touched, which keeps the closing IUP from interpolating it;
        // class 1 is also rounded.
        for (const FreeEntry& e : free_) {
            w_.value(e.point);
            w_.op(e.pointClass == 1 ? TTH_MDAP_ROUND : TTH_MDAP_KEEP);
        }
    }

    // Step 9: the CVT anchors step 1 did not already place.
    void collectCvtAnchors()
    {
        cvtAnchors_.clear();
        const TthHintRecord* rec = tthFirstRecord(d_, TTH_HINT_Y_CVT_ANCHOR);
        for (int e = 0; rec && e < rec->count; ++e) {
            const int32_t p = rec->values[2 * e], cvt = rec->values[2 * e + 1];
            // Only anchors whose pending mark survived step 1 remain, and the index must name one
            // of the heights.
            if (cvt >= 0 && cvt < st_->hintSet->height_count && (st_->marks[p] & TTH_MARK_CVT_PENDING))
                cvtAnchors_.push_back({number(p), cvt});
        }
    }

    void emitCvtAnchors()
    {
        // MIAP takes the CVT index first and the point second.
        for (const CvtEntry& e : cvtAnchors_) {
            w_.value(e.cvt);
            w_.value(e.point);
            w_.op(TTH_MIAP_ROUND);
        }
    }

    // Step 10: single links, target by target.
    void collectSingleLinks()
    {
        singles_.clear();
        TthHintRecord* rec = tthFirstRecord(d_, isY() ? TTH_HINT_Y_SINGLE_LINK : TTH_HINT_X_SINGLE_LINK);
        if (!rec)
            return;
        // Sorts the record in place, as step 3 does. Unlike there, the reference need not belong
        // to a listed group, since it is addressed by its own point number.
        tthSortLinks(rec);
        for (int e = 0; e < rec->count; ++e) {
            const int32_t target = rec->values[3 * e], ref = rec->values[3 * e + 1];
            singles_.push_back(
                {number(target), linkSide(target, ref), number(ref), cvtOfStem(rec->values[3 * e + 2])});
        }
    }

    void emitSingleLinks()
    {
        // Indexed by the side from linkSide, which is 0, 1 or 2.
        static const uint8_t withoutCvt[3] = {TTH_MDRP_GREY, TTH_MDRP_BLACK, TTH_MDRP_WHITE};
        static const uint8_t withCvt[3] = {TTH_MIRP_GREY, TTH_MIRP_BLACK, TTH_MIRP_WHITE};
        singleWidthOn();
        // SRP0 takes the reference, then MIRP the CVT entry and the target. Side 1 with CVT entry
        // 7 gives reference, 7, target and the opcodes SRP0 and TTH_MIRP_BLACK.
        for (const SingleEntry& e : singles_) {
            w_.value(e.reference);
            if (e.cvt >= 0)
                w_.value(e.cvt);
            w_.value(e.target);
            w_.op(TTH_SRP0);
            w_.op(e.cvt >= 0 ? withCvt[e.side] : withoutCvt[e.side]);
        }
        singleWidthOff();
    }

    TthGlyphState* st_;
    PXB_GLYPH_DESC* d_;
    int dir_;
    int16_t singleWidth_, cutIn_;
    Writer w_;
    // Shared by the anchor, alignment and link lists, so an id names one group across all three.
    // It counts up from 0, which leaves the negative ids to the zone heights.
    int32_t nextGroup_ = 0;
    // These three are the reference positions of the later steps and are not cleared during a run.
    PointList<AnchorEntry> anchors_;
    PointList<AlignEntry> aligns_;
    PointList<LinkEntry> links_;
    std::vector<OutsideEntry> outside_;
    std::vector<BetweenEntry> between_;
    std::vector<PairEntry> pairs_;
    std::vector<FreeEntry> free_;
    std::vector<CvtEntry> cvtAnchors_;
    std::vector<SingleEntry> singles_;
    std::unordered_map<int32_t, int32_t> firstPointOfGroup_;
    size_t groupsIndexed_ = 0;   // list entries behind firstPointOfGroup_
};

} // namespace

int16_t tthDirectionCode(TthGlyphState* state, int direction, int16_t singleWidth, int16_t cutIn,
                         TthStores* stores)
{
    // As a signed 16-bit number, a count from 32768 to 65535 turns negative, so it gives no code,
    // just like an empty glyph.
    if (int16_t(state->description->point_count) <= 0)
        return TTH_OK;
    try {
        DirectionCode code(state, direction, singleWidth, cutIn, *stores);
        // On a bad status the caller's counts stay as they were, because the stores are copied
        // back only after a full run.
        const int16_t status = code.run();
        if (status)
            return status;
        *stores = code.stores();
        return TTH_OK;
    } catch (const std::bad_alloc&) {
        // The lists and maps throw when memory runs out; the exception becomes a status here
        // because the callers work with codes.
        return TTH_ERR_MEMORY;
    }
}
