#include "layoutviewer/Ui_OTFGPOSDisplay1.h"

#include "glyphview/QZEBffTextScrollArea.h"

#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpacerItem>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

constexpr int kSpacing = 2;
constexpr int kMargin = 6;
constexpr int kTitlePointSize = 18;

template <class W>
W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QGridLayout* boxGrid(QGroupBox* box, const char* name)
{
    auto* grid = named(new QGridLayout(box), name);
    grid->setSpacing(kSpacing);
    grid->setContentsMargins(kMargin, 0, kMargin, kMargin);
    return grid;
}

// The glyph box: its combo, the glyph (or class) field and four value fields.
void glyphBox(QWidget* form, QGroupBox*& box, QGridLayout*& grid, QComboBox*& combo, QLabel* labels[5],
              QLineEdit* edits[5], int number)
{
    const QByteArray n = QByteArray::number(number);
    box = named(new QGroupBox(form), "m_glyph" + n + "_group");
    grid = boxGrid(box, number == 1 ? "gridLayout1" : "gridLayout2");
    combo = named(new QComboBox(box), "m_glyph" + n + "_combo");
    grid->addWidget(combo, 0, 0, 1, 2);
    const char* fields[] = {"glyph", "xplc", "yplc", "xadv", "yadv"};
    for (int i = 0; i < 5; ++i) {
        const QByteArray base = QByteArray("m_") + fields[i] + n;
        labels[i] = named(new QLabel(box), base + "_label");
        edits[i] = named(new QLineEdit(box), base + "_edit");
        grid->addWidget(labels[i], i + 1, 0);
        grid->addWidget(edits[i], i + 1, 1);
    }
}

} // namespace

void Ui_OTFGPOSDisplay1::setupUi(QWidget* form)
{
    if (form->objectName().isEmpty())
        form->setObjectName(QStringLiteral("OTFGPOSDisplay1"));
    form->resize(640, 400);
    vboxLayout = named(new QVBoxLayout(form), "vboxLayout");
    vboxLayout->setSpacing(kSpacing);
    vboxLayout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    m_title_label = named(new QLabel(form), "m_title_label");
    QFont title(QStringLiteral("Sans Serif"), kTitlePointSize);
    m_title_label->setFont(title);
    vboxLayout->addWidget(m_title_label);
    m_subtitle_label = named(new QLabel(form), "m_subtitle_label");
    vboxLayout->addWidget(m_subtitle_label);

    hboxLayout = named(new QHBoxLayout(), "hboxLayout");
    hboxLayout->setSpacing(kSpacing);
    m_textarea = named(new QZEBffTextScrollArea(form), "m_textarea");
    m_textarea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    hboxLayout->addWidget(m_textarea);
    m_scrollBar = named(new QScrollBar(Qt::Vertical, form), "m_scrollBar");
    hboxLayout->addWidget(m_scrollBar);

    vboxLayout1 = named(new QVBoxLayout(), "vboxLayout1");
    vboxLayout1->setSpacing(kSpacing);
    m_direction_group = named(new QGroupBox(form), "m_direction_group");
    gridLayout = boxGrid(m_direction_group, "gridLayout");
    m_ppem_label = named(new QLabel(m_direction_group), "m_ppem_label");
    m_ppem_spinbox = named(new QSpinBox(m_direction_group), "m_ppem_spinbox");
    m_ppem_spinbox->setRange(8, 1024);
    m_ppem_spinbox->setSingleStep(8);
    m_ppem_spinbox->setValue(160);
    m_hor_radio = named(new QRadioButton(m_direction_group), "m_hor_radio");
    m_ver_radio = named(new QRadioButton(m_direction_group), "m_ver_radio");
    gridLayout->addWidget(m_ppem_label, 0, 0);
    gridLayout->addWidget(m_ppem_spinbox, 0, 1);
    gridLayout->addWidget(m_hor_radio, 1, 0, 1, 2);
    gridLayout->addWidget(m_ver_radio, 2, 0, 1, 2);
    vboxLayout1->addWidget(m_direction_group);

    QLabel* labels1[5];
    QLineEdit* edits1[5];
    glyphBox(form, m_glyph1_group, gridLayout1, m_glyph1_combo, labels1, edits1, 1);
    m_glyph1_label = labels1[0], m_glyph1_edit = edits1[0], m_xplc1_label = labels1[1], m_xplc1_edit = edits1[1];
    m_yplc1_label = labels1[2], m_yplc1_edit = edits1[2], m_xadv1_label = labels1[3], m_xadv1_edit = edits1[3];
    m_yadv1_label = labels1[4], m_yadv1_edit = edits1[4];
    vboxLayout1->addWidget(m_glyph1_group);
    QLabel* labels2[5];
    QLineEdit* edits2[5];
    glyphBox(form, m_glyph2_group, gridLayout2, m_glyph2_combo, labels2, edits2, 2);
    m_glyph2_label = labels2[0], m_glyph2_edit = edits2[0], m_xplc2_label = labels2[1], m_xplc2_edit = edits2[1];
    m_yplc2_label = labels2[2], m_yplc2_edit = edits2[2], m_xadv2_label = labels2[3], m_xadv2_edit = edits2[3];
    m_yadv2_label = labels2[4], m_yadv2_edit = edits2[4];
    vboxLayout1->addWidget(m_glyph2_group);
    spacerItem = new QSpacerItem(4, 4, QSizePolicy::Minimum, QSizePolicy::Expanding);
    vboxLayout1->addItem(spacerItem);
    hboxLayout->addLayout(vboxLayout1);
    vboxLayout->addLayout(hboxLayout);

    retranslateUi(form);
    QMetaObject::connectSlotsByName(form);
}

void Ui_OTFGPOSDisplay1::retranslateUi(QWidget* form)
{
    const auto tr = [](const char* text) { return QApplication::translate("OTFGPOSDisplay1", text, nullptr); };
    form->setWindowTitle(tr("OTFGPOSDisplay1"));
    m_title_label->setText(tr("Pair Adjustment"));
    m_subtitle_label->setText(tr("Subtable information display."));
    m_direction_group->setTitle(tr("Preview"));
    m_ppem_label->setText(tr("ppem"));
    m_hor_radio->setText(tr("write horizontally"));
    m_ver_radio->setText(tr("write vertically"));
    m_glyph1_group->setTitle(tr("Glyph 1"));
    m_glyph2_group->setTitle(tr("Glyph 2"));
    for (QLabel* label : {m_glyph1_label, m_glyph2_label})
        label->setText(tr("Glyph Index"));
    for (QLabel* label : {m_xplc1_label, m_xplc2_label})
        label->setText(tr("XPlacement"));
    for (QLabel* label : {m_yplc1_label, m_yplc2_label})
        label->setText(tr("YPlacement"));
    for (QLabel* label : {m_xadv1_label, m_xadv2_label})
        label->setText(tr("XAdvance"));
    for (QLabel* label : {m_yadv1_label, m_yadv2_label})
        label->setText(tr("YAdvance"));
}
