#include "browser/QZEBCharSettingsSetup.h"
#include "glyphview/QZEBffCharStyle.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

// One check box: what it adds to the flags and which flags check it. "Box"
// writes 0x40a0 but is read from any box variant, so the two masks differ.
struct FlagBox {
    const char* object;
    const char* text;
    bool checked;
    int writes;
    int readFrom;
};

constexpr FlagBox flagBoxes[] = {
    {"m_image_checkbox", QT_TRANSLATE_NOOP("QZEBCharSettingsSetup", "Image"), true, 0x60001, 0x1},
    {"m_outline_checkbox", QT_TRANSLATE_NOOP("QZEBCharSettingsSetup", "Outline"), false, 0x2, 0x2},
    {"m_points_checkbox", QT_TRANSLATE_NOOP("QZEBCharSettingsSetup", "Points"), false, 0x4, 0x4},
    {"m_numbers_checkbox", QT_TRANSLATE_NOOP("QZEBCharSettingsSetup", "Indices"), false, 0x8, 0x8},
    {"m_fontbox_checkbox", QT_TRANSLATE_NOOP("QZEBCharSettingsSetup", "Box"), true, 0x40a0, 0x4070},
    {"m_adsc_checkbox", QT_TRANSLATE_NOOP("QZEBCharSettingsSetup", "hhea asc/dsc"), true, 0x300, 0x300},
    {"m_typoadsc_checkbox", QT_TRANSLATE_NOOP("QZEBCharSettingsSetup", "typo asc/dsc"), false, 0xc00, 0xc00},
    {"m_winadsc_checkbox", QT_TRANSLATE_NOOP("QZEBCharSettingsSetup", "win asc/dsc"), false, 0x3000, 0x3000},
};

struct ColourButton {
    const char* name; // button "m_<name>_color_button", label "m_<name>_color_label"
    const char* text;
    int row;
    int column;
    int entry;
};

// Info text edits entry 18 and selection entry 17: the rows do not follow
// the entry order.
constexpr ColourButton colourButtons[QZEBCharSettingsSetup::ButtonCount] = {
    {"image", QT_TRANSLATE_NOOP("QZEBCharSettingsSetup", "Image"), 0, 0, 1},
    {"contour", QT_TRANSLATE_NOOP("QZEBCharSettingsSetup", "Outline"), 1, 0, 2},
    {"start_point", QT_TRANSLATE_NOOP("QZEBCharSettingsSetup", "Start Points"), 2, 0, 3},
    {"anchor_point", QT_TRANSLATE_NOOP("QZEBCharSettingsSetup", "Anchor Points"), 3, 0, 4},
    {"soft_anchor_point", QT_TRANSLATE_NOOP("QZEBCharSettingsSetup", "Soft Anchors"), 4, 0, 5},
    {"control_point", QT_TRANSLATE_NOOP("QZEBCharSettingsSetup", "Control Points"), 5, 0, 6},
    {"point_number", QT_TRANSLATE_NOOP("QZEBCharSettingsSetup", "Point Indices"), 6, 0, 7},
    {"side_bearings", QT_TRANSLATE_NOOP("QZEBCharSettingsSetup", "Side Bearings"), 0, 2, 10},
    {"base_line", QT_TRANSLATE_NOOP("QZEBCharSettingsSetup", "Base Line"), 1, 2, 11},
    {"adsc", QT_TRANSLATE_NOOP("QZEBCharSettingsSetup", "asc/dsc"), 2, 2, 12},
    {"typoadsc", QT_TRANSLATE_NOOP("QZEBCharSettingsSetup", "typo asc/dsc"), 3, 2, 13},
    {"winadsc", QT_TRANSLATE_NOOP("QZEBCharSettingsSetup", "win asc/dsc"), 4, 2, 14},
    {"charbox", QT_TRANSLATE_NOOP("QZEBCharSettingsSetup", "Box"), 5, 2, 15},
    {"infotext", QT_TRANSLATE_NOOP("QZEBCharSettingsSetup", "Info Text"), 6, 2, 18},
    {"selection", QT_TRANSLATE_NOOP("QZEBCharSettingsSetup", "Selection"), 7, 2, 17},
};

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

void setHorizontalStretch(QWidget* widget, int stretch)
{
    QSizePolicy policy = widget->sizePolicy();
    policy.setHorizontalStretch(stretch);
    widget->setSizePolicy(policy);
}

} // namespace

QZEBCharSettingsSetup::QZEBCharSettingsSetup(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    setupUi();
    for (int i = 0; i < ButtonCount; ++i) {
        QPushButton* b = m_buttons[size_t(i)];
        // A flat button that fills its background shows as a swatch of its Button colour.
        b->setFlat(true);
        b->setAutoFillBackground(true);
        connect(b, &QPushButton::clicked, this, buttonSlots[i]);
    }
}

QZEBCharSettingsSetup::~QZEBCharSettingsSetup() = default;

void QZEBCharSettingsSetup::setupUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("QZEBCharSettingsSetup"));
    resize(438, 283);
    setWindowTitle(tr("Form"));
    auto* vbox = new QVBoxLayout(this);
    vbox->setObjectName(QStringLiteral("vboxLayout"));
    auto* hbox = new QHBoxLayout;
    hbox->setObjectName(QStringLiteral("hboxLayout"));
    vbox->addLayout(hbox);
    vbox->addItem(new QSpacerItem(420, 2, QSizePolicy::Minimum, QSizePolicy::Expanding));

    auto* flagsBox = new QGroupBox(tr("Show Flags"), this);
    flagsBox->setObjectName(QStringLiteral("m_showflags_groupbox"));
    auto* colorsBox = new QGroupBox(tr("Colors"), this);
    colorsBox->setObjectName(QStringLiteral("m_colors_groupbox"));
    setHorizontalStretch(flagsBox, 1);
    setHorizontalStretch(colorsBox, 3);
    hbox->addWidget(flagsBox);
    hbox->addWidget(colorsBox);

    auto* flagLayout = new QVBoxLayout(flagsBox);
    flagLayout->setObjectName(QStringLiteral("vboxLayout1"));
    flagLayout->setSpacing(2);
    flagLayout->setContentsMargins(6, 0, 6, 6);
    QCheckBox** boxes[] = {&m_image_checkbox, &m_outline_checkbox, &m_points_checkbox, &m_numbers_checkbox,
                           &m_fontbox_checkbox, &m_adsc_checkbox, &m_typoadsc_checkbox, &m_winadsc_checkbox};
    for (size_t i = 0; i < std::size(flagBoxes); ++i) {
        auto* box = new QCheckBox(tr(flagBoxes[i].text), flagsBox);
        box->setObjectName(QLatin1String(flagBoxes[i].object));
        box->setChecked(flagBoxes[i].checked);
        flagLayout->addWidget(box);
        *boxes[i] = box;
    }

    auto* colourLayout = new QVBoxLayout(colorsBox);
    colourLayout->setObjectName(QStringLiteral("vboxLayout2"));
    colourLayout->setSpacing(2);
    colourLayout->setContentsMargins(6, 0, 6, 6);
    auto* grid = new QGridLayout;
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(2);
    colourLayout->addLayout(grid);
    for (int i = 0; i < ButtonCount; ++i) {
        const ColourButton& c = colourButtons[i];
        auto* label = new QLabel(tr(c.text), colorsBox);
        label->setObjectName(QStringLiteral("m_%1_color_label").arg(QLatin1String(c.name)));
        auto* button = new QPushButton(colorsBox);
        button->setObjectName(QStringLiteral("m_%1_color_button").arg(QLatin1String(c.name)));
        grid->addWidget(label, c.row, c.column);
        grid->addWidget(button, c.row, c.column + 1);
        m_buttons[size_t(i)] = button;
    }
}

int QZEBCharSettingsSetup::colourEntry(int index)
{
    return index >= 0 && index < ButtonCount ? colourButtons[index].entry : -1;
}

int QZEBCharSettingsSetup::showFlags() const
{
    const QCheckBox* boxes[] = {m_image_checkbox, m_outline_checkbox, m_points_checkbox, m_numbers_checkbox,
                                m_fontbox_checkbox, m_adsc_checkbox, m_typoadsc_checkbox, m_winadsc_checkbox};
    int flags = CellModeFlag;
    for (size_t i = 0; i < std::size(flagBoxes); ++i)
        if (boxes[i]->isChecked())
            flags |= flagBoxes[i].writes;
    return flags;
}

bool QZEBCharSettingsSetup::setShowFlags(int flags)
{
    if (showFlags() == flags)
        return false;
    QCheckBox* boxes[] = {m_image_checkbox, m_outline_checkbox, m_points_checkbox, m_numbers_checkbox,
                          m_fontbox_checkbox, m_adsc_checkbox, m_typoadsc_checkbox, m_winadsc_checkbox};
    const bool blocked = blockSignals(true);
    for (size_t i = 0; i < std::size(flagBoxes); ++i)
        boxes[i]->setChecked((flags & flagBoxes[i].readFrom) != 0);
    blockSignals(blocked);
    return true;
}

void QZEBCharSettingsSetup::setStyle(const QZEBffCharStyle& style)
{
    setShowFlags(style.showFlags);
    for (int i = 0; i < ButtonCount; ++i)
        setButtonColor(m_buttons[size_t(i)], style.colours[colourButtons[i].entry]);
}

void QZEBCharSettingsSetup::getStyle(QZEBffCharStyle& style) const
{
    style.showFlags = showFlags();
    for (int i = 0; i < ButtonCount; ++i) {
        const QColor colour = buttonColor(m_buttons[size_t(i)]);
        QColor& entry = style.colours[colourButtons[i].entry];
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
