// The report bodies of the 'GSUB' lookups: single, alternate and ligature
// substitution, and coverage-based chaining contexts with the lookups their
// records apply, expanded in place.
#include "datatree/QZEBff.h"
#include "datatree/QZEBffList.h"
#include "datatree/QZEBffXNode.h"
#include "layoutviewer/lookupReportParts.h"

#include <QObject>

namespace lookupreport {

namespace {

// The values of SubstFormat that a type 6 subtable is told apart by. The report expands rules of
// the coverage format only and names the others with a reason.
constexpr int kGlyphContextFormat = 1;
constexpr int kClassContextFormat = 2;
constexpr int kCoverageContextFormat = 3;

const QString kListSeparator = QStringLiteral(", ");

// ok is cleared first, because a missing element returns before integerAt could set it. Callers
// that pass ok can thus tell a stored 0 from an index outside the list.
int integerField(QZEBffXNode& list, int index, const char* field, bool* ok = nullptr)
{
    QZEBffList* l = element(list, index);
    if (ok)
        *ok = false;
    return l ? QZEBff::integerAt(l, field, ok) : 0;
}

void openItem(QString& out)
{
    out += QLatin1String("<li>") + QObject::tr("<b>substitution table:</b><br />\n");
}

// One row per element of every subtable's "Substitution" list, numbered on
// over the subtables.
template <class Row>
void forEachSubstitution(QZEBffXNode& subTables, Row row)
{
    // Numbers run on across subtables: after 4 substitutions in the first, the second starts at
    // row 4.
    int r = 0;
    const int n = elementCount(subTables);
    for (int s = 0; s < n; ++s) {
        QZEBffXNode list = childHandle(subTables, s, "Substitution");
        const int count = elementCount(list);
        for (int k = 0; k < count; ++k) {
            // A refused row ends the walk over all subtables. The callers close their table after
            // this returns, so the markup stays complete on a cut page.
            if (!takeRows(1))
                return;
            row(list, k, r++);
        }
    }
}

void appendSingleSubstitutionTable(QString& out, QZEBffXNode& font, QZEBffXNode& subTables)
{
    out += QObject::tr("<table><tr><td><b>#</b></td><td><b>replace glyph</b></td><td><b>with glyph</b></td></tr>\n");
    forEachSubstitution(subTables, [&](QZEBffXNode& list, int k, int r) {
        const int g = integerField(list, k, "GID");
        const int s = integerField(list, k, "SUB");
        // Each number is filled into its own piece before a glyph name is joined on, so a "%1"
        // inside a name is left alone.
        out += QStringLiteral("<tr><td><b>%1</b></td><td>(%2) ").arg(r).arg(g) + glyphText(font, g)
            + QStringLiteral("</td><td>(%1) ").arg(s) + glyphText(font, s) + QLatin1String("</td></tr>\n");
    });
    out += QLatin1String("</table>");
}

// A row of a glyph cell and a list of glyph cells.
void appendGlyphListTable(QString& out, QZEBffXNode& font, QZEBffXNode& subTables, const QString& header,
                          const char* glyphField, const char* listName)
{
    out += header;
    forEachSubstitution(subTables, [&](QZEBffXNode& list, int k, int r) {
        // forEachSubstitution has already claimed this row, and that claim also covers the first
        // kGlyphsPerRow glyphs of the list.
        out += QStringLiteral("<tr><td><b>%1</b></td><td>").arg(r);
        appendGlyphCell(out, QString(), font, list, k, glyphField);
        out += QLatin1String("</td><td>");
        QZEBffXNode glyphs = childHandle(list, k, listName);
        QString prefix;
        const int count = elementCount(glyphs);
        for (int g = 0; g < count; ++g) {
            // Indexes 0 to 15 are covered by the row itself, and each later glyph claims one more:
            // a list of 20 glyphs costs 1 + 4 = 5 rows. When a claim fails, the dots show that the
            // list goes on, and the row is still closed below.
            if (g >= kGlyphsPerRow && !takeRows(1)) {
                out += prefix + QStringLiteral("...");
                break;
            }
            // The separator starts only after a call that reports success, so a glyph that gives
            // no cell does not put a comma at the head of the list.
            if (appendGlyphCell(out, prefix, font, glyphs, g, "GID"))
                prefix = kListSeparator;
        }
        out += QLatin1String("</td></tr>\n");
    });
    out += QLatin1String("</table>");
}

void appendAlternateTable(QString& out, QZEBffXNode& font, QZEBffXNode& subTables)
{
    appendGlyphListTable(out, font, subTables,
                         QObject::tr("<table><tr><td><b>#</b></td><td><b>glyph</b></td><td><b>alternatives</b></td>"
                                     "</tr>\n"),
                         "GID", "Alternate");
}

void appendLigatureTable(QString& out, QZEBffXNode& font, QZEBffXNode& subTables)
{
    appendGlyphListTable(out, font, subTables,
                         QObject::tr("<table><tr><td><b>#</b></td><td><b>ligature</b></td><td><b>components</b></td>"
                                     "</tr>\n"),
                         "LigGlyph", "Component");
}

// Declared ahead because the two functions call each other: a subtable's rule leads to its lookup
// records, and a record may lead to the subtables of another chaining lookup.
void appendChainContextSubtables(QString& out, QZEBffXNode& font, QZEBffXNode& lookupList, QZEBffXNode& subTables,
                                 Expansion& expansion);

void appendLookupRecords(QString& out, QZEBffXNode& font, QZEBffXNode& lookupList, QZEBffXNode& rule,
                         Expansion& expansion)
{
    // A rule that does not validate gives an empty handle and ends in the same message as a rule
    // without records.
    QZEBffNode* ruleNode = rule.validate();
    QZEBffXNode records(ruleNode ? ruleNode->findNode("Lookup") : nullptr);
    const int n = elementCount(records);
    if (n == 0) {
        out += QLatin1String("<li><i>") + QObject::tr("no lookups specified to apply at any position")
            + QLatin1String("</i></li>\n");
        return;
    }
    // Each record is a row of the page: subtables may share one rule of
    // many records, few bytes in the font. Once the page is full, the
    // records left are not shown.
    for (int i = 0; i < n && takeRows(1); ++i) {
        bool hasSequence = false;
        bool hasLookup = false;
        const int sequence = integerField(records, i, "SequenceIndex", &hasSequence);
        const int lookup = integerField(records, i, "LookupListIndex", &hasLookup);
        // A record lacking either number is passed over without text, though its row has already
        // been claimed.
        if (!hasSequence || !hasLookup)
            continue;
        bool hasType = false;
        const int type = integerField(lookupList, lookup, "LookupType", &hasType);
        // This also catches a record whose index lies outside the lookup list, since the element
        // then fails to load and hasType stays false.
        if (!hasType)
            continue;
        out += QObject::tr("<li><i>at input position %1 apply lookup:</i><br /> (index=%2,type=%3) ")
                   .arg(sequence)
                   .arg(lookup)
                   .arg(type)
            + QZEBff::nodeInformation(element(lookupList, lookup)).toHtmlEscaped();
        QZEBffXNode nested = childHandle(lookupList, lookup, "SubTable");
        // The types that have a table or context body in this report. A record that applies
        // another type still gets its line with index, type and description, but nothing below it.
        const bool expandable = type == 1 || type == 3 || type == 4 || type == 6;
        // The order of these tests matters. A nested lookup in progress is in both sets, so onPath
        // is asked first to give the right reason. The lookup the page is about is in onPath only,
        // and this test alone stops a return to it: if lookup 5 applies 7 and 7 applies 5, the
        // inner record of 5 is only named.
        if (expandable && expansion.onPath.count(lookup)) {
            // A record that leads back into a lookup being expanded would
            // make the page endless: it is named, not expanded.
            out += QLatin1String("<br /><i>")
                + QObject::tr("lookup %1 is already being expanded above; not expanded again.").arg(lookup)
                + QLatin1String("</i>");
        } else if (expandable && expansion.shown.count(lookup)) {
            out += QLatin1String("<br /><i>")
                + QObject::tr("lookup %1 is shown above, where it is applied first; not repeated.").arg(lookup)
                + QLatin1String("</i>");
        } else if (type == 6 && expansion.depth >= kMaxExpansionDepth) {
            out += QLatin1String("<br /><i>")
                + QObject::tr("lookups nested deeper than %1 levels are not expanded.").arg(kMaxExpansionDepth)
                + QLatin1String("</i>");
        } else if (expandable) {
            // Entered before the body is built, and never removed, so later records anywhere on
            // the page refer back to it. A lookup refused for its depth is not entered, so a
            // record at a shallower level can still expand it.
            expansion.shown.insert(lookup);
            switch (type) {
            case 1: appendSingleSubstitutionTable(out, font, nested); break;
            case 3: appendAlternateTable(out, font, nested); break;
            case 4: appendLigatureTable(out, font, nested); break;
            default:
                // The lookup is on the path only while its own subtables are being written. Insert
                // and erase, and the two changes of depth, must stay paired, or later sibling
                // records would be refused wrongly. The top lookup runs at depth 0, so eight
                // levels of chaining lookups can open below it.
                expansion.onPath.insert(lookup);
                ++expansion.depth;
                appendChainContextSubtables(out, font, lookupList, nested, expansion);
                --expansion.depth;
                expansion.onPath.erase(lookup);
            }
        }
        out += QLatin1String("</li>\n");
    }
}

void appendChainRule(QString& out, QZEBffXNode& font, QZEBffXNode& lookupList, QZEBffXNode& rule,
                     Expansion& expansion)
{
    struct Sequence {
        const char* name;
        bool backtrack;
        const char* filled;
        const char* empty;
    };
    // The texts are only marked for translation here and are translated by the tr calls in the
    // loop. The context "QObject" has to match those calls, or the translations would not be
    // found.
    const Sequence sequences[] = {
        {"Backtrack", true, QT_TRANSLATE_NOOP("QObject", "<li><i>backtrack sequence:</i><br />\n"),
         QT_TRANSLATE_NOOP("QObject", "<li><i>backtrack sequence is empty</i><br /></li>\n")},
        {"Input", false, QT_TRANSLATE_NOOP("QObject", "<li><i>input sequence:</i><br />\n"),
         QT_TRANSLATE_NOOP("QObject", "<li><i>input sequence is empty</i><br /></li>\n")},
        {"Lookahead", false, QT_TRANSLATE_NOOP("QObject", "<li><i>lookahead sequence:</i><br />\n"),
         QT_TRANSLATE_NOOP("QObject", "<li><i>lookahead sequence is empty</i><br /></li>\n")},
    };
    for (const Sequence& s : sequences) {
        // The sequence is built apart, because its heading depends on whether it turned out to
        // have anything in it.
        QString table;
        const bool filled = s.backtrack ? appendBacktrackSequence(table, font, rule, s.name)
                                        : appendCoverageSequence(table, font, rule, s.name);
        if (filled)
            out += QObject::tr(s.filled) + table + QLatin1String("</li>");
        else
            out += QObject::tr(s.empty);
    }
    appendLookupRecords(out, font, lookupList, rule, expansion);
}

void appendChainContextSubtables(QString& out, QZEBffXNode& font, QZEBffXNode& lookupList, QZEBffXNode& subTables,
                                 Expansion& expansion)
{
    // Collected apart from out, so that a lookup without subtables, or one reached when the page
    // is already cut, leaves no empty list behind.
    QString contexts;
    const int n = elementCount(subTables);
    for (int i = 0; i < n && !pageCut(); ++i) {
        // A subtable the report does not show is named, so that the numbers
        // of those it shows do not skip one without a word.
        const int format = int(integerField(subTables, i, "SubstFormat"));
        if (format != kCoverageContextFormat) {
            QString why;
            if (format == kGlyphContextFormat)
                why = QObject::tr("left out: glyph-based (format 1) contexts are not read by this program");
            else if (format == kClassContextFormat)
                why = QObject::tr("class-based (format 2) rules, shown in the sub-view, not in this report");
            else
                why = QObject::tr("left out: format %1 is unknown").arg(format);
            contexts += QObject::tr("<li><b>context %1:</b> <i>%2</i><br /></li>\n").arg(i).arg(why);
            continue;
        }
        contexts += QObject::tr("<li><b>context %1:</b><br /></li>\n").arg(i);
        QZEBffXNode rule = childHandle(subTables, i, "Substitution");
        appendChainRule(contexts, font, lookupList, rule, expansion);
    }
    if (!contexts.isEmpty())
        out += QLatin1String("<ul>") + contexts + QLatin1String("</ul>");
}

} // namespace

void appendSingleSubstitution(QString& out, QZEBffXNode& font, QZEBffXNode& subTables)
{
    openItem(out);
    appendSingleSubstitutionTable(out, font, subTables);
    out += QLatin1String("</li>\n");
}

void appendAlternateSubstitution(QString& out, QZEBffXNode& font, QZEBffXNode& subTables)
{
    openItem(out);
    appendAlternateTable(out, font, subTables);
    out += QLatin1String("</li>\n");
}

void appendLigatureSubstitution(QString& out, QZEBffXNode& font, QZEBffXNode& subTables)
{
    openItem(out);
    appendLigatureTable(out, font, subTables);
    out += QLatin1String("</li>\n");
}

void appendChainContextSubstitution(QString& out, QZEBffXNode& font, QZEBffXNode& lookupList,
                                    QZEBffXNode& subTables, int lookupIndex)
{
    out += QLatin1String("<li><b>") + QObject::tr("substitution table:") + QLatin1String("</b><br />\n");
    Expansion expansion;
    // The top lookup is put on the path by hand, since no record led to it. The Expansion lives
    // for this one call, so nothing shown here affects the body of another lookup.
    expansion.onPath.insert(lookupIndex);
    appendChainContextSubtables(out, font, lookupList, subTables, expansion);
    out += QLatin1String("</li>\n");
}

} // namespace lookupreport
