/*
 * Previews an attachment lookup by laying out its mark glyphs and the glyphs they attach to, each
 * with its anchor points. updateTextWidget rebuilds the whole picture from the data tree whenever
 * the lookup, the format or the pixel size changes, so no glyph data is kept in this class. Array
 * and anchor names depend on the lookup type, and ligatures have one more level, their components.
 */
#include "layoutviewer/OTFGPOSDisplay2.h"

#include "app/QZEBSettings.h"
#include "datatree/QZEBff.h"
#include "datatree/QZEBffList.h"
#include "fontfile/QZEBffOTF.h"
#include "glyphview/QZEBffTextScrollArea.h"
#include "glyphview/QZEBffTextWidget.h"

#include <QLabel>
#include <QSpinBox>

namespace {

const char* const kPpemKey = "/display/layout/attachment/ppem";
constexpr int kShowFlags = 0x210091;
constexpr unsigned kCentreVertically = 2;
constexpr double kGlyphStep = 1.5; // ems from one glyph to the next
constexpr double kRowStep = 2.0;   // ems from the mark row to the base row

// Gives 0 when the list is null or the element cannot be selected, so callers need no checks of
// their own. Each call selects the element again before reading.
int field(QZEBffList* list, unsigned index, const char* name)
{
    return list && list->selectElement(index) ? QZEBff::integerAt(list, name) : 0;
}

// A handle that does not lead to a list counts as 0, which makes the loops over a missing array do
// nothing.
unsigned countOf(QZEBffXNode& handle)
{
    auto* list = qobject_cast<QZEBffList*>(handle.validate());
    return list ? list->count() : 0;
}

} // namespace

OTFGPOSDisplay2::OTFGPOSDisplay2(QWidget* parent, Qt::WindowFlags flags)
    : OTFLookupDisplay(parent, flags)
{
    setupUi(this);
    // Comes before the connect below, so restoring the pixel size does not trigger a redraw during
    // construction.
    syncSettings(false);
    QZEBffText* text = glyphRun();
    text->defaults.glyphColor = QColor(0, 0, 0, 255);
    text->defaults.glyphOpacity = 255;
    text->defaults.showFlags = kShowFlags;
    text->layoutFlags = kCentreVertically;
    connect(m_ppem_spinbox, &QSpinBox::valueChanged, this, &OTFGPOSDisplay2::updateTextWidget);
}

OTFGPOSDisplay2::~OTFGPOSDisplay2() = default;

QZEBffText* OTFGPOSDisplay2::glyphRun() const
{
    return m_textarea->textWidget();
}

void OTFGPOSDisplay2::syncSettings(bool save)
{
    if (save)
        QZEBSettings::setValue(QLatin1String(kPpemKey), m_ppem_spinbox->value());
    else
        m_ppem_spinbox->setValue(QZEBSettings::value(QLatin1String(kPpemKey), m_ppem_spinbox->value()).toInt());
    OTFLookupDisplay::syncSettings(save);
}

bool OTFGPOSDisplay2::isLookupSupported() const
{
    // In OpenType these are mark-to-base, mark-to-ligature and mark-to-mark positioning.
    return lookupType != 0 && tableKind == kGpos && lookupType >= 4 && lookupType <= 6;
}

void OTFGPOSDisplay2::setLookup(QZEBffNode* list)
{
    OTFLookupDisplay::setLookup(list);
    m_title_label->setText(lookupCaption());
    QZEBffNode* font = fontHandle.validate();
    m_textarea->textWidget()->setFontInfo(font ? font->fileNode() : nullptr,
                                          font ? uint(QZEBffOTF::fontIndexOf(font)) : 0);
    // Runs after the font is set, so the glyphs are added to a widget that already has the new
    // lookup's font.
    updateTextWidget();
    setVisible(qobject_cast<QZEBffList*>(subTableHandle.validate()) != nullptr);
}

void OTFGPOSDisplay2::watchFormat()
{
    updateTextWidget();
}

void OTFGPOSDisplay2::updateTextWidget()
{
    QZEBffText* text = glyphRun();
    // Emptied before the early return below, so a lookup without subtables or of another type
    // leaves no glyphs of the previous one.
    text->clearGlyphs();
    text->pixelSize = m_ppem_spinbox->value();
    auto* subtables = qobject_cast<QZEBffList*>(subTableHandle.validate());
    const char* marks = lookupType == 6 ? "Positioning/Mark1Array" : "Positioning/MarkArray";
    const char* bases = lookupType == 4   ? "Positioning/BaseArray"
                        : lookupType == 5 ? "Positioning/LigatureArray"
                        : lookupType == 6 ? "Positioning/Mark2Array"
                                          : nullptr;
    if (!subtables || !bases)
        return;
    // Positions are in ems: the first subtable's third mark is at x = 3.0, and its bases start at
    // x = 0, y = 2.0.
    double x = 0;
    double y = 0;
    const unsigned n = subtables->count();
    for (unsigned i = 0; i < n; ++i) {
        QZEBffXNode markArray = subTableHandle.child(int(i), marks);
        QZEBffXNode baseArray = subTableHandle.child(int(i), bases);
        for (unsigned j = 0, count = countOf(markArray); j < count; ++j) {
            auto* list = qobject_cast<QZEBffList*>(markArray.validate());
            const int gid = field(list, j, "GID");
            text->addGlyph(gid, x, y, 0, 0, 0, 0);
            // The anchor is added under the same glyph index as the glyph before it. The final 0
            // is the component, which has meaning only for ligatures.
            text->addAnchor(gid, field(list, j, "XCoord"), field(list, j, "YCoord"), field(list, j, "Class"), 0);
            x += kGlyphStep;
        }
        x = 0;
        y += kRowStep;
        for (unsigned k = 0, count = countOf(baseArray); k < count; ++k) {
            const int gid = field(qobject_cast<QZEBffList*>(baseArray.validate()), k, "GID");
            text->addGlyph(gid, x, y, 0, 0, 0, 0);
            // Each anchor: its list, and for ligatures the component it belongs to.
            const auto addAnchors = [&](QZEBffXNode anchors, unsigned component) {
                // The handle is taken by value because countOf needs a modifiable one, and the
                // temporary returned by child could not be bound to its reference.
                for (unsigned a = 0, total = countOf(anchors); a < total; ++a) {
                    auto* list = qobject_cast<QZEBffList*>(anchors.validate());
                    text->addAnchor(gid, field(list, a, "XCoord"), field(list, a, "YCoord"), field(list, a, "Class"),
                                    component);
                }
            };
            // A ligature has an anchor list for each component, so one with 3 components passes 0,
            // 1 and 2 along with its anchors. Bases and second marks have a single list and pass
            // 0.
            if (lookupType == 5) {
                QZEBffXNode components = baseArray.child(int(k), "Component");
                for (unsigned c = 0, total = countOf(components); c < total; ++c)
                    addAnchors(components.child(int(c), "LigatureAnchor"), c);
            } else {
                addAnchors(baseArray.child(int(k), lookupType == 6 ? "Mark2Anchor" : "BaseAnchor"), 0);
            }
            x += kGlyphStep;
        }
    }
}
