/*
 * Turns the glue's refusal record into one translated error line. The reason picks the sentence
 * and also decides which number of the record is read: the contour at fault or the limit met.
 * Nothing is posted here; the caller gets the text, or an empty string for a reason without a
 * sentence.
 */
#include "glyphtools/glueRefusalMessage.h"

#include "outline/pxb_tool_glue.h"

#include <QCoreApplication>

namespace {

// Gives this free function's texts a translation context of their own; without a matching
// translation the English text comes back unchanged.
QString tr(const char* text)
{
    return QCoreApplication::translate("GlueRefusal", text);
}

} // namespace

QString glueRefusalMessage(const QString& tool, const GlueRefusal& refusal)
{
    switch (refusal.reason) {
    // Such points belong to no contour, so there is no number to name.
    case GLUE_REFUSED_LOOSE_POINTS:
        return tr("[ERROR] %1 refused the glyph: points lie ahead of its first contour.").arg(tool);
    // Each arg call fills the lowest marker left, so the tool must come before the number. The
    // contour number is printed as stored: 3 gives "refused contour 3".
    case GLUE_REFUSED_COORDINATES:
        return tr("[ERROR] %1 refused contour %2: a coordinate is not a number or lies beyond 100 em.")
            .arg(tool)
            .arg(refusal.contour);
    case GLUE_REFUSED_SELF_CROSSING:
        return tr("[ERROR] %1 refused contour %2: it crosses itself into loops that run opposite ways; "
                  "untangle it first.")
            .arg(tool)
            .arg(refusal.contour);
    // From here the second marker is the limit; the contour field is not read for this reason.
    case GLUE_REFUSED_CONTOURS:
        return tr("[ERROR] %1 refused the selection: more contours than the %2 it can take.")
            .arg(tool)
            .arg(refusal.limit);
    case GLUE_REFUSED_POINTS:
        return tr("[ERROR] %1 refused the selection: its result would take more than %2 points.")
            .arg(tool)
            .arg(refusal.limit);
    case GLUE_FAILED_COMBINATION:
        return tr("[ERROR] %1 could not combine the chosen contours (in its working form they may take more "
                  "than %2 points).")
            .arg(tool)
            .arg(refusal.limit);
    // Unlike the self-crossing refusal above, this sentence reports a combination that failed and
    // says nothing of which way the loops run.
    case GLUE_FAILED_SELF_CROSSING:
        return tr("[ERROR] %1 could not combine the chosen contours: contour %2 crosses itself; "
                  "untangle it first.")
            .arg(tool)
            .arg(refusal.contour);
    case GLUE_FAILED_CUT:
        return tr("[ERROR] %1 could not cut contour %2 between the two anchor points.").arg(tool).arg(refusal.contour);
    case GLUE_REFUSED_CUT_OUTSIDE:
        return tr("[ERROR] %1 refused the anchor points: the line between them runs outside contour %2, "
                  "so the cut pieces would cross themselves.")
            .arg(tool)
            .arg(refusal.contour);
    case GLUE_FAILED_MATCH:
        return tr("[ERROR] %1 could not map its result back onto the glyph's curves.").arg(tool);
    // A new reason without a case of its own ends here and yields no message.
    default:
        return QString();
    }
}
