// The report bodies of the 'GPOS' lookups: single and pair adjustment and
// the three mark attachment types.
#include "datatree/QZEBff.h"
#include "datatree/QZEBffList.h"
#include "datatree/QZEBffXNode.h"
#include "layoutviewer/lookupReportParts.h"

#include <QObject>

namespace lookupreport {

namespace {

const QString kSeparator = QStringLiteral(", ");
// The number and glyph cells of the rows after a glyph's first.
const QString kNoGlyph = QStringLiteral("<td><b></b></td><td></td>");

// Leaves the list item open: each caller appends its tables and then the closing tag itself.
void openItem(QString& out)
{
    out += QLatin1String("<li><b>") + QObject::tr("positioning table:") + QLatin1String("</b><br />\n");
}

// An element that cannot be loaded reads as 0, so the caller sees no difference between a missing
// element and a stored 0.
int integerField(QZEBffXNode& list, int index, const char* field)
{
    QZEBffList* l = element(list, index);
    return l ? QZEBff::integerAt(l, field) : 0;
}

// An element that cannot be loaded shows as the word null, where integerField would give 0. The
// text is escaped here, so callers append the result to the page as it is.
QString textField(QZEBffXNode& list, int index, const char* field)
{
    QZEBffList* l = element(list, index);
    return l ? QZEBff::textAt(l, field).toHtmlEscaped() : QStringLiteral("null");
}

QString glyphColumn(QZEBffXNode& font, int gid)
{
    // The number is filled in before the name is appended. A glyph name that holds "%1" is
    // therefore never taken for a placeholder.
    return QStringLiteral("(%1) ").arg(gid) + glyphText(font, gid);
}

// The rows of the value lists named listPath of every subtable of format
// formatWanted (0: 1 or 2), numbered on over the subtables.
template <class Row>
void forEachRow(QZEBffXNode& subTables, int formatLow, int formatHigh, const char* listPath, Row row)
{
    // The row number runs on over the subtables: with 3 values in the first and 2 in the second,
    // the rows are numbered 0 to 4. A subtable passed over for its format uses up no numbers.
    int r = 0;
    const int n = elementCount(subTables);
    for (int s = 0; s < n; ++s) {
        QZEBffList* sub = element(subTables, s);
        // A subtable that cannot be loaded gets format 0, which lies below every range the callers
        // pass, so it is skipped like one of an unwanted format.
        const int format = sub ? QZEBff::integerAt(sub, "PosFormat") : 0;
        if (format < formatLow || format > formatHigh)
            continue;
        QZEBffXNode values = childHandle(subTables, s, listPath);
        const int count = elementCount(values);
        for (int k = 0; k < count; ++k) {
            // The row is claimed before anything of it is written. A refusal leaves all subtables
            // at once, not only this one, and the caller still closes its table, so a cut page
            // stays well-formed.
            if (!takeRows(1))
                return;
            row(values, k, r++);
        }
    }
}

void appendSingleAdjustmentTable(QString& out, QZEBffXNode& font, QZEBffXNode& subTables)
{
    out += QObject::tr("<table><tr><td><b>#</b></td><td><b>glyph</b></td><td><b>positioning</b></td></tr>\n");
    // Formats 1 and 2 both go through the same GIDValues list, so one row builder serves them.
    forEachRow(subTables, 1, 2, "Positioning/GIDValues", [&](QZEBffXNode& values, int k, int r) {
        out += QStringLiteral("<tr><td><b>%1</b></td><td>").arg(r) + glyphColumn(font, integerField(values, k, "GID"))
            + QLatin1String("</td><td>");
        QString prefix;
        appendValueRecord(out, prefix, kSeparator, values, k, "XPlc", "YPlc", "XAdv", "YAdv");
        out += QLatin1String("</td></tr>\n");
    });
    out += QLatin1String("</table>");
}

void appendPairAdjustmentTable(QString& out, QZEBffXNode& font, QZEBffXNode& subTables)
{
    out += QObject::tr("<table><tr><td><b>#</b></td><td><b>glyph 1</b></td><td><b>glyph 2</b></td>"
                       "<td><b>positioning</b></td></tr>\n");
    // Only format 1 subtables are listed, since the rows need a pair of single glyphs, GID1 and
    // GID2. Those of format 2 add no rows.
    forEachRow(subTables, 1, 1, "Positioning/GIDPairValues", [&](QZEBffXNode& values, int k, int r) {
        const int first = integerField(values, k, "GID1");
        const int second = integerField(values, k, "GID2");
        out += QStringLiteral("<tr><td><b>%1</b></td><td>").arg(r) + glyphColumn(font, first)
            + QLatin1String("</td><td>") + glyphColumn(font, second) + QLatin1String("</td><td>");
        // One prefix serves both value records of the pair. It is passed by reference, so what the
        // first call leaves in it decides how the second joins on within the same cell.
        QString prefix;
        appendValueRecord(out, prefix, kSeparator, values, k, "XPlc1", "YPlc1", "XAdv1", "YAdv1");
        appendValueRecord(out, prefix, kSeparator, values, k, "XPlc2", "YPlc2", "XAdv2", "YAdv2");
        out += QLatin1String("</td></tr>\n");
    });
    out += QLatin1String("</table>");
}

// The "#" column is added here, so a caller that passes three columns must write rows of four
// cells. The column texts go in unescaped and have to be fixed, translated text, not text from the
// font.
QString tableHead(const QStringList& columns)
{
    QString head = QStringLiteral("<table><tr><td><b>#</b></td>");
    for (const QString& c : columns)
        head += QLatin1String("<td><b>") + c + QLatin1String("</b></td>");
    return head + QLatin1String("</tr>\n");
}

void appendMarkTable(const QString& heading, QString& out, QZEBffXNode& font, QZEBffXNode& marks)
{
    out += tableHead({heading, QObject::tr("class"), QObject::tr("anchor")});
    const int n = elementCount(marks);
    // The bound is tested before takeRows, so no row is claimed past the last mark. A list that
    // ends exactly where the page is full does not mark the page as cut.
    for (int i = 0; i < n && takeRows(1); ++i) {
        out += QStringLiteral("<tr><td><b>%1</b></td><td>").arg(i);
        appendGlyphCell(out, QString(), font, marks, i, "GID");
        out += QLatin1String("</td><td>") + textField(marks, i, "Class") + QLatin1String("</td><td>");
        QString prefix;
        appendAnchor(out, prefix, kSeparator, marks, i, "XCoord", "YCoord", "AnchPnt");
        out += QLatin1String("</td></tr>\n");
    }
    out += QLatin1String("</table>");
}

// One row per anchor; the leading cells stand on the first row of their
// glyph (and component) only.
void appendAnchorRows(QString& out, QString leading, const QString& emptyLeading, QZEBffXNode& anchors)
{
    // A glyph or component without anchors gets no row at all, so its leading cells do not appear
    // either.
    const int n = elementCount(anchors);
    for (int j = 0; j < n && takeRows(1); ++j) {
        out += QLatin1String("<tr>") + leading + QLatin1String("<td>") + textField(anchors, j, "Class")
            + QLatin1String("</td><td>");
        QString prefix;
        appendAnchor(out, prefix, kSeparator, anchors, j, "XCoord", "YCoord", "AnchPnt");
        out += QLatin1String("</td></tr>\n");
        // From the second anchor on, blank cells stand in for the leading ones. emptyLeading must
        // hold as many cells as leading, or the class and anchor would slide into the wrong
        // columns. The parameter is a copy, so the caller's text is unchanged.
        leading = emptyLeading;
    }
}

QString glyphCell(QZEBffXNode& font, QZEBffXNode& list, int index)
{
    QString cell;
    appendGlyphCell(cell, QString(), font, list, index, "GID");
    return cell;
}

void appendBaseAnchorTable(int lookupType, QString& out, QZEBffXNode& font, QZEBffXNode& bases)
{
    out += tableHead({lookupType == 6 ? QObject::tr("mark 2") : QObject::tr("base"), QObject::tr("class"),
                      QObject::tr("anchor")});
    const int n = elementCount(bases);
    // Rows are claimed per anchor in appendAnchorRows, so this loop only asks whether the page is
    // already cut. Claiming here as well would count a base's first anchor twice and charge bases
    // that show nothing.
    for (int i = 0; i < n && !pageCut(); ++i) {
        const QString leading =
            QStringLiteral("<td><b>%1</b></td><td>").arg(i) + glyphCell(font, bases, i) + QLatin1String("</td>");
        QZEBffXNode anchors = childHandle(bases, i, lookupType == 6 ? "Mark2Anchor" : "BaseAnchor");
        // kNoGlyph holds two cells, matching the number and glyph cells of leading.
        appendAnchorRows(out, leading, kNoGlyph, anchors);
    }
    out += QLatin1String("</table>");
}

void appendLigatureAnchorTable(QString& out, QZEBffXNode& font, QZEBffXNode& ligatures)
{
    out += tableHead({QObject::tr("ligature"), QObject::tr("component"), QObject::tr("class"), QObject::tr("anchor")});
    const int n = elementCount(ligatures);
    for (int i = 0; i < n && !pageCut(); ++i) {
        // Not const, because it is replaced by blank cells once the ligature has been shown. It is
        // set anew for each ligature.
        QString glyph = QStringLiteral("<td><b>%1</b></td><td>").arg(i) + glyphCell(font, ligatures, i)
            + QLatin1String("</td>");
        QZEBffXNode components = childHandle(ligatures, i, "Component");
        const int count = elementCount(components);
        for (int j = 0; j < count; ++j) {
            QZEBffXNode anchors = childHandle(components, j, "LigatureAnchor");
            // The component number is a third leading cell, so the blank version needs a third
            // cell too.
            appendAnchorRows(out, glyph + QStringLiteral("<td>%1</td>").arg(j), kNoGlyph + QLatin1String("<td></td>"),
                             anchors);
            // The glyph is blanked only after a component that has anchors. If component 0 has
            // none and component 1 has two, the ligature's name stands on the first row of
            // component 1 instead of being lost with component 0.
            if (elementCount(anchors) > 0)
                glyph = kNoGlyph;
        }
    }
    out += QLatin1String("</table>");
}

void appendAttachmentSubtables(int lookupType, QString& out, QZEBffXNode& font, QZEBffXNode& subTables)
{
    // Type 6 attaches marks to marks and type 5 marks to ligatures; any other value is laid out as
    // mark to base. The titles, the list paths and the table builder below must all agree on that
    // choice.
    const bool markToMark = lookupType == 6;
    const QString firstTitle = markToMark ? QObject::tr("mark 1 array:") : QObject::tr("mark array:");
    const QString markHeading = markToMark ? QObject::tr("mark 1") : QObject::tr("mark");
    const QString secondTitle = markToMark        ? QObject::tr("mark 2 array:")
                                : lookupType == 5 ? QObject::tr("ligature array:")
                                                  : QObject::tr("base array:");
    const char* secondPath = markToMark        ? "Positioning/Mark2Array"
                             : lookupType == 5 ? "Positioning/LigatureArray"
                                               : "Positioning/BaseArray";
    out += QLatin1String("<ul>");
    const int n = elementCount(subTables);
    // Each subtable gives two list items, first its marks and then what they attach to. Once the
    // page is cut no further subtable is begun, but the one in progress still closes its tags.
    for (int s = 0; s < n && !pageCut(); ++s) {
        out += QLatin1String("<li><b>") + firstTitle + QLatin1String("</b><br />\n");
        QZEBffXNode array = childHandle(subTables, s, markToMark ? "Positioning/Mark1Array" : "Positioning/MarkArray");
        appendMarkTable(markHeading, out, font, array);
        out += QLatin1String("</li>\n<li><b>") + secondTitle + QLatin1String("</b><br />\n");
        // The handle is reused: the mark table is finished by now and no longer needs the first
        // array.
        array = childHandle(subTables, s, secondPath);
        if (lookupType == 5)
            appendLigatureAnchorTable(out, font, array);
        else
            appendBaseAnchorTable(lookupType, out, font, array);
        out += QLatin1String("</li>\n");
    }
    out += QLatin1String("</ul>");
}

} // namespace

void appendSingleAdjustment(QString& out, QZEBffXNode& font, QZEBffXNode& subTables)
{
    openItem(out);
    appendSingleAdjustmentTable(out, font, subTables);
    out += QLatin1String("</li>\n");
}

void appendPairAdjustment(QString& out, QZEBffXNode& font, QZEBffXNode& subTables)
{
    openItem(out);
    appendPairAdjustmentTable(out, font, subTables);
    out += QLatin1String("</li>\n");
}

// lookupType selects the layout in appendAttachmentSubtables, where 5 would give the same ligature
// tables as appendMarkToLigature.
void appendMarkAttachment(int lookupType, QString& out, QZEBffXNode& font, QZEBffXNode& subTables)
{
    openItem(out);
    appendAttachmentSubtables(lookupType, out, font, subTables);
    out += QLatin1String("</li>\n");
}

void appendMarkToLigature(QString& out, QZEBffXNode& font, QZEBffXNode& subTables)
{
    openItem(out);
    appendAttachmentSubtables(5, out, font, subTables);
    out += QLatin1String("</li>\n");
}

} // namespace lookupreport
