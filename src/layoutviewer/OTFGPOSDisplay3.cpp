#include "layoutviewer/OTFGPOSDisplay3.h"

#include "fontfile/QZEBffOTF.h"
#include "grapheditor/QZEBffCharacterItem.h"
#include "grapheditor/QZEBffTextView.h"
#include "glyphview/QZEBffTextScrollArea.h"

#include <QFrame>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

constexpr int kHorizontalBox = 0x20;
constexpr int kVerticalBox = 0x40;

} // namespace

OTFGPOSDisplay3::OTFGPOSDisplay3(QWidget* parent, Qt::WindowFlags flags)
    : OTFGPOSDisplay1(parent, flags)
{
    setObjectName(QStringLiteral("OTFGPOSDisplay3"));
    setWindowTitle(tr("OTFGPOSDisplay3"));
    // The two preview lines are glyph items of a text view: it takes the
    // place of the pair adjustment text area with the same properties.
    m_text_view = new QZEBffTextView(this);
    m_text_view->setObjectName(QStringLiteral("m_text_view"));
    m_text_view->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    m_text_view->setFrameShape(QFrame::StyledPanel);
    m_text_view->setFrameShadow(QFrame::Raised);
    delete vboxLayout1->replaceWidget(m_textarea, m_text_view);
    m_textarea->hide();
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

void OTFGPOSDisplay3::drawSinglePreview()
{
    const bool vertical = m_ver_radio->isChecked();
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
}
