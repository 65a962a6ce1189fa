// The pieces the lookup report is built from: readers of list elements
// through handles, the cell builders shared by the lookup bodies, and the
// body builders of the positioning and substitution lookups.
#pragma once

#include <QString>

#include <set>

class QZEBffList;
class QZEBffXNode;

namespace lookupreport {

// Element index of the list behind handle loaded, or null.
QZEBffList* element(QZEBffXNode& handle, int index);
// The number of elements of the list behind handle (0 when none).
int elementCount(QZEBffXNode& handle);
// A handle on the child path below element index of handle (empty if none).
QZEBffXNode childHandle(QZEBffXNode& handle, int index, const char* path);

// The glyph's name as HTML text, "GID%1" without a font.
QString glyphText(QZEBffXNode& font, int gid);
bool appendGlyphCell(QString& out, const QString& prefix, QZEBffXNode& font, QZEBffXNode& list, int index,
                     const char* field);
bool appendNonZeroField(QString& out, const QString& prefix, QZEBffXNode& list, int index, const char* field);
bool appendPointField(QString& out, const QString& prefix, QZEBffXNode& list, int index, const char* field);
void appendValueRecord(QString& out, QString& prefix, const QString& separator, QZEBffXNode& list, int index,
                       const char* x, const char* y, const char* xAdvance, const char* yAdvance);
void appendAnchor(QString& out, QString& prefix, const QString& separator, QZEBffXNode& list, int index,
                  const char* x, const char* y, const char* point);
bool appendCoverageSequence(QString& out, QZEBffXNode& font, QZEBffXNode& node, const char* sequenceName);
bool appendBacktrackSequence(QString& out, QZEBffXNode& font, QZEBffXNode& node, const char* sequenceName);

// The rows one report page shows at most. A text view lays a page out whole
// before it shows it, and thousands of table rows would keep the user
// waiting for seconds: a page stops there, says so at its top and where it
// stops, and the sub-view page shows every entry. A glyph of a coverage cell
// and a lookup record count as a row each.
constexpr int kMaxReportRows = 500;
// The glyphs of a row's list (a ligature's components, a glyph's
// alternatives) that share its row; each one past them takes a row of its
// own, so that a list that offsets make thousands of glyphs long cannot fill
// the page beyond its rows.
constexpr int kGlyphsPerRow = 16;
// Takes n rows from what the page being built may still show: false when
// they do not fit, and the page is cut from then on. Outside makeLookupReport
// there is no page, and every row fits.
bool takeRows(int n);
bool pageCut();

void appendSingleAdjustment(QString& out, QZEBffXNode& font, QZEBffXNode& subTables);
void appendPairAdjustment(QString& out, QZEBffXNode& font, QZEBffXNode& subTables);
void appendMarkAttachment(int lookupType, QString& out, QZEBffXNode& font, QZEBffXNode& subTables);
void appendMarkToLigature(QString& out, QZEBffXNode& font, QZEBffXNode& subTables);

// The lookups whose expansion is in progress, outermost first: a chaining
// lookup met again on it, or past the depth limit, is not expanded.
struct Expansion {
    std::set<int> onPath;
    int depth = 0;
    // The nested lookups whose body the page already holds. Each is shown
    // where a record applies it first and named at the later records:
    // chaining lookups that fan out to the same lookups would otherwise
    // repeat them once per path, and the page would grow exponentially.
    std::set<int> shown;
};
constexpr int kMaxExpansionDepth = 8;

void appendSingleSubstitution(QString& out, QZEBffXNode& font, QZEBffXNode& subTables);
void appendAlternateSubstitution(QString& out, QZEBffXNode& font, QZEBffXNode& subTables);
void appendLigatureSubstitution(QString& out, QZEBffXNode& font, QZEBffXNode& subTables);
void appendChainContextSubstitution(QString& out, QZEBffXNode& font, QZEBffXNode& lookupList,
                                    QZEBffXNode& subTables, int lookupIndex);

} // namespace lookupreport
