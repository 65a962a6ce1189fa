/*
 * Builds the widgets and layouts shared by two adjustment forms and keeps pointers to them in the
 * class's members. The calling form creates its preview widget first, passes it to
 * setupAdjustmentForm, then runs retranslateAdjustmentForm, which dereferences those members and
 * so has to come second. File-local helpers build the repeated parts and hand the pieces back
 * through reference and array parameters. The widgets are descendants of the form, so Qt's parent
 * ownership destroys them with it.
 */
#include "layoutviewer/Ui_OTFAdjustmentForm.h"

#include "layoutviewer/formParts.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QFont>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpacerItem>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

constexpr int kSpacing = 2;
constexpr int kMargin = 6;
constexpr int kTitlePointSize = 18;
constexpr int kFieldWidth = 64;
constexpr int kFormWidth = 640;
constexpr int kFormHeight = 500;

using layoutform::named;

// Returns the pointer it was given, with its own type, so a layout can be created, spaced and
// stored in one statement. A name joined with a number arrives from a temporary QByteArray, which
// lives until that statement ends.
template <class L>
L* spaced(L* layout, const char* name, int left, int top, int right, int bottom)
{
    layout->setSpacing(kSpacing);
    layout->setContentsMargins(left, top, right, bottom);
    return named(layout, name);
}

// The Fixed policy makes the layout use the size hint, and the maximum caps only the width: a hint
// of 120 pixels gives 64, a hint of 50 stays 50. QWIDGETSIZE_MAX is Qt's value for no limit.
template <class W>
W* fixedWidth(W* widget)
{
    widget->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    widget->setMaximumSize(QSize(kFieldWidth, QWIDGETSIZE_MAX));
    return widget;
}

// One field row of a glyph box: its label and line edit side by side.
QHBoxLayout* fieldRow(QGroupBox* box, const QByteArray& field, int layoutNumber, QLabel*& label, QLineEdit*& edit)
{
    // Field yplc1 with layout number 5 gives hboxLayout5, m_yplc1_label and m_yplc1_edit. The row
    // has no parent yet; glyphBox adopts it with addLayout.
    auto* row = spaced(new QHBoxLayout(), "hboxLayout" + QByteArray::number(layoutNumber), 0, 0, 0, 0);
    label = named(new QLabel(box), "m_" + field + "_label");
    edit = fixedWidth(named(new QLineEdit(box), "m_" + field + "_edit"));
    row->addWidget(label);
    row->addWidget(edit);
    return row;
}

// The box of glyph number: its combo, then the glyph (or class) row and the
// four value rows, whose layouts are numbered from firstRow.
QGroupBox* glyphBox(QWidget* form, int number, int boxLayout, int firstRow, QVBoxLayout*& layout, QComboBox*& combo,
                    QHBoxLayout* rows[5], QLabel* labels[5], QLineEdit* edits[5])
{
    const QByteArray n = QByteArray::number(number);
    auto* box = named(new QGroupBox(form), "m_glyph" + n + "_group");
    layout = spaced(new QVBoxLayout(box), "vboxLayout" + QByteArray::number(boxLayout), kMargin, 0, kMargin, kMargin);
    combo = named(new QComboBox(box), "m_glyph" + n + "_combo");
    layout->addWidget(combo);
    // This order fixes the index in rows, labels and edits, and setupAdjustmentForm unpacks them
    // by the same index. A change here has to be matched there, and an added field also in the
    // array sizes and the loop bound.
    const char* fields[] = {"glyph", "xplc", "yplc", "xadv", "yadv"};
    for (int i = 0; i < 5; ++i) {
        rows[i] = fieldRow(box, QByteArray(fields[i]) + n, firstRow + i, labels[i], edits[i]);
        layout->addLayout(rows[i]);
    }
    return box;
}

} // namespace

// Call it once per form: the layout constructed with form as parent is installed on it, and Qt
// refuses a second one. No texts are set and no slots are connected here.
void Ui_OTFAdjustmentForm::setupAdjustmentForm(QWidget* form, const char* defaultName, QFrame* preview)
{
    layoutform::frameForm(form, QString::fromLatin1(defaultName), kFormWidth, kFormHeight);
    hboxLayout = spaced(new QHBoxLayout(form), "hboxLayout", kMargin, kMargin, kMargin, kMargin);

    vboxLayout = named(new QVBoxLayout(), "vboxLayout");
    vboxLayout->setSpacing(kSpacing);
    m_title_label = named(new QLabel(form), "m_title_label");
    m_title_label->setFont(QFont(QStringLiteral("Sans Serif"), kTitlePointSize));
    m_title_label->setAlignment(Qt::AlignCenter);
    vboxLayout->addWidget(m_title_label);
    hboxLayout1 = named(new QHBoxLayout(), "hboxLayout1");
    hboxLayout1->setSpacing(kSpacing);
    vboxLayout1 = named(new QVBoxLayout(), "vboxLayout1");
    vboxLayout1->setSpacing(kSpacing);
    m_subtitle_label = named(new QLabel(form), "m_subtitle_label");
    m_subtitle_label->setAlignment(Qt::AlignCenter);
    vboxLayout1->addWidget(m_subtitle_label);
    layoutform::makePreviewPanel(preview);
    vboxLayout1->addWidget(preview);
    hboxLayout1->addLayout(vboxLayout1);
    m_scrollBar = named(new QScrollBar(Qt::Vertical, form), "m_scrollBar");
    // Scroll bars take no keyboard focus by default; StrongFocus lets the user reach this one by
    // Tab or click and step it with the arrow keys.
    m_scrollBar->setFocusPolicy(Qt::StrongFocus);
    hboxLayout1->addWidget(m_scrollBar);
    vboxLayout->addLayout(hboxLayout1);
    hboxLayout->addLayout(vboxLayout);

    vboxLayout2 = spaced(new QVBoxLayout(), "vboxLayout2", 0, 0, 0, 0);
    m_direction_group = named(new QGroupBox(form), "m_direction_group");
    vboxLayout3 = spaced(new QVBoxLayout(m_direction_group), "vboxLayout3", kMargin, 0, kMargin, kMargin);
    hboxLayout2 = spaced(new QHBoxLayout(), "hboxLayout2", 0, 0, 0, 0);
    m_ppem_label = named(new QLabel(m_direction_group), "m_ppem_label");
    hboxLayout2->addWidget(m_ppem_label);
    m_ppem_spinbox = fixedWidth(named(new QSpinBox(m_direction_group), "m_ppem_spinbox"));
    m_ppem_spinbox->setMinimumSize(QSize(0, 0));
    // The range comes before the value because a new spin box stops at 99 and would clamp 160 to
    // that.
    m_ppem_spinbox->setRange(8, 1024);
    m_ppem_spinbox->setSingleStep(8);
    m_ppem_spinbox->setValue(160);
    hboxLayout2->addWidget(m_ppem_spinbox);
    vboxLayout3->addLayout(hboxLayout2);
    // Both radio buttons have the same parent, so Qt makes them mutually exclusive without a
    // button group. Neither is checked here.
    m_hor_radio = named(new QRadioButton(m_direction_group), "m_hor_radio");
    vboxLayout3->addWidget(m_hor_radio);
    m_ver_radio = named(new QRadioButton(m_direction_group), "m_ver_radio");
    vboxLayout3->addWidget(m_ver_radio);
    vboxLayout2->addWidget(m_direction_group);
    spacerItem = new QSpacerItem(4, 4, QSizePolicy::Minimum, QSizePolicy::Expanding);
    vboxLayout2->addItem(spacerItem);

    // Scratch arrays used for both boxes. The pointers have to be copied into the members before
    // the second glyphBox call overwrites them.
    QHBoxLayout* rows[5];
    QLabel* labels[5];
    QLineEdit* edits[5];
    m_glyph1_group = glyphBox(form, 1, 4, 3, vboxLayout4, m_glyph1_combo, rows, labels, edits);
    hboxLayout3 = rows[0], hboxLayout4 = rows[1], hboxLayout5 = rows[2], hboxLayout6 = rows[3], hboxLayout7 = rows[4];
    m_glyph1_label = labels[0], m_xplc1_label = labels[1], m_yplc1_label = labels[2], m_xadv1_label = labels[3];
    m_yadv1_label = labels[4];
    m_glyph1_edit = edits[0], m_xplc1_edit = edits[1], m_yplc1_edit = edits[2], m_xadv1_edit = edits[3];
    m_yadv1_edit = edits[4];
    vboxLayout2->addWidget(m_glyph1_group);
    // The layout numbers continue where box 1 stopped: rows 8 to 12 after 3 to 7, and vboxLayout5
    // after vboxLayout4.
    m_glyph2_group = glyphBox(form, 2, 5, 8, vboxLayout5, m_glyph2_combo, rows, labels, edits);
    hboxLayout8 = rows[0], hboxLayout9 = rows[1], hboxLayout10 = rows[2], hboxLayout11 = rows[3];
    hboxLayout12 = rows[4];
    m_glyph2_label = labels[0], m_xplc2_label = labels[1], m_yplc2_label = labels[2], m_xadv2_label = labels[3];
    m_yadv2_label = labels[4];
    m_glyph2_edit = edits[0], m_xplc2_edit = edits[1], m_yplc2_edit = edits[2], m_xadv2_edit = edits[3];
    m_yadv2_edit = edits[4];
    vboxLayout2->addWidget(m_glyph2_group);
    hboxLayout->addLayout(vboxLayout2);

}

// Only texts are set, so it can be repeated after a language change without rebuilding anything.
// Both forms get the same source strings; context selects whose translations apply.
void Ui_OTFAdjustmentForm::retranslateAdjustmentForm(QWidget* form, const char* context)
{
    const auto tr = [context](const char* text) { return QApplication::translate(context, text, nullptr); };
    form->setWindowTitle(tr(context));
    m_title_label->setText(tr("Single Adjustment Lookup"));
    m_subtitle_label->setText(tr("Subtable information display."));
    m_direction_group->setTitle(tr("View"));
    m_ppem_label->setText(tr("ppem:"));
    m_hor_radio->setText(tr("write horizontally"));
    m_ver_radio->setText(tr("write vertically"));
    m_glyph1_group->setTitle(tr("Glyph 1"));
    m_glyph2_group->setTitle(tr("Glyph 2"));
    for (QLabel* label : {m_glyph1_label, m_glyph2_label})
        label->setText(tr("Glyph Index:"));
    for (QLabel* label : {m_xplc1_label, m_xplc2_label})
        label->setText(tr("XPlacement:"));
    for (QLabel* label : {m_yplc1_label, m_yplc2_label})
        label->setText(tr("YPlacement:"));
    for (QLabel* label : {m_xadv1_label, m_xadv2_label})
        label->setText(tr("XAdvance:"));
    for (QLabel* label : {m_yadv1_label, m_yadv2_label})
        label->setText(tr("YAdvance:"));
}
