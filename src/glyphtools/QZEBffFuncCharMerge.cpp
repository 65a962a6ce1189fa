/*
 * Merges a glyph of another open font into a clone of the edited outline and hands the clone back
 * only when the result fits the coordinate range. The parameter names the source and the
 * placement; it is checked for a readable font and glyph first, then for equal outline kinds. The
 * edit appends the source contours, shifts them by an offset derived from both glyphs' origins and
 * widths, and sets the new metrics last, because the side bearing depends on the shifted points. A
 * watch on the source file reports when the tool can no longer run.
 */
#include "glyphtools/QZEBffFuncCharMerge.h"

#include "app/QZEBDialogs.h"
#include "app/postMessage.h"
#include "glyphtools/outlineEditHelpers.h"
#include "grapheditor/QZEBffCharacterItem.h"
#include "glyphview/QZEBffCharacter.h"
#include "glyphmodel/QZEBffFont.h"
#include "glyphmodel/QZEBffOutline.h"
#include "outline/pxb_buffer.h"

#include <cmath>
#include <memory>

QZEBffFuncCharMerge::QZEBffFuncCharMerge(QZEBffCharacterItem* item, QZEBGraphicsEditorScene* scene,
                                         QObject* parent)
    : QZEBffFuncCharParDockTool(item, scene, parent)
{
    initOutlineTool(QT_TRANSLATE_NOOP("FN", "Merge"), ":/merge.png", 0, 4);
    parameter = QZEBffFuncCharMergeParameter();
}

void QZEBffFuncCharMerge::connectParameterWidget(QZEBffMergeParamWidget* panel)
{
    connect(panel, &QZEBffMergeParamWidget::parameterChanged, this, &QZEBffFuncCharMerge::setParameter,
            Qt::UniqueConnection);
    connect(this, &QZEBffFuncCharMerge::parameterChanged, panel, &QZEBffMergeParamWidget::setParameter,
            Qt::UniqueConnection);
}

// The old watch is dropped before a new one is made, so closing a file that was the source earlier
// no longer reaches sourceClosed, and setting the same file again does not stack connections.
void QZEBffFuncCharMerge::setParameter(const QZEBffFuncCharMergeParameter& p)
{
    takeParameter(p);
    disconnect(sourceWatch);
    if (parameter.file)
        sourceWatch = connect(parameter.file.data(), &QObject::destroyed, this, &QZEBffFuncCharMerge::sourceClosed);
}

void QZEBffFuncCharMerge::sourceClosed()
{
    // The guarded pointer already reads null here.
    emit executableChanged(executable());
}

namespace {

// Fonts in a file: a single font reports no collection count.
bool hasFont(QZEBffFont* font, int fontIndex)
{
    // A negative count is read as one font, so index 0 is then the single valid one. A null font
    // gives 0 and fails the test for any index.
    const int count = font ? font->fontCount() : 0;
    return font && fontIndex >= 0 && fontIndex < (count < 0 ? 1 : count);
}

} // namespace

int QZEBffFuncCharMerge::outlineKindOf(QZEBffFile* file, int fontIndex)
{
    auto* font = dynamic_cast<QZEBffFont*>(file);
    if (!hasFont(font, fontIndex))
        return 0;
    // The kind sits in the low three bits of the properties; the mask drops the rest, so two fonts
    // compare equal by kind alone.
    return font->fontProperties(unsigned(fontIndex)) & 7;
}

int QZEBffFuncCharMerge::checkExecutable()
{
    // A closed file or a font or glyph that is not there cannot be read.
    auto* font = dynamic_cast<QZEBffFont*>(parameter.file.data());
    if (!hasFont(font, parameter.fontIndex))
        return 0;
    if (parameter.glyphIndex == QZEBffFuncCharMergeParameter::noGlyph
        || parameter.glyphIndex >= unsigned(font->glyphCount(unsigned(parameter.fontIndex))))
        return 0;
    // An adjustment outside 0 to 6 stops the run here, which keeps the placement switch in
    // editOutline to its named cases.
    return parameter.adjustment >= 0 && parameter.adjustment <= QZEBffFuncCharMergeParameter::Numeric ? 1 : 0;
}

bool QZEBffFuncCharMerge::checkOutlineTypes()
{
    QZEBffCharacterItem* item = glyphItem();
    const int edited = item ? outlineKindOf(item->file, int(item->fontIndex)) : 0;
    const int source = outlineKindOf(parameter.file.data(), parameter.fontIndex);
    // Two unreadable fonts would both give 0 and look equal, hence the separate test for a nonzero
    // kind.
    if (edited != 0 && edited == source)
        return true;
    const QString text = tr("[ERROR] Cannot merge different types of outline data.");
    QZEBMessageBoxRequest box;
    box.icon = QMessageBox::Warning;
    box.title = QStringLiteral("Glyph Editor");
    box.text = text;
    box.buttons = QMessageBox::Ok;
    QZEBDialogs::messageBox(box);
    postMessage(text, true);
    return false;
}

QZEBffOutline* QZEBffFuncCharMerge::editOutline(QZEBffOutline* outline)
{
    using P = QZEBffFuncCharMergeParameter;
    if (!outline || checkExecutable() == 0 || !checkOutlineTypes())
        return nullptr;
    // Merged into a copy: a result that does not fit a font is refused
    // without touching the glyph.
    std::unique_ptr<QZEBffOutline> merged(outline->clone());
    // A clone with a different number of points is an incomplete copy and is given up before
    // anything is merged into it.
    if (!merged || merged->pointCount() != outline->pointCount())
        return nullptr;
    PXB_BUFFER* buffer = merged->buffer();
    // Bounds and metrics of the edited glyph are read now, since appending contours to the same
    // buffer changes its bounds.
    const double xMinE = pxb_xmin(buffer), xMaxE = pxb_xmax(buffer);
    const double lsbE = pxb_left_side_bearing(buffer), aE = pxb_advance_width(buffer);
    double xMinS = 0, xMaxS = 0, lsbS = 0, aS = 0;

    QZEBffCharacter source;
    source.setFontInfo(parameter.file.data(), unsigned(parameter.fontIndex));
    source.setCharInfo(parameter.glyphIndex);
    source.updateOutline();
    QZEBffOutline* sourceOutline = source.status == QZEBffCharacter::StatusShown ? source.outline : nullptr;
    if (sourceOutline) {
        PXB_BUFFER* s = sourceOutline->buffer();
        xMinS = pxb_xmin(s);
        xMaxS = pxb_xmax(s);
        lsbS = pxb_left_side_bearing(s);
        aS = pxb_advance_width(s);
        const int n = pxb_point_count(s);
        if (n > 0) {
            // appendSelectedContours takes what is selected in the source, so the whole point
            // range is selected first. The source is a local object, and this selection disappears
            // with it.
            QZEBOutlineSelection all = sourceOutline->currentSelection();
            all.add(0, unsigned(n - 1));
            sourceOutline->setSelection(all);
            merged->appendSelectedContours(sourceOutline);
        } else {
            // A source without points, such as a space, clears the selection, so that the shift
            // below does not move the edited glyph's own contours.
            QZEBOutlineSelection none = merged->currentSelection();
            none.clear();
            merged->setSelection(none);
        }
    }

    // The origin is the left edge less the side bearing: xMin 60 with a bearing of 50 puts it at x
    // = 10.
    const double oE = xMinE - lsbE, oS = xMinS - lsbS;
    double dx = 0, dy = parameter.yOffset;
    // With both origins at 0 and widths of 600 for the edited glyph and 500 for the source, the
    // shift is 0 for LsbLsb, 100 for RsbRsb, 600 for LsbRsb, -500 for RsbLsb and 50 for
    // CenterTotalWidth. CenterWidth lines up the middles of the two bounding boxes and ignores the
    // widths.
    switch (parameter.adjustment) {
    case P::LsbLsb: dx = oE - oS; break;
    case P::RsbRsb: dx = (oE + aE) - (oS + aS); break;
    case P::LsbRsb: dx = (oE + aE) - oS; break;
    case P::RsbLsb: dx = oE - (oS + aS); break;
    case P::CenterWidth: dx = ((xMinE + xMaxE) - (xMinS + xMaxS)) * 0.5; break;
    case P::CenterTotalWidth: dx = (oE - oS) + (aE - aS) * 0.5; break;
    case P::Numeric: dx = parameter.x; dy = parameter.y; break;
    default: dy = 0; break;
    }
    if (dx != 0 || dy != 0 || std::isnan(dx) || std::isnan(dy)) {
        QZEBOutlineSelection selection = merged->currentSelection();
        const int mode = selection.mode;
        // Contour mode is set just for the shift, and the former mode is put back afterwards so
        // that the user's way of selecting survives the merge.
        selection.mode = OutlineSelectContours;
        merged->setSelection(selection);
        merged->transformSelectedPoints(QTransform::fromTranslate(dx, dy), 0);
        selection = merged->currentSelection();
        selection.mode = mode;
        merged->setSelection(selection);
    }

    const double xMinN = pxb_xmin(buffer);
    double advance = aE, origin = oE;
    // Without keepWidth, side by side placements add the widths. With 600 and 500 and origins at
    // 0, both give 1100; LsbRsb keeps the origin at 0, while RsbLsb moves it to -500, where the
    // source now begins. The other named cases take the source's width and shifted origin, and
    // Numeric keeps those of the edited glyph.
    if (parameter.keepWidth == 0) {
        switch (parameter.adjustment) {
        case P::LsbLsb: case P::RsbRsb: case P::CenterWidth: case P::CenterTotalWidth:
            advance = aS;
            origin = oS + dx;
            break;
        case P::LsbRsb:
            advance = aE + aS;
            origin = oS + dx - aE;
            break;
        case P::RsbLsb:
            advance = aE + aS;
            origin = oS + dx;
            break;
        default:
            break;
        }
    }
    double x0, x1, y0, y1;
    pxb_bbox(buffer, &x0, &x1, &y0, &y1);
    const bool fits = pxb_point_count(buffer) == 0
                      || (isOutlineCoordinate(x0) && isOutlineCoordinate(x1) && isOutlineCoordinate(y0)
                          && isOutlineCoordinate(y1));
    if (!fits || !outlineStepsFit(buffer) || !isOutlineCoordinate(advance) || advance < 0 ||
        !isOutlineCoordinate(xMinN - origin)) {
        postMessage(tr("[ERROR] Merge refused: the merged glyph leaves the coordinate range."), true);
        return nullptr;
    }
    // The bearing is measured from the chosen origin to the merged left edge. Release hands the
    // clone to the caller; on the earlier returns the unique pointer deletes it.
    pxb_set_metrics(buffer, pxb_char_number(buffer), advance, xMinN - origin);
    return merged.release();
}
