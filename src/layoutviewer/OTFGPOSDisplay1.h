// The pair adjustment sub-view (it also shows single adjustments): steps
// with a scroll bar through the rows of every subtable of the lookup, binds
// the glyph (or class) and value fields of the current row to line edits,
// lists the glyphs the row applies to, and previews the glyph or pair
// without (grey) and with (black) the adjustment.
#pragma once

#include "layoutviewer/OTFLookupDisplay.h"
#include "layoutviewer/Ui_OTFGPOSDisplay1.h"
#include "layoutviewer/lookupViewSupport.h"

#include <utility>
#include <vector>

class QZEBffText;

class OTFGPOSDisplay1 : public OTFLookupDisplay, public Ui::OTFGPOSDisplay1
{
    Q_OBJECT

public:
    explicit OTFGPOSDisplay1(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~OTFGPOSDisplay1() override;

    void syncSettings(bool save) override;
    void setLookup(QZEBffNode* lookupList) override;
    bool isLookupSupported() const override;

    int adjustmentCount() const { return int(adjustments.size()); }
    int previewGlyph1() const { return glyph1; }
    int previewGlyph2() const { return glyph2; }
    QZEBffText* previewText() const;

public slots:
    void watchFormat() override;
    void setAdjustment(int n);
    void setPixelPerEm(int ppem);
    void setVerticalWriting(bool on);
    void selectClass1Glyph(int i);
    void selectClass2Glyph(int i);

protected:
    // Draws the current single adjustment row; the single adjustment
    // sub-view draws it on two lines.
    virtual void drawSinglePreview();
    // Empties the preview before it is drawn again (or left empty).
    virtual void clearPreview();
    int glyph1 = -1;
    int xPlacement1 = 0, yPlacement1 = 0, xAdvance1 = 0, yAdvance1 = 0;

private:
    void buildAdjustmentList();
    void setupAdjustmentScrollBar();
    void bindSubTable(unsigned subTableIndex);
    void selectAdjustment(unsigned index);
    void readAdjustmentValues();
    void readClassGlyphs();
    void setupWritingDirection();
    void updateValueWidgets();
    void updateSubtitle();
    void updatePreview();
    void drawPairPreview();
    int rowField(const char* field, bool* ok = nullptr);

    int posFormat = 0;
    int class1 = -1;
    int valueFormat1 = 0;
    int glyph2 = -1;
    int class2 = -1;
    int valueFormat2 = 0;
    int xPlacement2 = 0, yPlacement2 = 0, xAdvance2 = 0, yAdvance2 = 0;
    int valueIndex = 0;
    QZEBffXNode valueListHandle;
    QZEBffXNode coverageHandle;
    QZEBffXNode classDef1Handle;
    QZEBffXNode classDef2Handle;
    GlyphList class1Glyphs;
    GlyphList class2Glyphs;
    std::vector<std::pair<int, int>> adjustments;
};
