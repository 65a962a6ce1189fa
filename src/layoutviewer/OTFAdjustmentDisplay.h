// What the single and pair adjustment sub-views share: steps with a scroll
// bar through the rows of every subtable of the lookup, binds the glyph (or
// class) and value fields of the current row to line edits and lists the
// glyphs the row applies to. Each sub-view builds its own form (they differ
// in the preview widget) and draws its own preview of the current row.
#pragma once

#include "layoutviewer/OTFLookupDisplay.h"
#include "layoutviewer/OTFAdjustmentFields.h"
#include "layoutviewer/lookupViewSupport.h"

#include <utility>
#include <vector>

class OTFAdjustmentDisplay : public OTFLookupDisplay
{
    Q_OBJECT

public:
    ~OTFAdjustmentDisplay() override;

    void syncSettings(bool save) override;
    void setLookup(QZEBffNode* lookupList) override;
    bool isLookupSupported() const override;

    int adjustmentCount() const { return int(adjustments.size()); }
    int previewGlyph1() const { return glyph1; }
    int previewGlyph2() const { return glyph2; }

public slots:
    void watchFormat() override;
    void setAdjustment(int n);
    void setPixelPerEm(int ppem);
    void setVerticalWriting(bool on);
    void selectClass1Glyph(int i);
    void selectClass2Glyph(int i);

protected:
    explicit OTFAdjustmentDisplay(QWidget* parent, Qt::WindowFlags flags);
    // Takes the form's widgets, restores the settings and connects them; the
    // sub-view's constructor calls it once its form is built.
    void connectForm(const OTFAdjustmentFields& fields);
    // Empties the preview before it is drawn again (or left empty).
    virtual void clearPreview() = 0;
    // Draws the current row, which exists, of a lookup of type 1 or 2.
    virtual void drawPreview() = 0;
    // The font of a newly shown lookup, and a new pixel size.
    virtual void bindPreviewFont(QZEBffNode* font);
    virtual void setPreviewPixelSize(int ppem);

    OTFAdjustmentFields form;
    int glyph1 = -1;
    int xPlacement1 = 0, yPlacement1 = 0, xAdvance1 = 0, yAdvance1 = 0;
    int glyph2 = -1;
    int xPlacement2 = 0, yPlacement2 = 0, xAdvance2 = 0, yAdvance2 = 0;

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
    int rowField(const char* field, bool* ok = nullptr);

    int posFormat = 0;
    int class1 = -1;
    int valueFormat1 = 0;
    int class2 = -1;
    int valueFormat2 = 0;
    int valueIndex = 0;
    QZEBffXNode valueListHandle;
    QZEBffXNode coverageHandle;
    QZEBffXNode classDef1Handle;
    QZEBffXNode classDef2Handle;
    GlyphList class1Glyphs;
    GlyphList class2Glyphs;
    std::vector<std::pair<int, int>> adjustments;
    // Subtables and entries left out past the allowance the table's size
    // sets (LayoutViewEntryAllowance): offsets can repeat a part without end.
    uint64_t adjustmentsLeftOut = 0;
};
