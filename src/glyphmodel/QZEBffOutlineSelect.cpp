// QZEBffOutline: picking points and contours, reading the selection by its
// mode, and the byte form that clipboard, undo stores and glyph versions keep.
#include "glyphmodel/QZEBffOutline.h"

#include "glyphmodel/QZEBffCharTransform.h"

#include "outline/pxb_buffer.h"
#include "outline/pxb_build.h"


#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

using Selection = zebselection<unsigned long>;

// Tolerance in font units: the horizontal factors only, as point finding.
double fontTolerance(double tolerance, const QZEBffCharTransform* t)
{
    // The absolute value keeps a mirrored transform from shrinking the search area: 4 * 1000 /
    // -500 counts as 8, not -8.
    return std::fabs(tolerance * t->ux / t->sx);
}

} // namespace

void QZEBffOutline::selectPointsInRect(const QRectF& rect, const QZEBffCharTransform* t, Selection& out,
                                       double tolerance) const
{
    out.clear();
    const int n = pointCount();
    if (n <= 0 || !t->isRegular())
        return;
    const double r = fontTolerance(tolerance, t);
    const double x0 = t->toFontX(rect.x()), y0 = t->toFontY(rect.y());
    const double x1 = t->toFontX(rect.x() + rect.width()), y1 = t->toFontY(rect.y() + rect.height());
    // The mapping may swap the sides of the rectangle, so the corners are sorted before widening.
    // Corner heights of 700 and 100 with a tolerance of 5 give a band from 95 to 705, both limits
    // included.
    const double left = std::min(x0, x1) - r, right = std::max(x0, x1) + r;
    const double bottom = std::min(y0, y1) - r, top = std::max(y0, y1) + r;
    // With no tolerance an empty band holds nothing, even a point on it.
    if (r == 0 && (left == right || bottom == top))
        return;
    for (int i = 0; i < n; ++i) {
        const double x = outlineBuffer->x[i], y = outlineBuffer->y[i];
        if (x >= left && x <= right && y >= bottom && y <= top)
            out.add(uint32_t(i), uint32_t(i));
    }
}

void QZEBffOutline::selectPointAt(const QPointF& p, const QZEBffCharTransform* t, Selection& out,
                                  double tolerance) const
{
    out.clear();
    const int i = findPoint(p.x(), p.y(), t, tolerance);
    if (i < 0)
        return;
    int first = -1, last = -1;
    // The two coincident ends of a closed contour go together.
    if (contourEndsOfPoint(i, &first, &last) && (i == first || i == last)) {
        // Two single ranges, not one from first to last: for a contour of points 4 to 9 only 4 and
        // 9 are selected, and the points between stay out.
        out.add(uint32_t(first), uint32_t(first));
        out.add(uint32_t(last), uint32_t(last));
        return;
    }
    out.add(uint32_t(i), uint32_t(i));
}

// Takes the whole contour of the nearest point. The position must be within the tolerance of a
// point; a place on a curve between points or inside the filled area selects nothing.
void QZEBffOutline::selectContourAt(const QPointF& p, const QZEBffCharTransform* t, Selection& out,
                                    double tolerance) const
{
    out.clear();
    const int i = findPoint(p.x(), p.y(), t, tolerance);
    int first = -1, last = -1;
    if (i >= 0 && contourEndsOfPoint(i, &first, &last))
        out.add(uint32_t(first), uint32_t(last));
}

// Null labels leave an empty selection. Otherwise the array needs one entry for each contour or
// each point, depending on the kind. Contour labels are widened to the full point range, because
// the selection always stores point indexes.
void QZEBffOutline::selectFromLabels(const int32_t* labels, int labelKind)
{
    selection.clear();
    if (!labels)
        return;
    if (labelKind & PXB_SELECT_CONTOURS) {
        const int contours = contourCount();
        for (int c = 0; c < contours; ++c) {
            int first = -1, last = -1;
            if (labels[c] != 0 && contourPointRange(c, &first, &last))
                selection.add(uint32_t(first), uint32_t(last));
        }
        return;
    }
    const int n = pointCount();
    for (int i = 0; i < n; ++i) {
        // One range per run of labelled points: the list stays short.
        if (labels[i] == 0)
            continue;
        // Extends the run as far as labels follow one another: the labels 0 1 1 0 1 give the
        // ranges 1 to 2 and 4 to 4.
        int j = i;
        while (j + 1 < n && labels[j + 1] != 0)
            ++j;
        selection.add(uint32_t(i), uint32_t(j));
        // Resumes behind the run, as the loop's own increment steps past j.
        i = j;
    }
}

// Answers contour numbers, not point indexes, although the selection it reads holds points. The
// steps are a direct pick by touched points and then, in group mode, the contours nested in those.
Selection QZEBffOutline::selectedContours() const
{
    Selection result;
    const int contours = contourCount();
    if (contours <= 0)
        return result;
    // In this mode the stored ranges do not matter: all contours count even if no point is
    // selected.
    if (selection.mode == OutlineSelectCharacter) {
        result.add(0u, uint32_t(contours - 1));
        return result;
    }
    std::vector<bool> picked(size_t(contours), false);
    for (int c = 0; c < contours; ++c) {
        int first = -1, last = -1;
        if (!contourPointRange(c, &first, &last))
            continue;
        Selection range({{uint32_t(first), uint32_t(last)}});
        // One shared point is enough: a selection of 9 to 12 picks a contour of points 4 to 9.
        if (!QZEBOutlineSelection::intersection(selection, range).isEmpty())
            picked[size_t(c)] = true;
    }
    // A snapshot of the direct picks, so that contours added by the nesting loop do not themselves
    // pull in further ones.
    std::vector<bool> direct = picked;
    if (selection.mode == OutlineSelectContourGroups) {
        // One level: contours inside a directly selected one.
        for (int w = 0; w < contours; ++w) {
            if (!direct[size_t(w)])
                continue;
            // The nesting test needs the drawing copy; without it this mode yields the same
            // contours as plain contour mode.
            for (int k = 0; k < contours; ++k)
                if (!direct[size_t(k)] && contourInsideContour(k, w))
                    picked[size_t(k)] = true;
        }
    }
    for (int c = 0; c < contours; ++c)
        if (picked[size_t(c)])
            result.add(uint32_t(c), uint32_t(c));
    return result;
}

// Point mode returns the ranges as stored. The other modes go through selectedContours and widen
// each contour to its full point range, so one selected point stands for its whole contour.
Selection QZEBffOutline::selectedPoints() const
{
    if (selection.mode == OutlineSelectPoints)
        return Selection(selection.ranges());
    Selection result;
    const Selection contours = selectedContours();
    for (const auto& r : contours.ranges()) {
        for (uint32_t c = r.first; c <= r.second; ++c) {
            int first = -1, last = -1;
            if (contourPointRange(int(c), &first, &last))
                result.add(uint32_t(first), uint32_t(last));
            // Leaves before the increment, because a range ending at the largest 32-bit value
            // would wrap c to 0 and the loop would not end.
            if (c == r.second)
                break;
        }
    }
    return result;
}

// Turns ranges into one 0 or 1 per item, cutting off what lies beyond count: with a count of 5 the
// range 3 to 9 sets entries 3 and 4.
int32_t* QZEBffOutline::selectionMask(std::vector<int32_t>& mask, int count, const Selection& s)
{
    mask.assign(size_t(std::max(count, 0)), 0);
    for (const auto& r : s.ranges()) {
        // A range that starts past the end must be skipped, since the clamped last index would lie
        // before its start and fill would get a reversed range.
        if (count <= 0 || r.first >= uint32_t(count))
            continue;
        const uint32_t last = std::min<uint32_t>(r.second, uint32_t(count - 1));
        std::fill(mask.begin() + r.first, mask.begin() + last + 1, 1);
    }
    return mask.data();
}

// Point and contour masks live in separate vectors, so asking for one does not invalidate the
// other.
int32_t* QZEBffOutline::selectedPointMask() { return selectionMask(pointMask, pointCount(), selectedPoints()); }

int32_t* QZEBffOutline::selectedContourMask()
{
    return selectionMask(contourMask, contourCount(), selectedContours());
}

void QZEBffOutline::selectionBounds(double* xmin, double* xmax, double* ymin, double* ymax)
{
    // The zeros are the answer when there is no buffer or the selection cannot be set. Otherwise
    // the call overwrites the library's labels in the edited buffer. Null output pointers are
    // skipped.
    float box[4] = {0, 0, 0, 0};
    if (outlineBuffer && pxb_set_selection(outlineBuffer, selectedPointMask(), PXB_SELECT_POINTS) == PXB_OK)
        pxb_selection_bbox(outlineBuffer, &box[0], &box[1], &box[2], &box[3]);
    double* outs[4] = {xmin, xmax, ymin, ymax};
    for (int i = 0; i < 4; ++i)
        if (outs[i])
            *outs[i] = box[i];
}

// Writes a 4-byte outline length, the outline, a 4-byte selection length and the selection. With
// 100 outline bytes and 12 selection bytes, the second length is at offset 104, the selection at
// 108, and 120 bytes are needed.
size_t QZEBffOutline::serialize(void* data, size_t* size) const
{
    size_t outlineBytes = 0;
    if (outlineBuffer)
        pxb_serialize(outlineBuffer, nullptr, &outlineBytes);
    unsigned selectionBytes = 0;
    selection.serialize(nullptr, &selectionBytes);
    const size_t needed = outlineBytes + selectionBytes + 8;
    if (!data) {
        *size = needed;
        return needed;
    }
    if (*size < needed || !outlineBuffer) {
        *size = 0;
        return 0;
    }
    auto* p = static_cast<unsigned char*>(data);
    // Goes in as the room for the outline and comes back as the bytes used; the offsets below
    // build on it.
    size_t written = outlineBytes;
    if (pxb_serialize(outlineBuffer, p + 4, &written) != PXB_OK)
        written = 0;
    const int32_t l1 = int32_t(written);
    std::memcpy(p, &l1, 4);
    unsigned l2 = selectionBytes;
    selection.serialize(reinterpret_cast<uint32_t*>(p + written + 8), &l2);
    // The length is stored after the selection has been written, because that call may change l2.
    const int32_t l2Word = int32_t(l2);
    std::memcpy(p + written + 4, &l2Word, 4);
    *size = written + l2 + 8;
    return *size;
}

// Reads the layout written by serialize into the existing buffer. The length checks and the
// editable test come before the first change, so a refusal there leaves the outline as it was.
size_t QZEBffOutline::deserialize(const void* data, size_t* size)
{
    const size_t available = *size;
    auto fail = [&]() -> size_t {
        *size = 0;
        return 0;
    };
    if (!data || available < 4 || !outlineBuffer)
        return fail();
    const auto* p = static_cast<const unsigned char*>(data);
    int32_t l1 = 0, l2 = 0;
    std::memcpy(&l1, p, 4);
    // Pasted bytes are not to be trusted: every length is checked against
    // what is there before anything is read behind it.
    if (l1 < 0 || size_t(l1) > available - 4 || available - 4 - size_t(l1) < 4)
        return fail();
    std::memcpy(&l2, p + 4 + l1, 4);
    // The subtraction cannot wrap, because the check before it made sure that 8 + l1 bytes are
    // there.
    if (l2 < 0 || size_t(l2) > available - 8 - size_t(l1))
        return fail();
    if (!isEditable())
        return fail();
    size_t outlineBytes = size_t(l1);
    const bool outlineTaken = pxb_deserialize(outlineBuffer, p + 4, &outlineBytes) == PXB_OK && l1 >= 16;
    unsigned selectionBytes = unsigned(l2);
    QZEBOutlineSelection stored;
    // Decoded into a temporary, so that a selection part shorter than 4 bytes leaves the current
    // selection in place.
    stored.deserialize(reinterpret_cast<const uint32_t*>(p + 8 + l1), &selectionBytes);
    if (l2 >= 4)
        selection = stored;
    // Runs whatever the two parts gave, since the outline part may have changed the buffer.
    updateBezierData();
    *size = outlineTaken && l2 >= 4 ? size_t(l1) + size_t(l2) + 8 : 0;
    // Nonzero only when both parts were taken: lengths of 100 and 12 answer 120, the same total
    // that serialize gave.
    return *size;
}
