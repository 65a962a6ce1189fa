// What the tools that move points of an outline share: the guard before an
// edit, the range a coordinate must stay in, and keeping the glyph's advance
// width and origin while the points move.
#pragma once

#include <QString>

#include <memory>

class QZEBffOutline;
struct PXB_BUFFER;

// The outline has points, a selection, is editable and its arrays hold its
// points.
bool canEditSelection(QZEBffOutline* outline);

// A finite value that a glyph outline in a font can store (16-bit signed).
bool isOutlineCoordinate(double value);

// Whether a glyph can store the outline's points: 'glyf' holds each point as
// a 16-bit step from the point before it, so no two points may lie further
// apart on an axis than a step can reach; a charstring steps from point to
// point in 16.16 numbers, below 32,768 units.
bool outlineStepsFit(const PXB_BUFFER* buffer);

// Every coordinate in range and every step within reach.
bool outlineFits(const PXB_BUFFER* buffer);

struct KeptBearing {
    double lsb = 0;
    double xmin = 0;
};
KeptBearing keepBearingBefore(const PXB_BUFFER* buffer);

// After the points moved: header and contour table recomputed in place, the
// drawing copy rebuilt, the advance kept and the left side bearing moved by
// as much as the smallest x moved, so the origin stays where it was.
void finishPointEdit(QZEBffOutline* outline, const KeptBearing& before);

// A copy of the outline to work on, or null when the copy could not take
// every point: its result would lose the rest of the glyph.
std::unique_ptr<QZEBffOutline> wholeCopy(QZEBffOutline* outline);

// Runs an outline algorithm on a copy of the outline with the mask of the
// contours the selection touches: the copy with its header, drawing copy and
// origin brought up to date and nothing selected, or null (no undo step)
// when there is nothing to do or the routine fails, which posts
// errorFormat with the status.
template <class Routine>
QZEBffOutline* runOnCopy(QZEBffOutline* outline, Routine routine, const QString& errorFormat);
QZEBffOutline* runOnCopyWith(QZEBffOutline* outline, int (*routine)(void*, PXB_BUFFER*, const int32_t*),
                             void* context, const QString& errorFormat);

template <class Routine>
QZEBffOutline* runOnCopy(QZEBffOutline* outline, Routine routine, const QString& errorFormat)
{
    return runOnCopyWith(
        outline,
        [](void* r, PXB_BUFFER* buffer, const int32_t* mask) { return (*static_cast<Routine*>(r))(buffer, mask); },
        &routine, errorFormat);
}
