/*
 * Translates between the contouring form and a CN_PARAM record. Any finished edit or toggled box
 * runs the inherited tellParameter, which reads the complete form and announces it as one record.
 * A record coming in through setParameter is compared with the form, written by showParameter if
 * it differs, and announced back. The index order of the eight line edits is shared by the
 * constructor, getParameter and showParameter.
 */
#include "glyphtools/QZEBffCnParamWidget.h"

#include "glyphtools/toolForm.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

QZEBffCnParamWidget::QZEBffCnParamWidget(QWidget* parent, Qt::WindowFlags flags)
    : QZEBParameterWidget<CN_PARAM>(parent, flags)
{
    using F = ToolFormField;
    buildToolForm(this, "QZEBffCnSetup", 255, 464,
                  {{F::Label, "m_contour1_label_2", "X", 0, 1},
                   {F::Label, "m_contour1_label_3", "Y", 0, 2},
                   {F::Label, "m_contour1_label", "1. contour", 1, 0},
                   {F::LineEdit, "m_contour1_x_edit", nullptr, 1, 1},
                   {F::LineEdit, "m_contour1_y_edit", nullptr, 1, 2},
                   {F::Label, "m_contour2_label", "2. contour", 2, 0},
                   {F::LineEdit, "m_contour2_x_edit", nullptr, 2, 1},
                   {F::LineEdit, "m_contour2_y_edit", nullptr, 2, 2},
                   {F::Label, "m_contour3_label", "3. contour", 3, 0},
                   {F::LineEdit, "m_contour3_x_edit", nullptr, 3, 1},
                   {F::LineEdit, "m_contour3_y_edit", nullptr, 3, 2},
                   {F::Label, "m_factorx_label", "factor", 4, 0},
                   {F::LineEdit, "m_factorx_edit", nullptr, 4, 1},
                   {F::LineEdit, "m_factory_edit", nullptr, 4, 2},
                   {F::CheckBox, "m_keep_original_checkbox", "with original contour"},
                   {F::CheckBox, "m_remove_overlaps_checkbox", "remove overlaps"},
                   {F::CheckBox, "m_cutcorners_checkbox", "cut corners"},
                   {F::CheckBox, "m_keep_baseline_checkbox", "keep baseline"},
                   {F::PushButton, "m_exec_button", "Execute Contouring "}});
    for (auto* label : {findChild<QLabel*>("m_contour1_label_2"), findChild<QLabel*>("m_contour1_label_3")})
        label->setAlignment(Qt::AlignCenter);
    // Entries 0 to 5 are X and Y in turn for contours one to three, and 6 and 7 are the factors.
    // getParameter computes its indices from this order, so a new field cannot simply be put in
    // between.
    static const char* const names[8] = {"m_contour1_x_edit", "m_contour1_y_edit", "m_contour2_x_edit",
                                         "m_contour2_y_edit", "m_contour3_x_edit", "m_contour3_y_edit",
                                         "m_factorx_edit",    "m_factory_edit"};
    for (int i = 0; i < 8; ++i) {
        edits[i] = findChild<QLineEdit*>(QString::fromLatin1(names[i]));
        edits[i]->setAlignment(Qt::AlignLeft);
        connect(edits[i], &QLineEdit::editingFinished, this, &QZEBffCnParamWidget::tellParameter);
    }
    keepOriginal = findChild<QCheckBox*>("m_keep_original_checkbox");
    removeOverlaps = findChild<QCheckBox*>("m_remove_overlaps_checkbox");
    cutCorners = findChild<QCheckBox*>("m_cutcorners_checkbox");
    keepBaseline = findChild<QCheckBox*>("m_keep_baseline_checkbox");
    for (QCheckBox* box : {keepOriginal, removeOverlaps, cutCorners, keepBaseline})
        connect(box, &QCheckBox::toggled, this, &QZEBffCnParamWidget::tellParameter);
    // The button's name is also the one by which the base class's enableActions finds it to switch
    // it on and off.
    connect(findChild<QPushButton*>("m_exec_button"), &QPushButton::clicked, this,
            &QZEBGraphicsEditorFunctionWidget::executeFunction);
}

void QZEBffCnParamWidget::getParameter(CN_PARAM& p)
{
    // These values stand in for fields that are empty or not a number: distances fall back to 0
    // and factors to 1. Text such as "abc" in the X factor therefore yields 1, not an error and
    // not the previous value.
    float values[8] = {0, 0, 0, 0, 0, 0, 1, 1};
    for (int i = 0; i < 8; ++i) {
        bool ok = false;
        const float v = edits[i]->text().toFloat(&ok);
        if (!edits[i]->text().isEmpty() && ok)
            values[i] = v;
    }
    // Contour c has its X at 2c and its Y at 2c + 1, so the third contour (c = 2) reads entries 4
    // and 5.
    for (int c = 0; c < 3; ++c) {
        p.distance_x[c] = values[2 * c];
        p.distance_y[c] = values[2 * c + 1];
    }
    p.factor_x = values[6];
    p.factor_y = values[7];
    p.keep_original = keepOriginal->isChecked() ? 1 : 0;
    p.cut_corners = cutCorners->isChecked() ? 1 : 0;
    p.keep_baseline = keepBaseline->isChecked() ? 1 : 0;
    p.remove_overlaps = removeOverlaps->isChecked() ? 1 : 0;
}

void QZEBffCnParamWidget::showParameter(const CN_PARAM& p)
{
    // The check boxes still call tellParameter while they are being set, but with the panel's
    // signals blocked its parameterChanged is dropped. Without this, listeners would receive
    // records that mix new and old options. takeParameter announces the finished form afterwards.
    const bool wasBlocked = blockSignals(true);
    const float values[8] = {p.distance_x[0], p.distance_y[0], p.distance_x[1], p.distance_y[1],
                             p.distance_x[2], p.distance_y[2], p.factor_x,      p.factor_y};
    // Six significant digits are kept, so 12.34567 is shown as 12.3457. What is announced back is
    // read from this text and can thus differ slightly from the value passed in.
    for (int i = 0; i < 8; ++i)
        edits[i]->setText(QString::number(values[i], 'g', 6));
    keepOriginal->setChecked(p.keep_original != 0);
    cutCorners->setChecked(p.cut_corners != 0);
    keepBaseline->setChecked(p.keep_baseline != 0);
    removeOverlaps->setChecked(p.remove_overlaps != 0);
    // The earlier state is put back rather than false, so a block set by a caller stays in force.
    blockSignals(wasBlocked);
}
