// Option page for one glyph display style: eight show-flag check boxes and
// fifteen colour swatches. The page keeps no style of its own; its owner puts
// one on it and takes the edited values back.
#pragma once

#include "ui_QZEBCharSettingsSetup.h"

#include <QColor>
#include <QPushButton>
#include <QWidget>

#include <array>

class QCheckBox;
struct QZEBffCharStyle;

class QZEBCharSettingsSetup : public QWidget, public Ui::QZEBCharSettingsSetup
{
    Q_OBJECT

public:
    static constexpr int ButtonCount = 15;
    static constexpr int FlagBoxCount = 8;
    // Always part of the written flags: the editor shows glyphs in cell mode.
    static constexpr int CellModeFlag = 0x800000;

    explicit QZEBCharSettingsSetup(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~QZEBCharSettingsSetup() override;

    void setStyle(const QZEBffCharStyle& style);
    // Leaves the colour entries without a button untouched.
    void getStyle(QZEBffCharStyle& style) const;
    int showFlags() const;
    // False when the page already shows these flags.
    bool setShowFlags(int flags);

    static QColor buttonColor(QWidget* button);
    static bool setButtonColor(QWidget* button, const QColor& colour);
    static bool selectButtonColor(QWidget* button);

    QPushButton* button(int index) const { return m_buttons[size_t(index)]; }
    // The style entry that button `index` edits.
    static int colourEntry(int index);

public slots:
    void select_image_color() { selectButtonColor(m_buttons[0]); }
    void select_contour_color() { selectButtonColor(m_buttons[1]); }
    void select_start_point_color() { selectButtonColor(m_buttons[2]); }
    void select_anchor_point_color() { selectButtonColor(m_buttons[3]); }
    void select_soft_anchor_point_color() { selectButtonColor(m_buttons[4]); }
    void select_control_point_color() { selectButtonColor(m_buttons[5]); }
    void select_point_number_color() { selectButtonColor(m_buttons[6]); }
    void select_side_bearings_color() { selectButtonColor(m_buttons[7]); }
    void select_base_line_color() { selectButtonColor(m_buttons[8]); }
    void select_adsc_color() { selectButtonColor(m_buttons[9]); }
    void select_typoadsc_color() { selectButtonColor(m_buttons[10]); }
    void select_winadsc_color() { selectButtonColor(m_buttons[11]); }
    void select_charbox_color() { selectButtonColor(m_buttons[12]); }
    void select_infotext_color() { selectButtonColor(m_buttons[13]); }
    void select_selection_color() { selectButtonColor(m_buttons[14]); }

private:
    // The show-flag check boxes in the order of the form.
    std::array<QCheckBox*, FlagBoxCount> flagBoxes() const;

    std::array<QPushButton*, ButtonCount> m_buttons{};
};
