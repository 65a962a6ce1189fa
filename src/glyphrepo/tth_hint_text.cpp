/*
 * Turns the hint table of one glyph into hint source text: commands such as YAnchor, XLink and
 * XDist, each ended by a carriage return. The entry point checks the contour data, lets a writer
 * append the commands to a growing text store, closes with Smooth() and hands the buffer to the
 * glyph record. The writer takes the y direction first, then x; the leftmost and rightmost points
 * must be known before the x anchors are written, and the side bearings come last because they
 * depend on which sides the anchors already covered.
 */
#include "glyphrepo/tth_hint_text.h"

#include "glyphrepo/tth_hints.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

constexpr int16_t kStatusOk = 0;
constexpr int16_t kStatusMemory = 7002;
constexpr int16_t kStatusBadData = 7006;

constexpr int kKindBits = 0x000F;
constexpr int kControlKind = 14;
// Slot k of the stem array is CVT 65 + k, so slot 0 is CVT 65 and slot 92, the first shared one,
// is CVT 157.
constexpr int kFirstStemCvt = 65;       // CVT of stem slot 0
constexpr int kSharedStemSlots = 92;    // slots from here on serve every character group

enum Axis { AxisX, AxisY };

// The slots of one character group: the first of two height slots per
// anchor kind and the first of two stem slots per link kind.
struct GroupSlots {
    int alignHeight;       // type 1: the one height index, -1 none
    int zoneHeights[2];    // type 3: height indices, CVT = index
    int cvtSlots[2];       // type 8: height slot indices, CVT = index + 1
    int xLinkStems;        // type 5
    int xSingleStems;      // type 10
    int yLinkStems;        // type 4
    int ySingleStems;      // type 9
};

// Each stem number opens a pair: 3 here means slots 3 and 4, 5 means 5 and 6. The groups' ranges
// do not overlap (3 to 10, 16 to 23, 32 to 39, 45 to 52) and end below the shared slots; a changed
// number must keep that.
constexpr GroupSlots kGroup2 = {8, {2, 8}, {2, 8}, 3, 5, 7, 9};
constexpr GroupSlots kGroup3 = {10, {6, 10}, {6, 10}, 16, 18, 20, 22};
constexpr GroupSlots kGroup4 = {12, {4, 12}, {4, 12}, 32, 34, 36, 38};
// The -1 entries match no height, so for these groups zone and CVT anchors go straight to the
// search through all heights.
constexpr GroupSlots kOtherGroups = {10, {-1, -1}, {-1, -1}, 45, 47, 49, 51};

const GroupSlots& slotsOf(uint16_t group)
{
    switch (group) {
    case 2:
        return kGroup2;
    case 3:
        return kGroup3;
    case 4:
        return kGroup4;
    default:
        return kOtherGroups;
    }
}

// The text store: starts at the size the commands of a glyph normally need
// and grows when a glyph needs more; nothing is written beyond it.
class TextStore {
public:
    explicit TextStore(size_t capacity) : capacity_(capacity), text_(static_cast<char*>(std::malloc(capacity))) {}
    ~TextStore() { std::free(text_); }
    TextStore(const TextStore&) = delete;
    TextStore& operator=(const TextStore&) = delete;

    bool ok() const { return text_ && !failed_; }
    size_t length() const { return length_; }

    // Formats into a fixed line first, so one command can carry at most 127 characters; a longer
    // one would be cut, not overflow. The longest format used here stays well below that even with
    // full-width integers.
    __attribute__((format(printf, 2, 3))) void put(const char* format, ...)
    {
        // A failed allocation is remembered and turns later writes into no-ops. Callers can
        // therefore write a whole glyph and ask ok() once at the end.
        if (!ok())
            return;
        char line[128];
        va_list args;
        va_start(args, format);
        const int n = std::vsnprintf(line, sizeof line, format, args);
        va_end(args);
        if (n > 0)
            append(line, size_t(n) < sizeof line ? size_t(n) : sizeof line - 1);
    }

    void append(const char* bytes, size_t n)
    {
        if (!ok())
            return;
        if (length_ + n > capacity_) {
            // Doubling after adding n makes room for the new bytes in one step, whatever their
            // length: 2000 bytes of capacity and a 30 byte command give 4060.
            const size_t grown = (capacity_ + n) * 2;
            char* moved = static_cast<char*>(std::realloc(text_, grown));
            // The old block stays valid when realloc fails, so text_ is left alone for the
            // destructor to free.
            if (!moved) {
                failed_ = true;
                return;
            }
            text_ = moved;
            capacity_ = grown;
        }
        std::memcpy(text_ + length_, bytes, n);
        length_ += n;
    }

    // The text trimmed to its length; the store lets go of it.
    char* release()
    {
        // Asks for at least one byte, since realloc to size zero may free the block and return
        // null. On failure text_ still belongs to the store; on success the caller owns the result
        // and must release it with free.
        char* trimmed = static_cast<char*>(std::realloc(text_, length_ ? length_ : 1));
        if (!trimmed)
            return nullptr;
        text_ = nullptr;
        return trimmed;
    }

private:
    size_t capacity_;
    size_t length_ = 0;
    char* text_;
    bool failed_ = false;
};

// One glyph's hint data and the lookups the commands need, bounds-checked:
// a hint table is hostile input like the rest of a font.
class HintTextWriter {
public:
    HintTextWriter(const PXB_HINT_SET* hints, PXB_GLYPH_DESC* glyph, uint16_t group, TextStore& text)
        : hints_(hints), glyph_(glyph), slots_(slotsOf(group)), text_(text)
    {
        const uint32_t contours = glyph->contour_count;
        // Each contour stores its first point again at its end, and TrueType numbering leaves that
        // copy out. Two contours ending at 4 and 9 hold 10 stored points and 8 TrueType points, so
        // the phantom points are 8 and 9.
        trueTypePoints_ = contours ? glyph->end_points[contours - 1] + 1 - int32_t(contours) : int32_t(glyph->point_count);
    }

    void write()
    {
        // The x steps share left_, right_, their flags and the done marks. xAnchors reads the
        // extremes that xExtremes finds, and sideBearings reads the done marks that xAnchors sets,
        // so these calls cannot be reordered.
        yAnchors();
        yLinks();
        xExtremes();
        xAnchors();
        xLinks();
        sideBearings();
    }

private:
    TthHintRecord* record(int i) const { return &glyph_->hint_table[i]; }

    // The count is in entries, not values: callers step by one, two or three values depending on
    // the record type. A record without a value array counts as empty, which keeps the loops from
    // reading a null pointer.
    int entries(const TthHintRecord* r) const { return r->values && r->count > 0 ? r->count : 0; }

    bool isPoint(int32_t index) const { return index >= 0 && index < int32_t(glyph_->point_count); }

    float coordinate(int32_t index, Axis axis) const { return axis == AxisX ? glyph_->x[index] : glyph_->y[index]; }

    bool isControl(int32_t index) const { return (glyph_->kinds[index] & kKindBits) == kControlKind; }

    // Commands carry the number returned here, while coordinates, kinds and contour ends are
    // looked up with the array index. The two must not be mixed.
    int32_t number(int32_t index) const { return tthGlyphPointNumber(glyph_, index); }

    // Finds the first contour whose end is not below the index. A point past the last end falls
    // into the last contour, and a glyph without contours gives 0, which segmentPoints then
    // rejects.
    int32_t contourOf(int32_t index) const
    {
        int32_t c = 0;
        while (c + 1 < int32_t(glyph_->contour_count) && glyph_->end_points[c] < index)
            ++c;
        return c;
    }

    int32_t contourFirst(int32_t c) const { return c ? glyph_->end_points[c - 1] + 1 : 0; }

    // Points l of contour c that, with l + 1, lie on a straight line at p's
    // coordinate: the rest of a stem edge or alignment that p stands for.
    template <typename Found>
    void segmentPoints(int32_t c, int32_t p, Axis axis, Found found) const
    {
        if (c < 0 || c >= int32_t(glyph_->contour_count))
            return;
        const int32_t first = contourFirst(c), end = glyph_->end_points[c];
        const float v = coordinate(p, axis);
        // The closing point repeats the first: do not find p again there.
        for (int32_t l = p == end ? first + 1 : first; l < end; ++l) {
            // Pairs that include p are skipped, because p's own command already stands for that
            // edge.
            if (l == p || l + 1 == p)
                continue;
            // Exact comparison: a point that is off by the smallest fraction is not part of the
            // edge.
            if (coordinate(l, axis) != v || coordinate(l + 1, axis) != v)
                continue;
            if (isControl(l) || isControl(l + 1))
                continue;
            // Only the start of a pair is reported. If points 5, 6 and 7 lie on the line and 8
            // does not, 5 and 6 are reported and 7 is not.
            found(l);
        }
    }

    int heightCount() const { return hints_ && hints_->heights ? hints_->height_count : 0; }

    bool heightIs(int k, float y) const { return k >= 0 && k < heightCount() && hints_->heights[k] == y; }

    bool heightSlotIs(int k, int16_t v) const
    {
        return k >= 0 && k < heightCount() && hints_->height_slots && hints_->height_slots[k] == v;
    }

    // Only the group's own slot counts here; other heights are not searched, so a point at a
    // different height gets an anchor without a CVT.
    int alignCvt(float y) const { return heightIs(slots_.alignHeight, y) ? slots_.alignHeight : -1; }

    // The group's two slots win over an equal height stored earlier in the array. With heights[0]
    // and heights[8] both equal to y, group 2 gets CVT 8, not 0.
    int zoneCvt(float y) const
    {
        for (int k : slots_.zoneHeights)
            if (heightIs(k, y))
                return k;
        for (int k = 0; k < heightCount(); ++k)
            if (heightIs(k, y))
                return k;
        return -1;
    }

    // Here v is a slot number to be found in height_slots, not a height, and the CVT is the
    // position found plus one. In group 2, a match at position 2 gives CVT 3.
    int cvtAnchorCvt(int16_t v) const
    {
        if (v < 0 || v >= heightCount())
            return -1;
        for (int k : slots_.cvtSlots)
            if (heightSlotIs(k, v))
                return k + 1;
        for (int k = 0; k < heightCount(); ++k)
            if (heightSlotIs(k, v))
                return k + 1;
        return -1;
    }

    // Tries the group's pair, then the shared slots, and returns -1 when the stem has no slot; the
    // callers then write a distance without a CVT. For group 3 and a type 5 link, a match in slot
    // 17 gives CVT 65 + 17 = 82.
    int stemCvt(int16_t s, int groupSlot) const
    {
        const int stems = hints_ && hints_->stem_slots ? hints_->stem_count : 0;
        if (s < 0 || s >= stems)
            return -1;
        // The slot array covers the stems; slots past it hold nothing.
        for (int k : {groupSlot, groupSlot + 1})
            if (k < stems && hints_->stem_slots[k] == s)
                return kFirstStemCvt + k;
        for (int k = kSharedStemSlots; k < stems; ++k)
            if (hints_->stem_slots[k] == s)
                return kFirstStemCvt + k;
        return -1;
    }

    void yAnchor(int32_t p, int cvt)
    {
        if (cvt >= 0)
            text_.put("YAnchor(%d,%d)\r", number(p), cvt);
        else
            text_.put("YAnchor(%d)\r", number(p));
    }

    // The points of the same edge get the same CVT as p, so that the whole edge lands on one
    // height.
    void yAnchorWithSegments(int32_t p, int cvt)
    {
        yAnchor(p, cvt);
        segmentPoints(contourOf(p), p, AxisY, [&](int32_t l) { yAnchor(l, cvt); });
    }

    void yAnchors()
    {
        for (int i = 0; i < PXB_HINT_TABLE_RECORDS; ++i) {
            TthHintRecord* r = record(i);
            const int n = entries(r);
            const int16_t* v = r->values;
            switch (r->type) {
            case TTH_HINT_Y_ALIGN:
                for (int e = 0; e < n; ++e)
                    if (isPoint(v[e]))
                        yAnchorWithSegments(v[e], alignCvt(glyph_->y[v[e]]));
                break;
            case TTH_HINT_Y_ZONE_ANCHOR:
                for (int e = 0; e < n; ++e)
                    if (isPoint(v[2 * e]))
                        yAnchorWithSegments(v[2 * e], zoneCvt(glyph_->y[v[2 * e]]));
                break;
            case TTH_HINT_Y_MARK:
                for (int e = 0; e < n; ++e)
                    if (isPoint(v[e]))
                        yAnchor(v[e], -1);
                break;
            case TTH_HINT_Y_CVT_ANCHOR:
                // Entries are pairs of point and height slot, hence the step of two.
                for (int e = 0; e < n; ++e)
                    if (isPoint(v[2 * e]))
                        yAnchor(v[2 * e], cvtAnchorCvt(v[2 * e + 1]));
                // This record type ends the y anchors: records behind it in the table are not read
                // for them.
                return;
            default:
                break;
            }
        }
    }

    // Links of one record with the targets and references that are points;
    // the record is sorted first so that a link's reference is placed
    // before the link that starts from it.
    template <typename Visit>
    void eachLink(TthHintRecord* r, Visit visit)
    {
        // The sort works on the glyph's own hint table, so generating text can change the order of
        // its links.
        tthSortLinks(r);
        const int n = entries(r);
        for (int e = 0; e < n; ++e) {
            // A link is three values: target, reference, stem. Commands name the reference first,
            // so the order is swapped when they are written.
            const int16_t* link = r->values + 3 * e;
            if (isPoint(link[0]) && isPoint(link[1]))
                visit(link[0], link[1], link[2]);
        }
    }

    void otherContourSegments(int32_t t, Axis axis, const char* format)
    {
        const int32_t own = contourOf(t);
        int32_t lo = own, hi = own;
        // Without usable group data the range is the target's own contour alone, and the loop
        // below writes nothing.
        tthContourGroupRange(glyph_, own, &lo, &hi);
        for (int32_t k = lo; k <= hi; ++k)
            if (k != own)
                segmentPoints(k, t, axis, [&](int32_t l) { text_.put(format, number(t), number(l)); });
    }

    void yLinks()
    {
        for (int i = 0; i < PXB_HINT_TABLE_RECORDS; ++i) {
            TthHintRecord* r = record(i);
            if (r->type == TTH_HINT_Y_LINK) {
                eachLink(r, [&](int32_t t, int32_t ref, int16_t s) {
                    const int cvt = stemCvt(s, slots_.yLinkStems);
                    // Must come before the distances below: they start from t, which this command
                    // places.
                    yLink(ref, t, cvt);
                    segmentPoints(contourOf(t), t, AxisY, [&](int32_t l) {
                        text_.put("YDist(%d,%d) /* line in same contour */\r", number(t), number(l));
                    });
                    otherContourSegments(t, AxisY,
                                         cvt >= 0 ? "YDist(%d,%d) /* found another line segment */ \r"
                                                  : "YDist(%d,%d)   /* found another line segment */ \r");
                });
            } else if (r->type == TTH_HINT_Y_SINGLE_LINK) {
                eachLink(r, [&](int32_t t, int32_t ref, int16_t s) { yLink(ref, t, stemCvt(s, slots_.ySingleStems)); });
            }
        }
    }

    void yLink(int32_t ref, int32_t t, int cvt)
    {
        if (cvt >= 0)
            text_.put("YLink(%d,%d,%d,>=)\r", number(ref), number(t), cvt);
        else
            text_.put("YDist(%d,%d,>=)\r", number(ref), number(t));
    }

    // The leftmost and rightmost hinted points (flag 1: a reference, which
    // the side bearing starts from; 0: a target, which it ends at).
    void xExtremes()
    {
        bool visited = false;
        for (int i = 0; i < PXB_HINT_TABLE_RECORDS; ++i) {
            TthHintRecord* r = record(i);
            if (r->type != TTH_HINT_X_LINK && r->type != TTH_HINT_X_SINGLE_LINK)
                continue;
            eachLink(r, [&](int32_t t, int32_t ref, int16_t) {
                const float xt = glyph_->x[t], xr = glyph_->x[ref];
                // The first link sets both sides. With the target at 100 and the reference at 40,
                // left becomes the reference (flag 1) and right the target (flag 0). At equal x
                // the reference takes both sides.
                if (!visited) {
                    visited = true;
                    left_ = xt < xr ? t : ref;
                    leftFlag_ = xt < xr ? 0 : 1;
                    right_ = xr < xt ? t : ref;
                    rightFlag_ = xr < xt ? 0 : 1;
                    return;
                }
                // Strict comparisons keep the point found first when several share the extreme x.
                if (xt < glyph_->x[left_]) {
                    left_ = t;
                    leftFlag_ = 0;
                }
                if (xr < glyph_->x[left_]) {
                    left_ = ref;
                    leftFlag_ = 1;
                }
                if (xt > glyph_->x[right_]) {
                    right_ = t;
                    rightFlag_ = 0;
                }
                if (xr > glyph_->x[right_]) {
                    right_ = ref;
                    rightFlag_ = 1;
                }
            });
            // Stops at the same record type as xLinks, so that points of links which are never
            // written cannot become an extreme.
            if (r->type == TTH_HINT_X_SINGLE_LINK)
                break;
        }
        // Without links, or when one point is both extremes, the outermost points of the whole
        // glyph are used instead. They count as references, so the side bearings run from the
        // phantom points to them.
        if (visited && left_ != right_)
            return;
        left_ = right_ = 0;
        for (int32_t i = 1; i < int32_t(glyph_->point_count); ++i) {
            if (glyph_->x[i] < glyph_->x[left_])
                left_ = i;
            if (glyph_->x[i] > glyph_->x[right_])
                right_ = i;
        }
        leftFlag_ = rightFlag_ = 1;
    }

    // An x anchor at a side of the glyph hangs from that phantom point.
    // Returns -1 for a plain anchor, 0 for the left side, 1 for the right.
    int xAnchor(int32_t p)
    {
        const float x = glyph_->x[p];
        // Compares coordinates, not indices, so every anchor on the extreme edge counts as being
        // at that side. When both sides have the same x, the left one wins.
        if (x == glyph_->x[left_] && leftFlag_ == 1) {
            text_.put("XDist(%d,%d)\r", trueTypePoints_, number(p));
            return 0;
        }
        if (x == glyph_->x[right_] && rightFlag_ == 1) {
            text_.put("XDist(%d,%d)\r", trueTypePoints_ + 1, number(p));
            return 1;
        }
        text_.put("XAnchor(%d)\r", number(p));
        return -1;
    }

    void xAnchorOfRecordPoint(int32_t p)
    {
        const int side = xAnchor(p);
        if (side == 0)
            leftDone_ = true;
        else if (side == 1)
            rightDone_ = true;
    }

    void xAnchors()
    {
        for (int i = 0; i < PXB_HINT_TABLE_RECORDS; ++i) {
            TthHintRecord* r = record(i);
            const int n = entries(r);
            if (r->type == TTH_HINT_X_ALIGN) {
                for (int e = 0; e < n; ++e) {
                    const int32_t p = r->values[e];
                    if (!isPoint(p))
                        continue;
                    xAnchorOfRecordPoint(p);
                    // The returned side can be ignored: these points share p's x, so they give the
                    // same side that p has just marked as done.
                    segmentPoints(contourOf(p), p, AxisX, [&](int32_t l) { xAnchor(l); });
                }
            } else if (r->type == TTH_HINT_X_MARK) {
                for (int e = 0; e < n; ++e)
                    if (isPoint(r->values[e]))
                        xAnchorOfRecordPoint(r->values[e]);
                return;
            }
        }
    }

    // Both formats are filled without a check by the compiler: withCvt must take three integers
    // and withoutCvt two, reference before target.
    void xLink(int32_t ref, int32_t t, int cvt, const char* withCvt, const char* withoutCvt)
    {
        if (cvt >= 0)
            text_.put(withCvt, number(ref), number(t), cvt);
        else
            text_.put(withoutCvt, number(ref), number(t));
    }

    void xLinks()
    {
        for (int i = 0; i < PXB_HINT_TABLE_RECORDS; ++i) {
            TthHintRecord* r = record(i);
            if (r->type == TTH_HINT_X_LINK) {
                eachLink(r, [&](int32_t t, int32_t ref, int16_t s) {
                    const int cvt = stemCvt(s, slots_.xLinkStems);
                    xLink(ref, t, cvt, "XLink(%d,%d,%d,>=)/* RELVERTLINE */\r", "XDist(%d,%d,>=)/* RELVERTLINE */\r");
                    const char* same = cvt >= 0 ? "XDist(%d,%d) /* line in same contour */\r"
                                                : "XDist(%d,%d) /* align (same contour) */\r";
                    segmentPoints(contourOf(t), t, AxisX,
                                  [&](int32_t l) { text_.put(same, number(t), number(l)); });
                    otherContourSegments(t, AxisX, "XDist(%d,%d) /* found another line segment */\r");
                });
            } else if (r->type == TTH_HINT_X_SINGLE_LINK) {
                eachLink(r, [&](int32_t t, int32_t ref, int16_t s) {
                    xLink(ref, t, stemCvt(s, slots_.xSingleStems), "XLink(%d,%d,%d,>=)\r", "XDist(%d,%d,>=)\r");
                });
                return;
            }
        }
    }

    void sideBearings()
    {
        // Phantom numbers are already TrueType numbers and must not go through number(). They
        // follow the last real point: left first, then right.
        const int32_t leftPhantom = trueTypePoints_, rightPhantom = trueTypePoints_ + 1;
        if (!leftDone_) {
            // The command starts from whichever end is placed first. A reference is measured from
            // the phantom point, while a target already placed by its link has the phantom point
            // measured from it.
            if (leftFlag_ == 1)
                text_.put("XDist(%d,%d)\r", leftPhantom, number(left_));
            else
                text_.put("XDist(%d,%d)\r", number(left_), leftPhantom);
        }
        if (!rightDone_) {
            if (rightFlag_ == 1)
                text_.put("XDist(%d,%d)\r", rightPhantom, number(right_));
            else
                text_.put("XDist(%d,%d)\r", number(right_), rightPhantom);
        }
    }

    const PXB_HINT_SET* hints_;
    PXB_GLYPH_DESC* glyph_;
    const GroupSlots& slots_;
    TextStore& text_;
    int32_t trueTypePoints_ = 0;
    int32_t left_ = 0, right_ = 0;
    int leftFlag_ = 1, rightFlag_ = 1;
    bool leftDone_ = false, rightDone_ = false;
};

// The writer indexes the point arrays with the contour ends: ones that run
// backwards or past the points would read beyond them.
bool contoursUsable(const PXB_GLYPH_DESC* glyph)
{
    if (!glyph->x || !glyph->y || !glyph->kinds)
        return false;
    if (glyph->contour_count && !glyph->end_points)
        return false;
    int64_t first = 0;
    for (uint32_t c = 0; c < glyph->contour_count; ++c) {
        const int64_t end = glyph->end_points[c];
        // Each contour needs at least one point. Ends 4 and 4 are refused, because the second
        // contour would have to start at 5.
        if (end < first || end >= int64_t(glyph->point_count))
            return false;
        first = end + 1;
    }
    return true;
}

} // namespace

void tthContourGroupRange(const PXB_GLYPH_DESC* description, int32_t contour, int32_t* lo, int32_t* hi)
{
    int32_t low = contour, high = contour;
    const int32_t contours = description ? int32_t(description->contour_count) : 0;
    const int16_t* groups = description ? description->contour_groups : nullptr;
    if (groups && contour >= 0 && contour < contours) {
        const int16_t g = groups[contour];
        // The value without bit 0 is the index of another contour, whose own value is the key to
        // search for. With values 5, 1, 1, 5 and contour 2, the index is 0 and the key 5; the
        // matches are 0 and 3, and bit 0 makes the range 0 to 3. With 0 in place of each 1 it
        // would be 1 to 2.
        const int32_t w = g & ~1;
        // bit 0: the contour found belongs to the range itself.
        const bool inclusive = (g & 1) != 0;
        if (w >= 0 && w < contours) {
            const int16_t key = groups[w];
            // The nearest match on each side bounds the range. A side without a match stays at the
            // contour itself, so the range always contains it.
            for (int32_t i = contour - 1; i >= 0; --i) {
                if (groups[i] == key) {
                    low = inclusive ? i : i + 1;
                    break;
                }
            }
            for (int32_t i = contour + 1; i < contours; ++i) {
                if (groups[i] == key) {
                    high = inclusive ? i : i - 1;
                    break;
                }
            }
        }
    }
    if (lo)
        *lo = low;
    if (hi)
        *hi = high;
}

int16_t tthGenerateHintText(PXB_HINT_SET* hints, PXB_GLYPH_DESC* description, TthGlyphRecord* record)
{
    // Nothing to hint is a success and leaves the record as it was; so does the bad data return
    // below.
    if (!description || !record || !description->hint_table || description->point_count == 0)
        return kStatusOk;
    if (!contoursUsable(description))
        return kStatusBadData;
    // Cleared before any text is made, so a later memory failure leaves a record without text
    // instead of one with stale data.
    record->instructionLength = 0;
    record->stackElements = 0;
    record->hintText = nullptr;
    record->hintTextLength = 0;

    // A starting size only: 40 points give 2000 bytes, and the store grows past that when needed.
    TextStore text(25 * size_t(description->point_count) + 1000);
    HintTextWriter(hints, description, record->characterGroup, text).write();
    if (!text.ok())
        return kStatusMemory;
    if (text.length() == 0)
        return kStatusOk;
    text.put("Smooth()\r");
    // Pads the text to an even length with one more carriage return: 41 bytes become 42.
    if (text.length() & 1)
        text.append("\r", 1);
    if (!text.ok())
        return kStatusMemory;
    const size_t length = text.length();
    char* bytes = text.release();
    if (!bytes)
        return kStatusMemory;
    // The record now owns the buffer. The text has no terminating zero, so readers must go by
    // hintTextLength.
    record->hintText = bytes;
    record->hintTextLength = uint32_t(length);
    return kStatusOk;
}
