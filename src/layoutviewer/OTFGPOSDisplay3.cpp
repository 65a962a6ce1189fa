#include "layoutviewer/OTFGPOSDisplay3.h"

#include "glyphview/QZEBffText.h"

#include <QRadioButton>

namespace {

constexpr int kHorizontalBox = 0x20;
constexpr int kVerticalBox = 0x40;

} // namespace

OTFGPOSDisplay3::OTFGPOSDisplay3(QWidget* parent, Qt::WindowFlags flags)
    : OTFGPOSDisplay1(parent, flags)
{
    setObjectName(QStringLiteral("OTFGPOSDisplay3"));
    setWindowTitle(tr("OTFGPOSDisplay3"));
}

OTFGPOSDisplay3::~OTFGPOSDisplay3() = default;

bool OTFGPOSDisplay3::isLookupSupported() const
{
    return tableKind == kGpos && lookupType == 1;
}

void OTFGPOSDisplay3::drawSinglePreview()
{
    QZEBffText* text = previewText();
    const bool vertical = m_ver_radio->isChecked();
    text->defaults.showFlags = vertical ? (m_show_flags & ~kHorizontalBox) | kVerticalBox : m_show_flags;
    const QColor colours[] = {m_unadjusted_color, m_adjusted_color};
    for (int line = 0; line < 2; ++line) {
        text->defaults.glyphColor = colours[line];
        text->defaults.glyphOpacity = colours[line].alpha();
        text->penX = 0;
        text->penY = line * fontBoxHeight;
        if (line == 0)
            text->appendGlyph(glyph1, 0, 0, 0, 0);
        else
            text->appendGlyph(glyph1, xPlacement1, yPlacement1, xAdvance1, yAdvance1);
    }
}
