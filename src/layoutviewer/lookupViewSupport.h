// Routines the lookup sub-views share: glyph combo boxes, the grid of
// numbered glyph combo boxes of a glyph sequence, the glyph rows of coverage
// and class lists, and the visibility of the fields of a value record.
#pragma once

#include <QColor>
#include <QString>

#include <cstdint>
#include <vector>

class QComboBox;
class QObject;
class QWidget;
class QZEBffTextView;
class QZEBffNode;
class QZEBffXNode;

using GlyphList = std::vector<uint32_t>;
// One glyph list per position of a glyph sequence.
using GlyphRows = std::vector<GlyphList>;

constexpr uint32_t kNoGlyphClass = 0xFFFFFFFFu;

// One item per glyph (its name; the glyph id as user data). keepCurrent
// makes the item of the name current before the refill current again;
// currentGid, when given, receives the current item's glyph (or 0xFFFFFFFF).
void FillGlyphCombo(QComboBox* combo, const GlyphList& glyphs, QZEBffNode* fontMain, uint32_t* currentGid,
                    bool append, bool keepCurrent);
// FillGlyphCombo with the values of field over every element of list (a
// glyph list node), named from the list's font; no current glyph is handed
// back.
void FillListGlyphCombo(QComboBox* combo, QZEBffNode* list, const char* field, bool append, bool keepCurrent);
// The combo rows "label%1" and "combo%1" of a grid layout container, one per
// glyph row; the combos' activated and highlighted (id, index) signals go to
// slot of receiver. Surplus rows are hidden, never deleted.
void FillGlyphComboRows(const GlyphRows* rows, QObject* receiver, const char* slot, QWidget* container,
                        QZEBffNode* fontMain, bool reverseNumbering);
int GlyphRowsAt(int row, int index, const GlyphRows& rows);
// The glyphs of one class of a class definition, only those the coverage
// holds when one is given. kNoGlyphClass gives no glyphs and true.
bool CollectClassGlyphs(GlyphList& out, uint32_t classValue, QZEBffXNode& classDef, QZEBffXNode& coverage);
// The rows of a list of index lists, in reverse order when asked.
bool CollectGlyphRows(GlyphRows& out, QZEBffXNode& lists, bool reverse);
// The glyphs of each class of a class sequence; position 0 restricted to the
// coverage.
bool CollectRuleClassGlyphs(GlyphRows& out, QZEBffXNode& classSequence, QZEBffXNode& classDef,
                            QZEBffXNode& coverage, bool reverse);
// Shows each widget exactly when its ValueFormat bit is set.
void ShowValueFormatWidgets(int valueFormat, QWidget* xPlacement, QWidget* yPlacement, QWidget* xAdvance,
                            QWidget* yAdvance);

// One glyph of a preview line, with its colour and the adjustment (font
// design units) it is drawn with.
struct PreviewGlyph {
    int glyph = -1;
    QColor colour;
    int xPlacement = 0, yPlacement = 0, xAdvance = 0, yAdvance = 0;
};
using PreviewLine = std::vector<PreviewGlyph>;

// Lays the lines out afresh on the text view in one update batch, at ppem
// pixels per em with the glyphs of fontMain's font: line i starts lineStep
// ems (1 when not positive) below line 0, each line's glyphs follow one
// another by advance. The view then shows the scene from its top. A line
// shows its first kMaxPreviewGlyphs glyphs: offsets that repeat a part can
// make a small table's entry thousands of glyphs long, and each glyph is an
// item of the scene. Returns the glyphs left out over all lines.
constexpr size_t kMaxPreviewGlyphs = 256;
size_t DrawPreviewLines(QZEBffTextView* view, QZEBffNode* fontMain, double ppem, int showFlags,
                        const std::vector<PreviewLine>& lines, double lineStep);
// The note a sub-view adds to its subtitle when a preview left glyphs out.
QString PreviewCutNote(size_t leftOut);
// The entries a sub-view lists of a table of tableLength bytes: each entry
// of a table whose parts are not repeated takes bytes of its own, so more
// than this many come from parts the offsets repeat.
size_t LayoutViewEntryAllowance(uint64_t tableLength);
