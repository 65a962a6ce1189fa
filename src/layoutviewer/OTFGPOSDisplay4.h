// The mark attachment sub-view (mark-to-base, mark-to-ligature and
// mark-to-mark): draws a base (ligature, second mark) glyph and a mark glyph
// with the mark moved so that its anchor lies on the base anchor of the
// mark's class, and binds both anchors' coordinates to line edits. Only the
// lookup's first subtable is shown.
#pragma once

#include "layoutviewer/OTFLookupDisplay.h"
#include "ui_OTFGPOSDisplay4.h"

#include <QColor>

#include <cstdint>


class OTFGPOSDisplay4 : public OTFLookupDisplay, public Ui::OTFGPOSDisplay4
{
    Q_OBJECT

public:
    explicit OTFGPOSDisplay4(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~OTFGPOSDisplay4() override;

    void syncSettings(bool save) override;
    void setLookup(QZEBffNode* lookupList) override;
    bool isLookupSupported() const override;

    int markClass() const { return m_mark_class; }
    uint32_t markGlyph() const { return m_mark_gid; }
    uint32_t baseGlyph() const { return m_base_gid; }

public slots:
    void watchFormat() override;
    void selectMarkGlyph(int index);
    void selectBaseGlyph(int index);
    void selectLigatureComponent(int component);
    void selectPpem(int ppem);

private:
    void bindArrays();
    void fillGlyphCombos();
    void readMarkRecord(int index);
    void setupComponentSpin(int baseIndex);
    void readBaseRecord(int baseIndex, int component);
    void updateMarkTitle();
    void updateBaseTitle();
    void bindMarkAnchorFields();
    void bindBaseAnchorFields();
    void redraw();

    int m_mark_show_flags = 0xA40001;
    int m_base_show_flags = 0xA50091;
    int m_mark_class = -1;
    int m_mark_index = -1;
    int m_base_index = -1;
    uint32_t m_mark_gid = 0xFFFFFFFFu;
    uint32_t m_base_gid = 0xFFFFFFFFu;
    QColor m_mark_color{0, 0, 255, 128};
    QColor m_base_color{0, 0, 0, 255};
    QZEBffXNode m_mark_array_xnode;
    QZEBffXNode m_base_array_xnode;
    QZEBffXNode m_mark_x_xnode;
    QZEBffXNode m_mark_y_xnode;
    QZEBffXNode m_base_x_xnode;
    QZEBffXNode m_base_y_xnode;
};
