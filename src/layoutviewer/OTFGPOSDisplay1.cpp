/*
 * Draws a single or pair adjustment as two superimposed passes, first the plain glyphs in grey and
 * then the adjusted ones in black. The adjustment values, glyph indices and lookup type come from
 * the base class, which also triggers the drawing through the overrides here. Colour, opacity and
 * show flags are defaults of the text widget, so each pass sets them before adding its glyphs.
 */
#include "layoutviewer/OTFGPOSDisplay1.h"

#include "fontfile/QZEBffOTF.h"
#include "glyphview/QZEBffTextScrollArea.h"
#include "glyphview/QZEBffTextWidget.h"

#include <QRadioButton>

namespace {

constexpr unsigned kCentreBoth = 3;
constexpr int kPreviewOpacity = 180;
const QColor kPlainColour(0xc0, 0xc0, 0xc0);
const QColor kAdjustedColour(0, 0, 0);

// Show flags of the preview glyphs: image, advance boxes, info text, grey.
constexpr int kImage = 0x1;
constexpr int kHorizontalBox = 0x20;
constexpr int kVerticalBox = 0x40;
constexpr int kInfoText = 0x80;
constexpr int kGrayLevel = 0x200000;

} // namespace

OTFGPOSDisplay1::OTFGPOSDisplay1(QWidget* parent, Qt::WindowFlags flags)
    : OTFAdjustmentDisplay(parent, flags)
{
    // The form has to exist before the next two statements: previewText goes through its text
    // area, and connectForm receives copies of its widget pointers.
    setupUi(this);
    previewText()->layoutFlags = kCentreBoth;
    connectForm(OTFAdjustmentFields::of(*this));
}

OTFGPOSDisplay1::~OTFGPOSDisplay1() = default;

QZEBffText* OTFGPOSDisplay1::previewText() const
{
    return m_textarea->textWidget();
}

void OTFGPOSDisplay1::bindPreviewFont(QZEBffNode* font)
{
    previewText()->setFontInfo(font ? font->fileNode() : nullptr, font ? uint(QZEBffOTF::fontIndexOf(font)) : 0);
}

void OTFGPOSDisplay1::setPreviewPixelSize(int ppem)
{
    previewText()->pixelSize = ppem;
}

void OTFGPOSDisplay1::clearPreview()
{
    previewText()->clearGlyphs();
}

void OTFGPOSDisplay1::drawPreview()
{
    if (lookupType == 1)
        drawSinglePreview();
    else
        drawPairPreview();
}

// Both glyphs are placed at the origin, so the black one lies over the grey one and the visible
// offset is the adjustment.
void OTFGPOSDisplay1::drawSinglePreview()
{
    QZEBffText* text = previewText();
    text->defaults.glyphOpacity = kPreviewOpacity;
    const int box = m_ver_radio->isChecked() ? kVerticalBox : kHorizontalBox;
    text->defaults.glyphColor = kPlainColour;
    text->defaults.showFlags = kGrayLevel | box | kImage;
    text->addGlyph(glyph1, 0, 0, 0, 0, 0, 0);
    text->defaults.glyphColor = kAdjustedColour;
    text->defaults.showFlags = kGrayLevel | kInfoText | box | kImage;
    text->addGlyph(glyph1, 0, 0, xPlacement1, yPlacement1, xAdvance1, yAdvance1);
}

void OTFGPOSDisplay1::drawPairPreview()
{
    QZEBffText* text = previewText();
    text->defaults.glyphOpacity = kPreviewOpacity;
    const bool vertical = m_ver_radio->isChecked();
    text->defaults.glyphColor = kPlainColour;
    text->defaults.showFlags = vertical ? kGrayLevel | kVerticalBox | kImage : kGrayLevel | kImage;
    text->penX = text->penY = 0;
    // Clearing the pen's cross axis after this glyph keeps the second one on the same line: x in
    // vertical writing, y in horizontal.
    text->appendGlyph(glyph1, 0, 0, 0, 0);
    (vertical ? text->penX : text->penY) = 0;
    text->appendGlyph(glyph2, 0, 0, 0, 0);
    text->defaults.glyphColor = kAdjustedColour;
    text->defaults.showFlags = kGrayLevel | kInfoText | (vertical ? kVerticalBox : kHorizontalBox) | kImage;
    // Back to the origin, so the adjusted pair starts where the plain pair did and the two can be
    // compared.
    text->penX = text->penY = 0;
    // Only the values along the writing direction are applied: y placement and advance when
    // vertical, x placement and advance when horizontal.
    if (vertical) {
        text->appendGlyph(glyph1, 0, yPlacement1, 0, yAdvance1);
        text->penX = 0;
        text->appendGlyph(glyph2, 0, yPlacement2, 0, yAdvance2);
    } else {
        text->appendGlyph(glyph1, xPlacement1, 0, xAdvance1, 0);
        text->penY = 0;
        text->appendGlyph(glyph2, xPlacement2, 0, xAdvance2, 0);
    }
}
