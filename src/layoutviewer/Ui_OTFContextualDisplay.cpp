/*
 * Builds the form of the contextual sub-view in one pass from setupUi: the widgets are created and
 * laid out, then labelled by retranslateUi, then wired by object name. The left column holds the
 * title above the text view and its scroll bar, the right one the size box and three sequence
 * boxes. Those three are left with empty grids, whose pointers are kept in members so that rows
 * can be added later.
 */
#include "layoutviewer/Ui_OTFContextualDisplay.h"

#include "grapheditor/QZEBffTextView.h"
#include "layoutviewer/formParts.h"

#include <QApplication>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QScrollBar>
#include <QSpacerItem>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

constexpr int kSpacing = 2;
constexpr int kRowSpacing = 6;
constexpr int kMargin = 6;
constexpr int kTitlePointSize = 18;

using layoutform::named;

// Creates an empty box and hands its grid back through the reference. Constructing the grid with
// the box as parent installs it as the box's layout, so widgets added to it later become children
// of the box.
QGroupBox* sequenceBox(QWidget* form, const char* name, QGridLayout*& grid, const char* gridName)
{
    auto* box = named(new QGroupBox(form), name);
    grid = named(new QGridLayout(box), gridName);
    grid->setHorizontalSpacing(kSpacing);
    grid->setVerticalSpacing(kRowSpacing);
    grid->setContentsMargins(kMargin, 0, kMargin, kMargin);
    return box;
}

} // namespace

void Ui_OTFContextualDisplay::setupUi(QWidget* form)
{
    layoutform::frameForm(form, QStringLiteral("OTFContextualDisplay"), 640, 400);
    hboxLayout = named(new QHBoxLayout(form), "hboxLayout");
    hboxLayout->setSpacing(kSpacing);
    hboxLayout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    vboxLayout = named(new QVBoxLayout(), "vboxLayout");
    vboxLayout->setSpacing(kSpacing);
    m_title_label = named(new QLabel(form), "m_title_label");
    m_title_label->setFont(QFont(QStringLiteral("Sans Serif"), kTitlePointSize));
    // The Fixed vertical policy keeps the title at its hinted height, so spare height goes to the
    // preview row. A new policy starts with height-for-width off, hence the flag copied from the
    // label's current one.
    QSizePolicy titlePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    titlePolicy.setHeightForWidth(m_title_label->sizePolicy().hasHeightForWidth());
    m_title_label->setSizePolicy(titlePolicy);
    m_title_label->setAlignment(Qt::AlignCenter);
    vboxLayout->addWidget(m_title_label);
    hboxLayout1 = named(new QHBoxLayout(), "hboxLayout1");
    hboxLayout1->setSpacing(kSpacing);
    vboxLayout1 = named(new QVBoxLayout(), "vboxLayout1");
    vboxLayout1->setSpacing(kSpacing);
    m_subtitle_label = named(new QLabel(form), "m_subtitle_label");
    m_subtitle_label->setAlignment(Qt::AlignCenter);
    vboxLayout1->addWidget(m_subtitle_label);
    m_text_view = named(new QZEBffTextView(form), "m_text_view");
    vboxLayout1->addWidget(m_text_view);
    hboxLayout1->addLayout(vboxLayout1);
    m_text_scroll = named(new QScrollBar(Qt::Vertical, form), "m_text_scroll");
    hboxLayout1->addWidget(m_text_scroll);
    vboxLayout->addLayout(hboxLayout1);
    hboxLayout->addLayout(vboxLayout);

    vboxLayout2 = named(new QVBoxLayout(), "vboxLayout2");
    vboxLayout2->setSpacing(kSpacing);
    vboxLayout2->setContentsMargins(0, 0, 0, 0);
    m_zoom_group = named(new QGroupBox(form), "m_zoom_group");
    vboxLayout3 = named(new QVBoxLayout(m_zoom_group), "vboxLayout3");
    vboxLayout3->setSpacing(kSpacing);
    vboxLayout3->setContentsMargins(kMargin, 0, kMargin, kMargin);
    m_ppem_spinbox = named(new QSpinBox(m_zoom_group), "m_ppem_spinbox");
    m_ppem_spinbox->setRange(4, 4000);
    m_ppem_spinbox->setSingleStep(8);
    m_ppem_spinbox->setValue(160);
    vboxLayout3->addWidget(m_ppem_spinbox);
    vboxLayout2->addWidget(m_zoom_group);
    // The Minimum policy treats 120 pixels as the least width, so the column does not collapse
    // while the boxes below are empty; vertically the spacer takes spare height.
    spacerItem = new QSpacerItem(120, 4, QSizePolicy::Minimum, QSizePolicy::Expanding);
    vboxLayout2->addItem(spacerItem);
    m_backtrack_groupbox = sequenceBox(form, "m_backtrack_groupbox", gridLayout, "gridLayout");
    vboxLayout2->addWidget(m_backtrack_groupbox);
    m_input_groupbox = sequenceBox(form, "m_input_groupbox", gridLayout1, "gridLayout1");
    vboxLayout2->addWidget(m_input_groupbox);
    m_lookahead_groupbox = sequenceBox(form, "m_lookahead_groupbox", gridLayout2, "gridLayout2");
    vboxLayout2->addWidget(m_lookahead_groupbox);
    hboxLayout->addLayout(vboxLayout2);

    retranslateUi(form);
    // Matches slots named on_object_signal to the form's children, so it has to follow the
    // creation and naming of the widgets. The initial spin box value is set before it and triggers
    // no slot connected here.
    QMetaObject::connectSlotsByName(form);
}

void Ui_OTFContextualDisplay::retranslateUi(QWidget* form)
{
    const auto tr = [](const char* text) { return QApplication::translate("OTFContextualDisplay", text, nullptr); };
    form->setWindowTitle(tr("OTFContextualDisplay"));
    m_title_label->setText(tr("Contextual Lookup"));
    m_subtitle_label->setText(tr("Subtable information display."));
    m_zoom_group->setTitle(tr("ppem"));
    m_backtrack_groupbox->setTitle(tr("Backtrack"));
    m_input_groupbox->setTitle(tr("Input"));
    m_lookahead_groupbox->setTitle(tr("Lookahead"));
}
