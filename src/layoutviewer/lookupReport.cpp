/*
 * Builds the HTML page on one lookup of a layout table. makeLookupReport writes the title and the
 * items for script, language system, feature and lookup, then appendLookupBody picks a writer by
 * table tag and lookup type. Text is appended to one QString, and the data is read by selecting an
 * element of a list node and then asking that list for fields. The row budget behind gRowsLeft is
 * shared by the writers through takeRows, so that a huge lookup ends in a cut page with a note.
 */
#include "layoutviewer/lookupReport.h"

#include "datatree/QZEBff.h"
#include "datatree/QZEBffList.h"
#include "datatree/QZEBffXNode.h"
#include "fontfile/QZEBffOTFMainNode.h"
#include "layoutviewer/lookupReportParts.h"

#include <QObject>

namespace lookupreport {

namespace {

// The largest 16-bit value stands for an absent point in appendPointField; 0 cannot serve there,
// since it is printed as a point number.
constexpr int kNoPoint = 65535;

// The text of a value of the loaded element, HTML-escaped; "null" when there
// is no element.
QString escapedTextAt(QZEBffList* list, const char* field)
{
    // The text comes from font data and goes straight into markup, so it has to be escaped here.
    return list ? QZEBff::textAt(list, field).toHtmlEscaped() : QStringLiteral("null");
}

QString escapedInformation(QZEBffList* list)
{
    return QZEBff::nodeInformation(list).toHtmlEscaped();
}

// The integer field of element index, with whether it was there.
int fieldAt(QZEBffXNode& list, int index, const char* field, bool* ok)
{
    QZEBffList* l = element(list, index);
    *ok = false;
    // ok is cleared first because integerAt is not called when there is no element, and the
    // caller's old value would survive.
    return l ? QZEBff::integerAt(l, field, ok) : 0;
}

} // namespace

namespace {

// The rows left to the page being built; null while none is.
int* gRowsLeft = nullptr;

// Gives makeLookupReport's page its rows for the time it is built.
class PageRows
{
public:
    // The budget of an outer page is kept and put back by the destructor, so pages may nest, but
    // they must end in reverse order of their start.
    PageRows() : m_outer(gRowsLeft) { gRowsLeft = &m_left; }
    ~PageRows() { gRowsLeft = m_outer; }
    // The global points at a member of this very object; a copy going out of scope would reset it
    // too early.
    PageRows(const PageRows&) = delete;
    PageRows& operator=(const PageRows&) = delete;

private:
    int m_left = kMaxReportRows;
    int* m_outer;
};

} // namespace

// Grants all n rows or none. With 3 left, a request for 5 is refused and the budget becomes -1, so
// that a later request for 1 is refused too and the page does not go on after a gap.
bool takeRows(int n)
{
    // With no page being built there is no limit.
    if (!gRowsLeft)
        return true;
    if (*gRowsLeft < n) {
        *gRowsLeft = -1;
        return false;
    }
    *gRowsLeft -= n;
    return true;
}

// Tells a refused request from a budget that was just used up: taking the last 3 of 3 rows leaves
// 0, which is not a cut.
bool pageCut()
{
    return gRowsLeft && *gRowsLeft < 0;
}

// Returns the list itself with the element selected, not an object of its own. A later call on the
// same list moves the selection, so read the fields of one element before asking for the next.
QZEBffList* element(QZEBffXNode& handle, int index)
{
    auto* list = qobject_cast<QZEBffList*>(handle.validate());
    // The sign is tested before the cast, which would turn -1 into a huge unsigned index.
    if (!list || index < 0 || !list->selectElement(unsigned(index)))
        return nullptr;
    return list;
}

int elementCount(QZEBffXNode& handle)
{
    auto* list = qobject_cast<QZEBffList*>(handle.validate());
    // A handle that does not lead to a list counts as empty, so loops over it simply do not run.
    return list ? int(list->count()) : 0;
}

QZEBffXNode childHandle(QZEBffXNode& handle, int index, const char* path)
{
    // The path is looked up below the list after its element is selected, so the child belongs to
    // that index. On failure the handle is made from null, and callers pass it on to elementCount
    // or element without a check.
    QZEBffList* list = element(handle, index);
    return QZEBffXNode(list ? list->findNode(path) : nullptr);
}

QString glyphText(QZEBffXNode& font, int gid)
{
    if (auto* main = qobject_cast<QZEBffOTFMainNode*>(font.validate())) {
        QString name;
        main->glyphNameInfo(name, unsigned(gid), false);
        return name.toHtmlEscaped();
    }
    // Without a font main node the glyph is shown by number, for example GID36.
    return QStringLiteral("GID%1").arg(gid);
}

// Appends nothing and returns false when the field cannot be read. Callers change the prefix only
// on true, which keeps separators strictly between cells.
bool appendGlyphCell(QString& out, const QString& prefix, QZEBffXNode& font, QZEBffXNode& list, int index,
                     const char* field)
{
    bool ok = false;
    const int gid = fieldAt(list, index, field, &ok);
    if (!ok)
        return false;
    out += prefix + QStringLiteral("(%1) ").arg(gid) + glyphText(font, gid);
    return true;
}

bool appendNonZeroField(QString& out, const QString& prefix, QZEBffXNode& list, int index, const char* field)
{
    bool ok = false;
    const int value = fieldAt(list, index, field, &ok);
    if (!ok || value == 0)
        return false;
    out += prefix + QLatin1String(field) + QLatin1Char('=') + QString::number(value);
    return true;
}

bool appendPointField(QString& out, const QString& prefix, QZEBffXNode& list, int index, const char* field)
{
    bool ok = false;
    const int value = fieldAt(list, index, field, &ok);
    if (!ok || value == kNoPoint)
        return false;
    out += prefix + QLatin1String(field) + QLatin1Char('=') + QString::number(value);
    return true;
}

// prefix goes in and out: the caller's text precedes the first value printed, and separator the
// later ones. For the values 0, -20, 15, 0 only the second and third field appear, the second
// after the caller's prefix and the third after separator.
void appendValueRecord(QString& out, QString& prefix, const QString& separator, QZEBffXNode& list, int index,
                       const char* x, const char* y, const char* xAdvance, const char* yAdvance)
{
    for (const char* field : {x, y, xAdvance, yAdvance})
        if (appendNonZeroField(out, prefix, list, index, field))
            prefix = separator;
}

void appendAnchor(QString& out, QString& prefix, const QString& separator, QZEBffXNode& list, int index,
                  const char* x, const char* y, const char* point)
{
    for (const char* field : {x, y})
        if (appendNonZeroField(out, prefix, list, index, field))
            prefix = separator;
    // The point goes by the other test, so point 0 is printed while a coordinate of 0 is left out.
    if (appendPointField(out, prefix, list, index, point))
        prefix = separator;
}

namespace {

bool appendSequence(QString& out, QZEBffXNode& font, QZEBffXNode& node, const char* sequenceName, bool reversed)
{
    QZEBffNode* parent = node.validate();
    QZEBffXNode sequence(parent ? parent->findNode(sequenceName) : nullptr);
    const int n = elementCount(sequence);
    if (n == 0)
        return false;
    // Backtrack coverages are stored from the glyph nearest the input outwards. Reversed, three of
    // them give the columns 2, 1, 0, which is the order of the text. Both table rows use this
    // mapping, so headings and cells stay in line.
    const auto position = [n, reversed](int i) { return reversed ? n - 1 - i : i; };
    out += QLatin1String("<table><tr>");
    for (int i = 0; i < n; ++i)
        out += QObject::tr("<td><b>position %1</b></td>").arg(position(i));
    out += QLatin1String("</tr>\n<tr>");
    for (int i = 0; i < n; ++i) {
        out += QLatin1String("<td>");
        QZEBffXNode coverage = childHandle(sequence, position(i), "Coverage");
        QString prefix;
        const int glyphs = elementCount(coverage);
        // The index is tested first, so no row is charged past the end. A refused row ends only
        // this loop; the cells and the table are still closed, and the markup stays balanced.
        for (int g = 0; g < glyphs && takeRows(1); ++g)
            if (appendGlyphCell(out, prefix, font, coverage, g, "GID"))
                prefix = QStringLiteral("<br />");
        out += QLatin1String("</td>");
    }
    out += QLatin1String("</tr>\n</table>");
    return true;
}

} // namespace

bool appendCoverageSequence(QString& out, QZEBffXNode& font, QZEBffXNode& node, const char* sequenceName)
{
    return appendSequence(out, font, node, sequenceName, false);
}

bool appendBacktrackSequence(QString& out, QZEBffXNode& font, QZEBffXNode& node, const char* sequenceName)
{
    return appendSequence(out, font, node, sequenceName, true);
}

namespace {

void appendScriptItem(QString& out, QZEBffXNode& scriptList, int scriptIndex)
{
    out += QLatin1String("<li>");
    if (scriptIndex == -1) {
        out += QObject::tr("<b>script:</b> <i>not specified</i>");
    } else {
        QZEBffList* list = element(scriptList, scriptIndex);
        out += QObject::tr("<b>script:</b> (index=%1) ").arg(scriptIndex) + escapedTextAt(list, "ScriptTag")
            + QLatin1String(", ") + escapedInformation(list);
    }
    out += QLatin1String("</li>\n");
}

void appendLanguageSystemItem(QString& out, QZEBffXNode& langSysList, int languageSystemIndex)
{
    out += QLatin1String("<li>");
    if (languageSystemIndex == -1) {
        out += QObject::tr("<b>language system:</b> <i>not specified</i>");
    } else if (languageSystemIndex == 0) {
        out += QObject::tr("<b>language system:</b> <i>default</i>");
    } else {
        // Index 0 means the default, so the list elements are shifted by one: 3 selects element 2
        // and is shown as index=2.
        QZEBffList* list = element(langSysList, languageSystemIndex - 1);
        out += QObject::tr("<b>language system:</b> (index=%1) ").arg(languageSystemIndex - 1)
            + escapedTextAt(list, "LangSysTag") + QLatin1String(", ") + escapedInformation(list);
    }
    out += QLatin1String("</li>\n");
}

void appendFeatureItem(QString& out, QZEBffXNode& featureList, int featureIndex)
{
    out += QLatin1String("<li>");
    if (featureIndex == -1) {
        out += QObject::tr("<b>feature:</b> <i>not specified</i>");
    } else {
        QZEBffList* list = element(featureList, featureIndex);
        out += QObject::tr("<b>feature:</b> (index=%1) ").arg(featureIndex) + escapedTextAt(list, "FeatureTag")
            + QLatin1String(", ") + escapedInformation(list);
    }
    out += QLatin1String("</li>\n");
}

// Searches the lookup indices of every feature, since the link is stored only from feature to
// lookup.
void appendReferringFeatures(QString& out, QZEBffXNode& featureList, int lookupIndex)
{
    QString features;
    QString separator;
    const int n = elementCount(featureList);
    for (int f = 0; f < n; ++f) {
        QZEBffXNode indices = childHandle(featureList, f, "LookupIndex");
        const int count = elementCount(indices);
        for (int k = 0; k < count; ++k) {
            bool ok = false;
            const int index = fieldAt(indices, k, "Index", &ok);
            if (!ok || index != lookupIndex)
                continue;
            // Selects feature f again for its tag; the inner loop moves the selection of the index
            // list, which is another list.
            features += separator + QStringLiteral("(%1) ").arg(f) + escapedTextAt(element(featureList, f), "FeatureTag");
            separator = QStringLiteral(", ");
        }
    }
    if (!features.isEmpty())
        out += QLatin1String(",<br />") + QObject::tr("refered to by features: ") + features + QLatin1Char('.');
    else
        out += QLatin1String(",<br />") + QObject::tr("not directly refered to by any feature.");
}

void appendLookupItem(QString& out, QZEBffXNode& featureList, QZEBffXNode& lookupList, int lookupIndex)
{
    out += QLatin1String("<li>");
    if (lookupIndex == -1) {
        out += QObject::tr("<b>lookup:</b> <i>not specified</i>");
    } else {
        QZEBffList* list = element(lookupList, lookupIndex);
        const int type = list ? QZEBff::integerAt(list, "LookupType") : 0;
        out += QObject::tr("<b>lookup:</b> (index=%1,type=%2) ").arg(lookupIndex).arg(type);
        out += escapedInformation(element(lookupList, lookupIndex));
        appendReferringFeatures(out, featureList, lookupIndex);
    }
    out += QLatin1String("</li>\n");
}

void appendLookupBody(QString& out, const char* tableTag, QZEBffXNode& font, QZEBffXNode& lookupList,
                      int lookupIndex)
{
    QZEBffList* list = element(lookupList, lookupIndex);
    const int type = list ? QZEBff::integerAt(list, "LookupType") : 0;
    QZEBffXNode subTables = childHandle(lookupList, lookupIndex, "SubTable");
    // Without a subtable list nothing is written, not even the message for an unhandled type.
    if (!qobject_cast<QZEBffList*>(subTables.validate()))
        return;
    const QByteArray tag(tableTag);
    // The two tables number their types separately: 4 is a mark attachment in GPOS but a ligature
    // in GSUB. The tag must therefore be settled before the type.
    if (tag == "GPOS") {
        switch (type) {
        case 1: appendSingleAdjustment(out, font, subTables); break;
        case 2: appendPairAdjustment(out, font, subTables); break;
        case 4:
        // Both types share one writer, which is given the type to tell them apart.
        case 6: appendMarkAttachment(type, out, font, subTables); break;
        case 5: appendMarkToLigature(out, font, subTables); break;
        default:
            out += QObject::tr("<li><i>Sorry, no report available for GPOS lookup type %1.</i></li>").arg(type);
        }
    } else if (tag == "GSUB") {
        switch (type) {
        case 1: appendSingleSubstitution(out, font, subTables); break;
        case 3: appendAlternateSubstitution(out, font, subTables); break;
        case 4: appendLigatureSubstitution(out, font, subTables); break;
        // The records of a chaining rule name other lookups by index, so this writer also needs
        // the whole lookup list.
        case 6: appendChainContextSubstitution(out, font, lookupList, subTables, lookupIndex); break;
        default:
            out += QObject::tr("<li><i>Sorry, no report available for GSUB lookup type %1.</i></li>").arg(type);
        }
    }
}

} // namespace

} // namespace lookupreport

// Replaces whatever html held. An index of -1 means not specified, and a null tableTag gives a
// page with the heading only.
void makeLookupReport(QString& html, const char* tableTag, QZEBffXNode& fontHandle, QZEBffXNode& scriptListHandle,
                      QZEBffXNode& featureListHandle, QZEBffXNode& lookupListHandle, QZEBffXNode& langSysListHandle,
                      int scriptIndex, int featureIndex, int lookupIndex, int languageSystemIndex)
{
    using namespace lookupreport;
    const QString title = tableTag ? QObject::tr("'%1' Table Report").arg(QString::fromLatin1(tableTag).toHtmlEscaped())
                                   : QObject::tr("no layout table selected");
    html = QLatin1String("<html>\n<head>\n<title>") + title + QLatin1String("</title>\n</head>\n<body>\n<h1>") + title
        + QLatin1String("</h1>\n");
    if (tableTag) {
        // Must exist before the first writer runs and still exist at pageCut, which sees no cut
        // once the budget is gone.
        PageRows rows;
        // The place just below the heading. It stays right as long as the writers only append.
        const qsizetype top = html.size();
        html += QLatin1String("<ul>\n");
        appendScriptItem(html, scriptListHandle, scriptIndex);
        appendLanguageSystemItem(html, langSysListHandle, languageSystemIndex);
        appendFeatureItem(html, featureListHandle, featureIndex);
        appendLookupItem(html, featureListHandle, lookupListHandle, lookupIndex);
        appendLookupBody(html, tableTag, fontHandle, lookupListHandle, lookupIndex);
        if (pageCut()) {
            // Said where the reader looks first, and where the page stops.
            const QString note =
                QObject::tr("This report shows the first %1 rows of the lookup only; the sub-view shows every entry.")
                    .arg(kMaxReportRows);
            // Goes in before the list is closed, as its last item.
            html += QLatin1String("<li><i>") + QObject::tr("The report stops here.") + QLatin1Char(' ') + note
                + QLatin1String("</i></li>\n");
            html.insert(top, QLatin1String("<p><i>") + note + QLatin1String("</i></p>\n"));
        }
        html += QLatin1String("</ul>\n");
    }
    html += QLatin1String("</body>\n</html>\n");
}
