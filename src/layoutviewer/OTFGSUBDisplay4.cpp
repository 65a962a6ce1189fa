/*
 * Shows a whole substitution as two lines of glyphs, the input above the output. Opening a lookup
 * flattens its subtables into a list of (subtable, element) pairs, and the scroll bar picks an
 * index into it. From there setCurrentSubstitution runs the chain: collect the glyph numbers,
 * write the subtitle, draw the lines. m_current_substitution is either -1 or a valid index into
 * the list, and the other methods rely on that without checking the upper end.
 */
#include "layoutviewer/OTFGSUBDisplay4.h"

#include "app/QZEBSettings.h"
#include "datatree/QZEBff.h"
#include "datatree/QZEBffList.h"
#include "fontfile/QZEBffOTF.h"
#include "glyphview/displayHelpers.h"
#include "layoutviewer/lookupViewSupport.h"

#include <QLabel>
#include <QScrollBar>
#include <QSpinBox>

namespace {

const char* const kPpemKey = "/display/layout/substitution/ppem";

} // namespace

OTFGSUBDisplay4::OTFGSUBDisplay4(QWidget* parent, Qt::WindowFlags flags)
    : OTFLookupDisplay(parent, flags)
{
    setupUi(this);
    // Loaded before the connections are made, so the stored size does not trigger a drawing.
    syncSettings(false);
    connect(m_text_scroll, &QScrollBar::valueChanged, this, &OTFGSUBDisplay4::setCurrentSubstitution);
    connect(m_ppem_spinbox, &QSpinBox::valueChanged, this, &OTFGSUBDisplay4::updateTextView);
}

OTFGSUBDisplay4::~OTFGSUBDisplay4() = default;

void OTFGSUBDisplay4::syncSettings(bool save)
{
    if (save)
        QZEBSettings::setValue(QLatin1String(kPpemKey), m_ppem_spinbox->value());
    else
        m_ppem_spinbox->setValue(QZEBSettings::value(QLatin1String(kPpemKey), m_ppem_spinbox->value()).toInt());
}

bool OTFGSUBDisplay4::isLookupSupported() const
{
    return lookupType != 0 && tableKind == kGsub && lookupType >= 1 && lookupType <= 4;
}

void OTFGSUBDisplay4::setLookup(QZEBffNode* list)
{
    OTFLookupDisplay::setLookup(list);
    m_title_label->setText(lookupCaption());
    buildSubstitutionList();
    resetIndexSlider(m_text_scroll, int(m_substitution_list.size()));
    // Called directly because the scroll bar emits nothing if its value did not change. If it did
    // emit, the index is already current and this call returns at once.
    setCurrentSubstitution(m_text_scroll->value());
    setVisible(qobject_cast<QZEBffList*>(subTableHandle.validate()) != nullptr);
}

// The shown substitution follows edits of the font: it is read again.
void OTFGSUBDisplay4::watchFormat()
{
    // The list of pairs is kept as it is. Should the element no longer exist, the selection fails
    // and both glyph lists stay empty.
    collectSubstitutionGlyphs();
    updateSubtitle();
    updateTextView();
}

QZEBffXNode OTFGSUBDisplay4::substitutionsOf(unsigned subTableIndex)
{
    auto* subtables = qobject_cast<QZEBffList*>(subTableHandle.validate());
    if (!subtables || !subtables->selectElement(subTableIndex))
        return {};
    return QZEBffXNode(subtables->findNode("Substitution"));
}

void OTFGSUBDisplay4::buildSubstitutionList()
{
    m_substitution_list.clear();
    m_entries_left_out = 0;
    // Subtables and sets that offsets repeat would list without end: the
    // list stops at an allowance the table's size sets, and says so.
    const size_t allowance = LayoutViewEntryAllowance(shownTableLength());
    for (unsigned i = 0;; ++i) {
        auto* subtables = qobject_cast<QZEBffList*>(subTableHandle.validate());
        if (!subtables || i >= subtables->count())
            break;
        QZEBffXNode substitutions = substitutionsOf(i);
        auto* list = qobject_cast<QZEBffList*>(substitutions.validate());
        const unsigned count = list ? list->count() : 0;
        // The list never grows past the allowance, so this unsigned difference can't wrap. With an
        // allowance of 100, 90 pairs listed and 25 in this subtable, 10 are added and 15 counted
        // as left out; later subtables then find no room and are counted whole.
        const size_t room = allowance - m_substitution_list.size();
        for (unsigned e = 0; e < count && e < room; ++e)
            m_substitution_list.emplace_back(i, e);
        if (count > room)
            m_entries_left_out += count - room;
    }
    // No entry is current after a rebuild; otherwise index 0 of the new lookup could pass for the
    // one already shown and be skipped.
    m_current_substitution = -1;
}

void OTFGSUBDisplay4::collectSubstitutionGlyphs()
{
    m_input_gids.clear();
    m_output_gids.clear();
    if (m_current_substitution < 0)
        return;
    const auto [s, e] = m_substitution_list[size_t(m_current_substitution)];
    QZEBffXNode substitutions = substitutionsOf(s);
    auto* list = qobject_cast<QZEBffList*>(substitutions.validate());
    // Selects the element again before each read, since findNode looks in whichever element is
    // selected at that time.
    const auto element = [&]() -> QZEBffList* { return list && list->selectElement(e) ? list : nullptr; };
    const auto value = [&](std::vector<uint32_t>& out, const char* child) {
        std::vector<unsigned> values;
        if (QZEBffList* l = element())
            collectListValues(values, l->findNode(child), nullptr, false);
        out.assign(values.begin(), values.end());
    };
    const auto glyphList = [&](std::vector<uint32_t>& out, const char* child) {
        std::vector<unsigned> values;
        if (QZEBffList* l = element())
            collectListValues(values, l->findNode(child), "GID", false);
        out.assign(values.begin(), values.end());
    };
    switch (lookupType) {
    case 1:
        value(m_input_gids, "GID");
        value(m_output_gids, "SUB");
        break;
    case 2:
        value(m_input_gids, "GID");
        glyphList(m_output_gids, "Sequence");
        break;
    case 3:
        value(m_input_gids, "GID");
        glyphList(m_output_gids, "Alternate");
        break;
    case 4:
        // Type 4 runs the other way round from the rest: the list of components is the input and
        // the single ligature glyph the output.
        glyphList(m_input_gids, "Component");
        value(m_output_gids, "LigGlyph");
        break;
    default: break;
    }
}

void OTFGSUBDisplay4::updateSubtitle()
{
    if (m_current_substitution < 0) {
        m_subtitle_label->setText(tr("Substitution information not available."));
        return;
    }
    const auto [s, e] = m_substitution_list[size_t(m_current_substitution)];
    QZEBffXNode substitutions = substitutionsOf(s);
    auto* list = qobject_cast<QZEBffList*>(substitutions.validate());
    const bool selected = list && list->selectElement(e);
    // Both numbers count from 0, so "(1,0)" is the first substitution of the second subtable.
    QString text = QStringLiteral("(%1,%2) ").arg(s).arg(e) + QZEBff::nodeInformation(selected ? list : nullptr);
    if (m_entries_left_out > 0)
        text += tr(" - the list stops after %1 substitutions, an allowance for a table of this size; %2 more are "
                   "left out.")
                    .arg(m_substitution_list.size())
                    .arg(m_entries_left_out);
    if (m_preview_left_out > 0)
        text += PreviewCutNote(m_preview_left_out);
    m_subtitle_label->setText(text);
}

void OTFGSUBDisplay4::setCurrentSubstitution(int index)
{
    if (index == m_current_substitution)
        return;
    // An index outside the list becomes -1. This is how an empty lookup gets its "not available"
    // text: index 0 differs from -1, passes the check above and is then turned into -1, which
    // clears the glyphs and the drawing.
    if (index < 0 || size_t(index) >= m_substitution_list.size())
        index = -1;
    m_current_substitution = index;
    collectSubstitutionGlyphs();
    updateSubtitle();
    updateTextView();
}

void OTFGSUBDisplay4::updateTextView()
{
    std::vector<PreviewLine> lines(2);
    const std::pair<const std::vector<uint32_t>*, QColor> sources[] = {{&m_input_gids, m_input_color},
                                                                      {&m_output_gids, m_output_color}};
    for (int line = 0; line < 2; ++line)
        for (uint32_t gid : *sources[line].first)
            lines[size_t(line)].push_back({int(gid), sources[line].second});
    const size_t leftOut =
        DrawPreviewLines(m_text_view, fontHandle.validate(), m_ppem_spinbox->value(), m_show_flags, lines, fontBoxHeight);
    // The subtitle was written before the drawing, with the number of glyphs cut last time. It is
    // written again only if that number changed, and as updateSubtitle does not draw, this can't
    // loop.
    if (leftOut != m_preview_left_out) {
        m_preview_left_out = leftOut;
        updateSubtitle();
    }
}
