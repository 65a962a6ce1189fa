// Selecting points and metrics lines, storing and reverting the edited
// outline, version snapshots for undo and redo, and anchor marks.
#include "glyphview/QZEBffCharacter.h"

#include "app/postMessage.h"
#include "glyphmodel/QZEBGlyphHistoryStore.h"
#include "glyphmodel/QZEBffFont.h"
#include "glyphmodel/QZEBffOutline.h"
#include "glyphview/outlineDrawing.h"
#include "outline/pxb_buffer.h"

#include <QCoreApplication>
#include <QPainter>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

QString tr(const char* text) { return QCoreApplication::translate("QZEBffCharacter", text); }

// Labels the second item of a history entry; popVersion finds that item by position and size, not
// by this name.
constexpr const char* versionFormat = "version";
// Point pick tolerance in view units.
constexpr double pickTolerance = 5;

} // namespace

void QZEBffCharacter::clearPointAndMetricsSelection()
{
    selectedPoint = -1;
    selectedMetrics = MetricsNone;
}

// Drops a selected metrics line, as selectMetrics drops a selected point, so these setters leave
// at most one of the two set.
void QZEBffCharacter::selectPoint(int index)
{
    selectedPoint = index;
    selectedMetrics = MetricsNone;
}

void QZEBffCharacter::selectMetrics(MID id)
{
    selectedPoint = -1;
    selectedMetrics = id;
}

// Points win over metrics lines: a line is looked for just when no point lies within pickTolerance
// of the view position.
void QZEBffCharacter::selectPointOrMetrics(double x, double y)
{
    clearPointAndMetricsSelection();
    if ((style.showFlags & (ShowImage | ShowOutline | ShowPoints | ShowNumbers)) && outline)
        selectedPoint = outline->findPoint(x, y, &transform, pickTolerance);
    if (selectedPoint < 0) {
        selectedPoint = -1;
        selectedMetrics = metricsLineAt(x, y);
    }
}

void QZEBffCharacter::movePointOrMetrics(double x, double y)
{
    // With a metrics line selected, selectedPoint is -1, so dragging the line ends here and
    // changes nothing.
    if (selectedPoint < 0 || !outline)
        return;
    outline->movePoint(selectedPoint, x, y, &transform);
    setOutline(outline);
}

QZEBffCharacter::MID QZEBffCharacter::metricsLineAt(double x, double y) const
{
    const QZEBffCharTransform& t = transform;
    if (!(style.showFlags & ShowCharBox) || !t.isRegular())
        return MetricsNone;
    // Three view units as font units, squared so that signs do not matter below. With ux 1000 and
    // sx 500 this is 6 squared, 36: a line is hit from up to 6 font units away.
    const double tol = std::pow(3 * t.ux / t.sx, 2);
    const double fx = ((x - t.tx) / t.sx) * t.ux - t.ox;
    const double fy = ((y - t.ty) / t.sy) * t.uy - t.oy;
    // Origin and advance lines can be picked just within this distance above or below the
    // baseline. The origin is tested first and wins where both are in reach.
    const double band = 10 * t.markSize * unitsPerEm / std::fabs(t.sy);
    if (std::fabs(fy) <= band) {
        if (std::pow(fx - (xMin - lsb - xPlacement), 2) <= tol)
            return MetricsOrigin;
        if (std::pow(fx - (xMax + rsb + xAdvance - xPlacement), 2) <= tol)
            return MetricsAdvance;
    }
    const double across = (x - t.tx) / t.sx;
    if (across >= 0 && across <= 1) {
        if (std::pow(fy - (ascender - yPlacement), 2) <= tol)
            return MetricsAscender;
        if (fy * fy <= tol)
            return MetricsBaseline;
    }
    return MetricsNone;
}

void QZEBffCharacter::saveOutline()
{
    if (!font || !outline || status != StatusShown)
        return;
    font->setOutline(fontIndex, unsigned(glyphId()), outline);
}

void QZEBffCharacter::revertGlyph()
{
    if (!font || charIndex == unsigned(-1))
        return;
    const int gid = glyphId();
    std::printf("restore original glyph, fontindex=%u, charindex=%u\n", fontIndex, unsigned(gid));
    std::fflush(stdout);
    font->revertGlyph(fontIndex, unsigned(gid));
    // Has to follow the font's revert, so that the glyph is set up again from the reverted data.
    setCharInfo(charIndex);
}

// Appends a snapshot to the glyph's history: item 0 holds the outline bytes under the outline's
// type name, item 1 the glyph's current version number. popVersion relies on this order.
bool QZEBffCharacter::pushVersion(QZEBGlyphHistoryStore* store, const QString& text)
{
    if (!store)
        return false;
    updateOutline();
    if (!outline || status != StatusShown)
        return false;
    size_t size = 0;
    outline->serialize(nullptr, &size);
    if (size == 0)
        return false;
    QZEBGlyphHistoryStore::Entries& entries = store->entriesOf(charIndex);
    auto entry = std::make_unique<QZEBClipboard>();
    entry->setObjectName(text);
    // Moving the unique_ptr hands over ownership but leaves the object in place, so this pointer
    // stays good for filling or removing the entry.
    QZEBClipboard* made = entry.get();
    entries.push_back(std::move(entry));
    // A failed step takes back exactly the entry made here, so that no other
    // step of the glyph's history is lost.
    auto fail = [&]() {
        store->remove(charIndex, made);
        postMessage(tr("[ERROR] Failed to keep version \"%1\" of glyph %2.").arg(text).arg(charIndex), true);
        return false;
    };
    if (size > size_t(INT_MAX))
        return fail();
    // Makes an item of the measured size without content; lastData then gives its memory and
    // serialize writes straight into it.
    made->setData(nullptr, int(size), outline->typeName());
    char* bytes = nullptr;
    unsigned length = 0;
    made->lastData(&bytes, &length);
    if (!bytes || length != size)
        return fail();
    size_t written = size;
    if (outline->serialize(bytes, &written) == 0 || written != size)
        return fail();
    int32_t version = 1;
    if (font)
        version = font->glyphVersionCurrent(fontIndex, unsigned(glyphId()));
    made->setData(&version, int(sizeof version), versionFormat);
    return true;
}

bool QZEBffCharacter::popVersion(QZEBGlyphHistoryStore* store)
{
    if (!store)
        return false;
    updateOutline();
    if (!outline || status != StatusShown)
        return false;
    QZEBClipboard* entry = store->top(charIndex);
    // Bytes of another outline type are refused before any reading. The fallback keeps a null
    // format away from strcmp.
    if (entry->count() < 1 || std::strcmp(entry->format(0) ? entry->format(0) : "", outline->typeName()) != 0)
        return false;
    const char* bytes = nullptr;
    unsigned length = 0;
    entry->data(&bytes, &length, 0);
    if (!bytes || length == 0)
        return false;
    // Stands when the entry has no second item of exactly four bytes; pushVersion uses the same
    // default without a font.
    int32_t version = 1;
    if (entry->count() > 1) {
        const char* versionBytes = nullptr;
        unsigned versionLength = 0;
        entry->data(&versionBytes, &versionLength, 1);
        if (versionBytes && versionLength == sizeof version)
            std::memcpy(&version, versionBytes, sizeof version);
    }
    // Restore into a copy: bytes that do not read leave the glyph as it is.
    QZEBffOutline* restored = outline->clone();
    size_t size = length;
    if (!restored || restored->deserialize(bytes, &size) == 0) {
        delete restored;
        postMessage(tr("[ERROR] Version of glyph %1 is damaged and not restored.").arg(charIndex), true);
        return false;
    }
    const int original = font ? font->glyphVersionOriginal(fontIndex, unsigned(glyphId())) : 0;
    std::printf("undo_version = %ld, glyphVersionOriginal() = %ld\n", long(version), long(original));
    std::fflush(stdout);
    // A snapshot that carries the original version number brings back the font's own glyph instead
    // of storing its bytes as an edit. Just the selection comes from the snapshot, so it is read
    // before restored is deleted.
    if (font && version == original) {
        const QZEBOutlineSelection kept = restored->currentSelection();
        delete restored;
        revertGlyph();
        updateOutline();
        if (outline && status == StatusShown) {
            const int n = outline->pointCount();
            QZEBOutlineSelection s;
            // Cuts the selection to points that exist: 3 to 12 on a 10-point outline becomes 3 to
            // 9. Without points, n - 1 would wrap to a huge unsigned number, so the selection
            // stays empty.
            if (n > 0) {
                zebselection<unsigned long> all;
                all.add(0, static_cast<unsigned long>(n - 1));
                s = QZEBOutlineSelection::intersection(kept, all);
            }
            s.mode = kept.mode;
            outline->setSelection(s);
        }
        return true;
    }
    // saveOutline stores the member outline, so the restored one has to be set first.
    setOutline(restored);
    saveOutline();
    return true;
}

void QZEBffCharacter::drawSelection(QPainter* painter)
{
    if (!outline || !painter)
        return;
    penFor(12);
    brushFor(12);
    painter->setPen(pen);
    painter->setBrush(brush);
    drawOutlineSelection(painter, *outline, transform);
}

void QZEBffCharacter::addAnchor(int x, int y, int number, unsigned value) { anchors.push_back({x, y, number, value}); }

// The mark keeps the point's coordinates, not its index, so it stays in place when the point moves
// later. Fractions are cut off: 10.9 becomes 10.
void QZEBffCharacter::addAnchorAtPoint(int pointIndex, int number, unsigned value)
{
    updateOutline();
    if (!outline || !outline->buffer())
        return;
    PXB_BUFFER* b = outline->buffer();
    if (pointIndex < 0 || pointIndex >= pxb_point_count(b))
        return;
    addAnchor(int(pxb_x_coords(b)[pointIndex]), int(pxb_y_coords(b)[pointIndex]), number, value);
}
