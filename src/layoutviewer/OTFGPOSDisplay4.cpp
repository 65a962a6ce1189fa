/*
 * Shows one mark glyph attached to one base glyph and lets both anchors be edited. A lookup is
 * opened by binding its two arrays, filling the combo boxes from them and reading one record of
 * each; the slots repeat just the part of that chain that their control affects, and each ends in
 * redraw. The mark record sets m_mark_class, which selects the anchor in the base record, so the
 * mark has to be read before the base. The coordinates are held as node handles, not numbers, and
 * are resolved when the picture is drawn.
 */
#include "layoutviewer/OTFGPOSDisplay4.h"

#include "app/QZEBSettings.h"
#include "app/postMessage.h"
#include "datatree/QZEBff.h"
#include "datatree/QZEBffList.h"
#include "datatree/QZEBffValue.h"
#include "datatree/QZEBffValueMediator.h"
#include "fontfile/QZEBffOTF.h"
#include "glyphview/displayHelpers.h"
#include "grapheditor/QZEBGraphicsEditorScene.h"
#include "grapheditor/QZEBffCharacterItem.h"
#include "grapheditor/QZEBffTextView.h"
#include "layoutviewer/OTFGPOSDisplay4Function.h"
#include "layoutviewer/lookupViewSupport.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

namespace {

const char* const kPpemKey = "/display/layout/attachment/ppem";
constexpr int kAnchorsShown = 0x10000;
constexpr uint32_t kNoGlyph = 0xFFFFFFFFu;

// The integer of a value handle; 0 when it names no integer value.
int coordinate(QZEBffXNode& handle)
{
    auto* value = qobject_cast<QZEBffValue*>(handle.validate());
    return value && QZEBffValue::isNumber(value) && !QZEBffValue::isReal(value) ? int(value->integer()) : 0;
}

// Tells a missing anchor from one whose coordinate is 0, which coordinate() reports alike.
bool isValue(QZEBffXNode& handle)
{
    return qobject_cast<QZEBffValue*>(handle.validate()) != nullptr;
}

} // namespace

OTFGPOSDisplay4::OTFGPOSDisplay4(QWidget* parent, Qt::WindowFlags flags)
    : OTFLookupDisplay(parent, flags)
{
    setupUi(this);
    // The stored size is loaded before the signals are connected, so setting the spin box here
    // does not start a redraw.
    syncSettings(false);
    auto* function = new OTFGPOSDisplay4Function();
    function->setAttributes(QZEBGraphicsEditorFunction::AllMouseAttributes);
    // The function is handed over only to a scene of the editor's type; with no such scene nobody
    // would take it, so it is deleted.
    if (auto* scene = qobject_cast<QZEBGraphicsEditorScene*>(m_text_view->scene()))
        scene->addFunction(function);
    else
        delete function;
    connect(m_mark_combo, qOverload<int>(&QComboBox::activated), this, &OTFGPOSDisplay4::selectMarkGlyph);
    connect(m_base_combo, qOverload<int>(&QComboBox::activated), this, &OTFGPOSDisplay4::selectBaseGlyph);
    // Moving through the open popup already emits highlighted, so the picture follows the entry
    // under the cursor before it is chosen.
    connect(m_mark_combo, qOverload<int>(&QComboBox::highlighted), this, &OTFGPOSDisplay4::selectMarkGlyph);
    connect(m_base_combo, qOverload<int>(&QComboBox::highlighted), this, &OTFGPOSDisplay4::selectBaseGlyph);
    connect(m_component_spin, &QSpinBox::valueChanged, this, &OTFGPOSDisplay4::selectLigatureComponent);
    connect(m_ppem_spin, &QSpinBox::valueChanged, this, &OTFGPOSDisplay4::selectPpem);
}

OTFGPOSDisplay4::~OTFGPOSDisplay4() = default;

void OTFGPOSDisplay4::syncSettings(bool save)
{
    // When nothing is stored yet, the spin box's present value serves as the default and stays
    // unchanged.
    if (save)
        QZEBSettings::setValue(QLatin1String(kPpemKey), m_ppem_spin->value());
    else
        m_ppem_spin->setValue(QZEBSettings::value(QLatin1String(kPpemKey), m_ppem_spin->value()).toInt());
    OTFLookupDisplay::syncSettings(save);
}

bool OTFGPOSDisplay4::isLookupSupported() const
{
    return tableKind == kGpos && lookupType >= 4 && lookupType <= 6;
}

void OTFGPOSDisplay4::setLookup(QZEBffNode* list)
{
    // The base call comes first because the steps below use the lookup type and the subtable
    // handle. After that the order matters too: combo boxes before their indexes are used, the
    // component range before its value, the mark's class before the base anchor that is matched
    // against it, and the records before the titles and fields that show them.
    OTFLookupDisplay::setLookup(list);
    bindArrays();
    fillGlyphCombos();
    setupComponentSpin(m_base_combo->currentIndex());
    readMarkRecord(m_mark_combo->currentIndex());
    readBaseRecord(m_base_combo->currentIndex(), m_component_spin->value());
    updateMarkTitle();
    updateBaseTitle();
    bindMarkAnchorFields();
    bindBaseAnchorFields();
    redraw();
    auto* subtables = qobject_cast<QZEBffList*>(subTableHandle.validate());
    if (subtables && subtables->count() >= 2)
        postMessage(tr("[WARNING] More than 1 subtables per attachment lookup not supported."), true);
}

void OTFGPOSDisplay4::watchFormat()
{
    // Redrawing is enough after an anchor edit, since redraw resolves the coordinate handles
    // again.
    redraw();
}

void OTFGPOSDisplay4::selectMarkGlyph(int index)
{
    // The base anchor depends on the mark only through the class. Going from a mark of class 0 to
    // one of class 2 looks up another base anchor and binds its fields again; between two marks of
    // class 1 the base side stays as it is.
    const int before = m_mark_class;
    readMarkRecord(index);
    updateMarkTitle();
    bindMarkAnchorFields();
    if (m_mark_class != before) {
        readBaseRecord(m_base_index, m_component_spin->value());
        bindBaseAnchorFields();
    }
    redraw();
}

void OTFGPOSDisplay4::selectBaseGlyph(int index)
{
    // The component number is carried over to the new glyph as far as its range allows: with 2
    // selected and a ligature of two components, the range becomes 0 to 1 and the value 1.
    setupComponentSpin(index);
    readBaseRecord(index, m_component_spin->value());
    updateBaseTitle();
    bindBaseAnchorFields();
    redraw();
}

void OTFGPOSDisplay4::selectLigatureComponent(int component)
{
    readBaseRecord(m_base_index, component);
    bindBaseAnchorFields();
    redraw();
}

void OTFGPOSDisplay4::selectPpem(int)
{
    // The size argument is not needed, as redraw takes it from the spin box.
    redraw();
}

void OTFGPOSDisplay4::bindArrays()
{
    const char* marks = lookupType == 6 ? "Positioning/Mark1Array" : "Positioning/MarkArray";
    const char* bases = lookupType == 4   ? "Positioning/BaseArray"
                        : lookupType == 5 ? "Positioning/LigatureArray"
                        : lookupType == 6 ? "Positioning/Mark2Array"
                                          : "";
    if (!isLookupSupported())
        marks = "";
    // Index 0 binds the arrays of the first subtable; all later reads go through these two
    // handles.
    m_mark_array_xnode = *marks ? subTableHandle.child(0, marks) : QZEBffXNode();
    m_base_array_xnode = *bases ? subTableHandle.child(0, bases) : QZEBffXNode();
}

void OTFGPOSDisplay4::fillGlyphCombos()
{
    QZEBffNode* font = fontHandle.validate();
    // A combo box row is later used as the record's index in the array, so the entries have to
    // stand in array order.
    for (auto [combo, handle] : {std::pair{m_mark_combo, &m_mark_array_xnode}, {m_base_combo, &m_base_array_xnode}}) {
        std::vector<unsigned> glyphs;
        collectListValues(glyphs, handle->validate(), "GID", false);
        FillGlyphCombo(combo, GlyphList(glyphs.begin(), glyphs.end()), font, nullptr, false, true);
    }
}

void OTFGPOSDisplay4::readMarkRecord(int index)
{
    // Both handles are emptied first, so a record that can't be read leaves no anchor of the
    // previous mark behind.
    m_mark_x_xnode.setNode(nullptr);
    m_mark_y_xnode.setNode(nullptr);
    auto* marks = qobject_cast<QZEBffList*>(m_mark_array_xnode.validate());
    const auto field = [&](const char* name, int missing) {
        bool ok = false;
        const int v = marks && index >= 0 && marks->selectElement(unsigned(index))
            ? QZEBff::integerAt(marks, name, &ok)
            : 0;
        return ok ? v : missing;
    };
    m_mark_class = field("Class", -1);
    // A missing GID gives -1, which becomes 0xFFFFFFFF as unsigned and so equals kNoGlyph.
    m_mark_gid = uint32_t(field("GID", -1));
    if (m_mark_class >= 0 && m_mark_gid != kNoGlyph) {
        m_mark_x_xnode = m_mark_array_xnode.child(index, "XCoord");
        m_mark_y_xnode = m_mark_array_xnode.child(index, "YCoord");
    }
    m_mark_index = index;
}

void OTFGPOSDisplay4::setupComponentSpin(int baseIndex)
{
    // Only a ligature (type 5) has components. Three of them give the range 0 to 2; with none, the
    // range is 0 to 0 and the spin box and its label are hidden.
    int n = 0;
    if (lookupType == 5 && baseIndex >= 0) {
        QZEBffXNode components = m_base_array_xnode.child(baseIndex, "Component");
        auto* list = qobject_cast<QZEBffList*>(components.validate());
        n = list ? int(list->count()) : 0;
    }
    // Narrowing the range can clamp the value and emit valueChanged, which runs
    // selectLigatureComponent with the previous m_base_index. Callers therefore read the base
    // record after this call, so that the new glyph has the last word.
    m_component_spin->setRange(0, n > 0 ? n - 1 : 0);
    m_component_spin->setVisible(n != 0);
    m_component_label->setVisible(n != 0);
}

// Finds the anchor for the current mark class in the base record. The anchors hang directly under
// the record for types 4 and 6, but under the chosen component for type 5. Without a match both
// coordinate handles stay empty, which redraw takes as "no anchor".
void OTFGPOSDisplay4::readBaseRecord(int baseIndex, int component)
{
    m_base_x_xnode.setNode(nullptr);
    m_base_y_xnode.setNode(nullptr);
    auto* bases = qobject_cast<QZEBffList*>(m_base_array_xnode.validate());
    bool ok = false;
    const int gid = bases && baseIndex >= 0 && bases->selectElement(unsigned(baseIndex))
        ? QZEBff::integerAt(bases, "GID", &ok)
        : 0;
    m_base_gid = ok ? uint32_t(gid) : kNoGlyph;
    QZEBffXNode anchors;
    if (lookupType == 4)
        anchors = m_base_array_xnode.child(baseIndex, "BaseAnchor");
    else if (lookupType == 5)
        anchors = m_base_array_xnode.child(baseIndex, "Component").moveToChild(component, "LigatureAnchor");
    else if (lookupType == 6)
        anchors = m_base_array_xnode.child(baseIndex, "Mark2Anchor");
    auto* list = qobject_cast<QZEBffList*>(anchors.validate());
    const unsigned n = list ? list->count() : 0;
    for (unsigned j = 0; j < n; ++j) {
        list = qobject_cast<QZEBffList*>(anchors.validate());
        bool classOk = false;
        const int cls = list && list->selectElement(j) ? QZEBff::integerAt(list, "Class", &classOk) : 0;
        // The match is by the entry's Class value, not by its position in the list. The loop runs
        // to the end, so if several entries carry the class, the last one counts.
        if (classOk && cls == m_mark_class) {
            m_base_x_xnode = anchors.child(int(j), "XCoord");
            m_base_y_xnode = anchors.child(int(j), "YCoord");
        }
    }
    m_base_index = baseIndex;
}

void OTFGPOSDisplay4::updateMarkTitle()
{
    const QString title = lookupType == 6 ? tr("Mark1 Glyph (#%1,GID=%2,Class=%3)")
                          : (lookupType == 4 || lookupType == 5) ? tr("Mark Glyph (#%1,GID=%2,Class=%3)")
                                                                 : QString();
    m_mark_group->setTitle(title.isEmpty() ? tr("Mark Glyph")
                                           : title.arg(m_mark_index).arg(m_mark_gid).arg(m_mark_class));
}

void OTFGPOSDisplay4::updateBaseTitle()
{
    const QString title = lookupType == 4   ? tr("Base Glyph (#%1,GID=%2)")
                          : lookupType == 5 ? tr("Ligature Glyph (#%1,GID=%2)")
                          : lookupType == 6 ? tr("Mark2 Glyph (#%1,GID=%2)")
                                            : QString();
    m_base_group->setTitle(title.isEmpty() ? tr("Base Glyph") : title.arg(m_base_index).arg(m_base_gid));
}

void OTFGPOSDisplay4::bindMarkAnchorFields()
{
    // The old bindings go first, so that the edits are no longer tied to the anchor of the glyph
    // shown before.
    QZEBff::deleteMediators(m_mark_group);
    makeValueMediator(m_mark_group, m_mark_x_xnode.validate(), m_xmark_edit);
    makeValueMediator(m_mark_group, m_mark_y_xnode.validate(), m_ymark_edit);
}

void OTFGPOSDisplay4::bindBaseAnchorFields()
{
    QZEBff::deleteMediators(m_base_group);
    makeValueMediator(m_base_group, m_base_x_xnode.validate(), m_xbase_edit);
    makeValueMediator(m_base_group, m_base_y_xnode.validate(), m_ybase_edit);
}

void OTFGPOSDisplay4::redraw()
{
    QZEBffTextView* view = m_text_view;
    view->beginUpdate();
    const double ppem = m_ppem_spin->value();
    QZEBffNode* font = fontHandle.validate();
    QZEBffFile* file = font ? font->fileNode() : nullptr;
    const uint fontIndex = font ? uint(QZEBffOTF::fontIndexOf(font)) : 0;
    int baseFlags = m_base_show_flags;
    int markFlags = m_mark_show_flags;
    // Without a complete base anchor there is nothing to attach to: the base loses its anchor bit
    // (0xA50091 becomes 0xA40091) and the mark is drawn with no flags set.
    if (!isValue(m_base_x_xnode) || !isValue(m_base_y_xnode)) {
        baseFlags &= ~kAnchorsShown;
        markFlags = 0;
    }
    view->setLineCount(1);
    view->setGlyphCount(0, 2);
    // As a signed number, kNoGlyph reaches the view as -1.
    const int glyphs[] = {int(m_base_gid), int(m_mark_gid)};
    const int flags[] = {baseFlags, markFlags};
    const QColor colours[] = {m_base_color, m_mark_color};
    for (int column = 0; column < 2; ++column) {
        if (!view->prepareGlyphChange(0, column))
            continue;
        view->setGlyph(0, column, file, fontIndex, glyphs[column], ppem, ppem, 0, 0, 0, 0, flags[column],
                       colours[column], column);
        view->commitGlyphChange(0, column);
    }
    // The mark (a child item of the base) moves so that its anchor falls on
    // the base anchor, which the base draws with the mark class.
    QZEBffCharacterItem* base = view->glyphItem(0, 0);
    QZEBffCharacterItem* mark = view->glyphItem(0, 1);
    const int xb = coordinate(m_base_x_xnode);
    const int yb = coordinate(m_base_y_xnode);
    // Anchors add up on an item, so those of the previous drawing are cleared before the current
    // one is added.
    base->clearAnchors();
    base->addAnchor(xb, yb, m_mark_class, unsigned(m_component_spin->value()));
    const int xm = coordinate(m_mark_x_xnode);
    const int ym = coordinate(m_mark_y_xnode);
    mark->clearAnchors();
    mark->addAnchor(xm, ym, m_mark_class, 0);
    const QZEBffCharTransform& baseScale = base->QZEBffCharacter::transform;
    const QZEBffCharTransform& markScale = mark->QZEBffCharacter::transform;
    // Each anchor is scaled by its own item's transform before subtracting. With the base anchor
    // at (30,-50) in the view and the mark anchor at (10,-40), the mark is put at (20,-10), and
    // (20,-10) plus (10,-40) is the base anchor again.
    mark->setPos(baseScale.toView(xb, yb) - markScale.toView(xm, ym));
    view->endUpdate();
    view->showSceneStart();
}
