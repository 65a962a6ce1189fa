#include "browser/QZEBCharSettingsSetup.h"
#include "glyphview/QZEBffCharStyle.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QPushButton>

namespace {

// What each check box of the form adds to the flags and which flags check
// it, in form order. "Box" writes 0x40a0 but is read from any box variant,
// so the two masks differ.
struct FlagBits {
    int writes;
    int readFrom;
};

constexpr FlagBits flagBits[QZEBCharSettingsSetup::FlagBoxCount] = {
    {0x60001, 0x1},   // Image: image, filled glyph, antialiased
    {0x2, 0x2},       // Outline
    {0x4, 0x4},       // Points
    {0x8, 0x8},       // Indices
    {0x40a0, 0x4070}, // Box: box, info text, side bearings
    {0x300, 0x300},   // hhea asc/dsc
    {0xc00, 0xc00},   // typo asc/dsc
    {0x3000, 0x3000}, // win asc/dsc
};

// The style entry of each swatch, in button order. Info text edits entry 18
// and selection entry 17: the rows do not follow the entry order.
constexpr int colourEntries[QZEBCharSettingsSetup::ButtonCount] = {1, 2, 3, 4, 5, 6, 7, 10, 11, 12, 13, 14, 15, 18, 17};

using Slot = void (QZEBCharSettingsSetup::*)();
constexpr Slot buttonSlots[QZEBCharSettingsSetup::ButtonCount] = {
    &QZEBCharSettingsSetup::select_image_color,
    &QZEBCharSettingsSetup::select_contour_color,
    &QZEBCharSettingsSetup::select_start_point_color,
    &QZEBCharSettingsSetup::select_anchor_point_color,
    &QZEBCharSettingsSetup::select_soft_anchor_point_color,
    &QZEBCharSettingsSetup::select_control_point_color,
    &QZEBCharSettingsSetup::select_point_number_color,
    &QZEBCharSettingsSetup::select_side_bearings_color,
    &QZEBCharSettingsSetup::select_base_line_color,
    &QZEBCharSettingsSetup::select_adsc_color,
    &QZEBCharSettingsSetup::select_typoadsc_color,
    &QZEBCharSettingsSetup::select_winadsc_color,
    &QZEBCharSettingsSetup::select_charbox_color,
    &QZEBCharSettingsSetup::select_infotext_color,
    &QZEBCharSettingsSetup::select_selection_color,
};

} // namespace

QZEBCharSettingsSetup::QZEBCharSettingsSetup(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    setupUi(this);
    m_buttons = {m_image_color_button,         m_contour_color_button,        m_start_point_color_button,
                 m_anchor_point_color_button,  m_soft_anchor_point_color_button, m_control_point_color_button,
                 m_point_number_color_button,  m_side_bearings_color_button,  m_base_line_color_button,
                 m_adsc_color_button,          m_typoadsc_color_button,       m_winadsc_color_button,
                 m_charbox_color_button,       m_infotext_color_button,       m_selection_color_button};
    for (int i = 0; i < ButtonCount; ++i) {
        QPushButton* b = m_buttons[size_t(i)];
        // A flat button that fills its background shows as a swatch of its Button colour.
        b->setFlat(true);
        b->setAutoFillBackground(true);
        connect(b, &QPushButton::clicked, this, buttonSlots[i]);
    }
}

QZEBCharSettingsSetup::~QZEBCharSettingsSetup() = default;

std::array<QCheckBox*, QZEBCharSettingsSetup::FlagBoxCount> QZEBCharSettingsSetup::flagBoxes() const
{
    return {m_image_checkbox,   m_outline_checkbox, m_points_checkbox,   m_numbers_checkbox,
            m_fontbox_checkbox, m_adsc_checkbox,    m_typoadsc_checkbox, m_winadsc_checkbox};
}

int QZEBCharSettingsSetup::colourEntry(int index)
{
    return index >= 0 && index < ButtonCount ? colourEntries[index] : -1;
}

int QZEBCharSettingsSetup::showFlags() const
{
    const auto boxes = flagBoxes();
    int flags = CellModeFlag;
    for (size_t i = 0; i < boxes.size(); ++i)
        if (boxes[i]->isChecked())
            flags |= flagBits[i].writes;
    return flags;
}

bool QZEBCharSettingsSetup::setShowFlags(int flags)
{
    if (showFlags() == flags)
        return false;
    const auto boxes = flagBoxes();
    const bool blocked = blockSignals(true);
    for (size_t i = 0; i < boxes.size(); ++i)
        boxes[i]->setChecked((flags & flagBits[i].readFrom) != 0);
    blockSignals(blocked);
    return true;
}

void QZEBCharSettingsSetup::setStyle(const QZEBffCharStyle& style)
{
    setShowFlags(style.showFlags);
    for (int i = 0; i < ButtonCount; ++i)
        setButtonColor(m_buttons[size_t(i)], style.colours[colourEntries[i]]);
}

void QZEBCharSettingsSetup::getStyle(QZEBffCharStyle& style) const
{
    style.showFlags = showFlags();
    for (int i = 0; i < ButtonCount; ++i) {
        const QColor colour = buttonColor(m_buttons[size_t(i)]);
        QColor& entry = style.colours[colourEntries[i]];
        if (entry != colour)
            entry = colour;
    }
}

QColor QZEBCharSettingsSetup::buttonColor(QWidget* button)
{
    const QPalette palette = button ? button->palette() : QPalette();
    return palette.color(QPalette::Active, QPalette::Button);
}

bool QZEBCharSettingsSetup::setButtonColor(QWidget* button, const QColor& colour)
{
    if (!button || buttonColor(button) == colour)
        return false;
    QPalette palette = button->palette();
    palette.setBrush(QPalette::Active, QPalette::Button, QBrush(colour));
    palette.setBrush(QPalette::Inactive, QPalette::Button, QBrush(colour));
    button->setPalette(palette);
    return true;
}

bool QZEBCharSettingsSetup::selectButtonColor(QWidget* button)
{
    const QColor initial = buttonColor(button);
    const QColor chosen = QColorDialog::getColor(initial, nullptr, QString(), QColorDialog::ShowAlphaChannel);
    // A cancelled dialog leaves the swatch alone, whatever colour spec it holds.
    if (!chosen.isValid())
        return false;
    return setButtonColor(button, QColor::fromRgba(chosen.rgba()));
}
