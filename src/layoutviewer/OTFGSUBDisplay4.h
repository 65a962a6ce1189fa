// The substitution sub-view (single, multiple, alternate and ligature
// substitution): steps through every substitution of the lookup and shows
// the replaced glyphs in red above the replacing glyphs in green.
#pragma once

#include "layoutviewer/OTFLookupDisplay.h"
#include "ui_OTFGSUBDisplay4.h"

#include <QColor>

#include <cstdint>
#include <utility>
#include <vector>


class OTFGSUBDisplay4 : public OTFLookupDisplay, public Ui::OTFGSUBDisplay4
{
    Q_OBJECT

public:
    explicit OTFGSUBDisplay4(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~OTFGSUBDisplay4() override;

    void syncSettings(bool save) override;
    void setLookup(QZEBffNode* lookupList) override;
    bool isLookupSupported() const override;

    int substitutionCount() const { return int(m_substitution_list.size()); }
    const std::vector<uint32_t>& inputGlyphs() const { return m_input_gids; }
    const std::vector<uint32_t>& outputGlyphs() const { return m_output_gids; }

public slots:
    void watchFormat() override;
    void setCurrentSubstitution(int index);
    void updateTextView();

private:
    void buildSubstitutionList();
    void collectSubstitutionGlyphs();
    void updateSubtitle();
    QZEBffXNode substitutionsOf(unsigned subTableIndex);

    int m_show_flags = 0xA400A1;
    QColor m_input_color{255, 0, 0, 192};
    QColor m_output_color{0, 128, 32, 192};
    int m_current_substitution = -1;
    std::vector<std::pair<uint32_t, uint32_t>> m_substitution_list;
    // Entries the list left out past its allowance (LayoutViewEntryAllowance).
    uint64_t m_entries_left_out = 0;
    // Glyphs the preview of the current entry left out.
    size_t m_preview_left_out = 0;
    std::vector<uint32_t> m_input_gids;
    std::vector<uint32_t> m_output_gids;
};
