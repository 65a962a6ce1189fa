// The contextual lookup sub-view: steps through the contexts of a
// (chaining) contextual lookup - one per class-based rule and one per
// coverage-based subtable - offers the glyphs each backtrack, input and
// lookahead position allows, and previews two lines: the chosen context,
// and the same context after the rule's lookup records were applied to the
// input by the lookup engine (green when all applied, red when one failed).
#pragma once

#include "layoutviewer/OTFLookupDisplay.h"
#include "ui_OTFContextualDisplay.h"
#include "layoutviewer/lookupViewSupport.h"

#include <QColor>

#include <vector>

struct GlyphRun;

class OTFContextualDisplay : public OTFLookupDisplay, public Ui::OTFContextualDisplay
{
    Q_OBJECT

public:
    struct ContextRecord {
        int subTableIndex;
        int format;
        int ruleIndex; // -1 for a coverage-based context
        int kind;      // 2 class-based, 3 coverage-based
    };
    using PreviewGlyph = ::PreviewGlyph;

    explicit OTFContextualDisplay(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~OTFContextualDisplay() override;

    void syncSettings(bool save) override;
    void setLookup(QZEBffNode* lookupList) override;
    bool isLookupSupported() const override;

    const std::vector<ContextRecord>& contextList() const { return contexts; }
    const std::vector<PreviewGlyph>& line(int index) const { return lines[index == 0 ? 0 : 1]; }

    static const QColor appliedColour;
    static const QColor failedColour;

public slots:
    void setCurrentContext(int k);
    void selectBacktrackGlyph(int row, int index);
    void selectInputGlyph(int row, int index);
    void selectLookaheadGlyph(int row, int index);
    void updateContextString();

private:
    void collectContexts();
    int contextKind(int subTableIndex);
    void updateSubtitle();
    void bindContextHandles();
    const char* ruleNodeName() const;
    void gatherContextRows();
    void fillGlyphCombos();
    bool applyContextLookups();
    void setGlyphCount(int line, int count);
    void showGlyph(int line, int column, const QColor& colour, int glyph, int xPlacement = 0, int yPlacement = 0,
                   int xAdvance = 0, int yAdvance = 0);
    void showRows(int line, int firstColumn, const QColor& colour, const GlyphRows& rows);
    void showRun(int line, int firstColumn, const QColor& colour);
    void showResult(bool applied);
    void render();

    int showFlags = 0xA400A1;
    // Glyphs the preview left out (kMaxPreviewGlyphs a line).
    size_t previewLeftOut = 0;
    QColor inputColour{255, 0, 0, 192};
    QColor contextColour{0, 0, 0, 192};
    int currentContext = -1;
    QZEBffXNode coverageHandle;
    QZEBffXNode backtrackClassDefHandle;
    QZEBffXNode inputClassDefHandle;
    QZEBffXNode lookaheadClassDefHandle;
    QZEBffXNode backtrackHandle;
    QZEBffXNode inputHandle;
    QZEBffXNode lookaheadHandle;
    QZEBffXNode lookupRecordsHandle;
    GlyphRows backtrackRows;
    GlyphRows inputRows;
    GlyphRows lookaheadRows;
    std::vector<ContextRecord> contexts;
    GlyphRun* run;
    std::vector<PreviewLine> lines = std::vector<PreviewLine>(2);
};
