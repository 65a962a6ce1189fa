#include "layoutviewer/OTFGPOSDisplay3.h"

#include "fontfile/QZEBffOTF.h"
#include "grapheditor/QZEBffCharacterItem.h"
#include "grapheditor/QZEBffTextView.h"

#include <QRadioButton>
#include <QSpinBox>

namespace {

constexpr int kHorizontalBox = 0x20;
constexpr int kVerticalBox = 0x40;

} // namespace

OTFGPOSDisplay3::OTFGPOSDisplay3(QWidget* parent, Qt::WindowFlags flags)
    : OTFAdjustmentDisplay(parent, flags)
{
    setupUi(this);
    connectForm(OTFAdjustmentFields::of(*this));
}

OTFGPOSDisplay3::~OTFGPOSDisplay3() = default;

bool OTFGPOSDisplay3::isLookupSupported() const
{
    return tableKind == kGpos && lookupType == 1;
}

void OTFGPOSDisplay3::clearPreview()
{
    m_text_view->setLineCount(0);
}

void OTFGPOSDisplay3::drawPreview()
{
    const bool vertical = m_ver_radio->isChecked();
    // The two box bits exclude each other, so one is cleared as the other is set: 0xA400A1 stays
    // as it is for horizontal writing and becomes 0xA400C1 for vertical.
    const int flags = vertical ? (m_show_flags & ~kHorizontalBox) | kVerticalBox
                               : (m_show_flags & ~kVerticalBox) | kHorizontalBox;
    const double ppem = m_ppem_spinbox->value();
    QZEBffNode* font = fontHandle.validate();
    QZEBffFile* file = font ? font->fileNode() : nullptr;
    const uint fontIndex = font ? uint(QZEBffOTF::fontIndexOf(font)) : 0;
    QZEBffTextView* view = m_text_view;
    view->beginUpdate();
    view->setGlyphCount(0, 1);
    view->setGlyphCount(1, 1);
    if (view->prepareGlyphChange(0, 0)) {
        view->setGlyph(0, 0, file, fontIndex, glyph1, ppem, ppem, 0, 0, 0, 0, flags, m_unadjusted_color, 0);
        view->commitGlyphChange(0, 0);
    }
    // The adjusted glyph stands beside the plain one in vertical writing and
    // below it in horizontal writing.
    const QRectF box = view->glyphItem(0, 0)->QZEBffCharacter::boundingRect();
    view->setLinePosition(1, vertical ? box.width() : 0, vertical ? 0 : box.height());
    if (view->prepareGlyphChange(1, 0)) {
        view->setGlyph(1, 0, file, fontIndex, glyph1, ppem, ppem, xPlacement1, yPlacement1, xAdvance1, yAdvance1, flags,
                       m_adjusted_color, 0);
        view->commitGlyphChange(1, 0);
    }
    view->endUpdate();
    view->showSceneStart();
}
