/*
 * Builds the mark attachment form as a row: the picture on the left, a column of boxes on the
 * right. setupUi creates the widgets and layouts and stores them in members, with anchorRows
 * filling the coordinate grids of both the mark and the base box. It ends by calling
 * retranslateUi, which reads those members, and by connecting slots through object names, so both
 * have to stay after the last widget is created.
 */
#include "layoutviewer/Ui_OTFGPOSDisplay4.h"

#include "grapheditor/QZEBffTextView.h"
#include "layoutviewer/formParts.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QSpacerItem>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

constexpr int kSpacing = 2;
constexpr int kMargin = 6;

using layoutform::named;

template <class Layout>
Layout* spaced(Layout* layout, int left, int top, int right, int bottom)
{
    layout->setSpacing(kSpacing);
    layout->setContentsMargins(left, top, right, bottom);
    return layout;
}

QFrame* sunkenLine(QWidget* parent, const char* name)
{
    auto* frame = named(new QFrame(parent), name);
    frame->setFrameShape(QFrame::HLine);
    frame->setFrameShadow(QFrame::Sunken);
    return frame;
}

// The X and Y coordinate rows of an anchor.
void anchorRows(QWidget* parent, QGridLayout* grid, QLabel*& xLabel, QLineEdit*& xEdit, QLabel*& yLabel,
                QLineEdit*& yEdit, const char* which)
{
    // Starting from a QByteArray makes the joins below string concatenation; two bare literals
    // cannot be added. With mark as which, the widgets become m_xmark_label, m_xmark_edit,
    // m_ymark_label and m_ymark_edit.
    const QByteArray w(which);
    xLabel = named(new QLabel(parent), "m_x" + w + "_label");
    xEdit = named(new QLineEdit(parent), "m_x" + w + "_edit");
    yLabel = named(new QLabel(parent), "m_y" + w + "_label");
    yEdit = named(new QLineEdit(parent), "m_y" + w + "_edit");
    for (QLabel* label : {xLabel, yLabel})
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The grid has no parent widget at this point. The labels and edits already belong to parent,
    // and the caller adds the grid to that same widget's layout afterwards.
    grid->addWidget(xLabel, 0, 0);
    grid->addWidget(xEdit, 0, 1);
    grid->addWidget(yLabel, 1, 0);
    grid->addWidget(yEdit, 1, 1);
}

} // namespace

void Ui_OTFGPOSDisplay4::setupUi(QWidget* form)
{
    if (form->objectName().isEmpty())
        form->setObjectName(QStringLiteral("OTFGPOSDisplay4"));
    form->resize(587, 458);
    horizontalLayout_2 = named(spaced(new QHBoxLayout(form), kMargin, kMargin, kMargin, kMargin), "horizontalLayout_2");
    m_text_view = named(new QZEBffTextView(form), "m_text_view");
    layoutform::makePreviewPanel(m_text_view);
    // The policy is read, given a horizontal stretch of 2 and written back, so its other parts
    // stay as they were. The column beside it is added as a layout without a stretch of its own,
    // so spare width goes to the picture.
    QSizePolicy picture = m_text_view->sizePolicy();
    picture.setHorizontalStretch(2);
    m_text_view->setSizePolicy(picture);
    horizontalLayout_2->addWidget(m_text_view);

    verticalLayout_3 = named(spaced(new QVBoxLayout(), 0, 0, 0, 0), "verticalLayout_3");
    m_zoom_group = named(new QGroupBox(form), "m_zoom_group");
    _2 = named(spaced(new QVBoxLayout(m_zoom_group), kMargin, 0, kMargin, kMargin), "_2");
    m_ppem_spin = named(new QSpinBox(m_zoom_group), "m_ppem_spin");
    m_ppem_spin->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The default upper limit of 99 would turn 160 into 99, so the range is set first.
    m_ppem_spin->setRange(4, 4000);
    m_ppem_spin->setSingleStep(8);
    m_ppem_spin->setValue(160);
    _2->addWidget(m_ppem_spin);
    verticalLayout_3->addWidget(m_zoom_group);

    m_mark_group = named(new QGroupBox(form), "m_mark_group");
    QSizePolicy box(QSizePolicy::Preferred, QSizePolicy::Preferred);
    box.setHorizontalStretch(1);
    m_mark_group->setSizePolicy(box);
    verticalLayout_2 = named(spaced(new QVBoxLayout(m_mark_group), kMargin, 0, kMargin, kMargin), "verticalLayout_2");
    m_mark_combo = named(new QComboBox(m_mark_group), "m_mark_combo");
    verticalLayout_2->addWidget(m_mark_combo);
    line_2 = sunkenLine(m_mark_group, "line_2");
    verticalLayout_2->addWidget(line_2);
    gridLayout_2 = named(spaced(new QGridLayout(), 0, 0, 0, 0), "gridLayout_2");
    anchorRows(m_mark_group, gridLayout_2, m_xmark_label, m_xmark_edit, m_ymark_label, m_ymark_edit, "mark");
    verticalLayout_2->addLayout(gridLayout_2);
    verticalLayout_3->addWidget(m_mark_group);

    m_base_group = named(new QGroupBox(form), "m_base_group");
    // Minimum vertically: this box is not squeezed below its hinted height, while the mark box,
    // being Preferred, may shrink.
    QSizePolicy baseBox(QSizePolicy::Preferred, QSizePolicy::Minimum);
    baseBox.setHorizontalStretch(1);
    m_base_group->setSizePolicy(baseBox);
    verticalLayout = named(spaced(new QVBoxLayout(m_base_group), kMargin, 0, kMargin, kMargin), "verticalLayout");
    m_base_combo = named(new QComboBox(m_base_group), "m_base_combo");
    verticalLayout->addWidget(m_base_combo);
    horizontalLayout = named(spaced(new QHBoxLayout(), 0, 0, 0, 0), "horizontalLayout");
    m_component_label = named(new QLabel(m_base_group), "m_component_label");
    m_component_label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // No range is set here, so the spin box holds Qt's default of 0 to 99 until other code changes
    // it.
    m_component_spin = named(new QSpinBox(m_base_group), "m_component_spin");
    m_component_spin->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    horizontalLayout->addWidget(m_component_label);
    horizontalLayout->addWidget(m_component_spin);
    verticalLayout->addLayout(horizontalLayout);
    line = sunkenLine(m_base_group, "line");
    verticalLayout->addWidget(line);
    gridLayout = named(spaced(new QGridLayout(), 0, 0, 0, 0), "gridLayout");
    anchorRows(m_base_group, gridLayout, m_xbase_label, m_xbase_edit, m_ybase_label, m_ybase_edit, "base");
    verticalLayout->addLayout(gridLayout);
    verticalLayout_3->addWidget(m_base_group);
    // Placed last, the expanding spacer collects spare height below the boxes and keeps them
    // together at the top. Its 154 is a least width for the column, whereas the 138 may shrink
    // when height is short.
    spacerItem = new QSpacerItem(154, 138, QSizePolicy::Minimum, QSizePolicy::Expanding);
    verticalLayout_3->addItem(spacerItem);
    horizontalLayout_2->addLayout(verticalLayout_3);

    retranslateUi(form);
    QMetaObject::connectSlotsByName(form);
}

void Ui_OTFGPOSDisplay4::retranslateUi(QWidget* form)
{
    const auto tr = [](const char* text) { return QApplication::translate("OTFGPOSDisplay4", text, nullptr); };
    form->setWindowTitle(tr("Form"));
    m_zoom_group->setTitle(tr("ppem"));
    m_mark_group->setTitle(tr("Mark Glyph"));
    m_xmark_label->setText(tr("X"));
    m_ymark_label->setText(tr("Y"));
    m_base_group->setTitle(tr("Base Glyph"));
    m_component_label->setText(tr("Component"));
    m_xbase_label->setText(tr("X"));
    m_ybase_label->setText(tr("Y"));
}
