/*
 * Builds a form with a title, a row holding a subtitle and a size box, a text view below that row
 * and a vertical scroll bar. The layouts nest: hboxLayout1 sits in vboxLayout1, which shares
 * hboxLayout with the scroll bar, so the bar runs beside both the subtitle row and the view.
 * setupUi creates the widgets as children of the form, fills in the texts through retranslateUi
 * and connects slots last.
 */
#include "layoutviewer/Ui_OTFGSUBDisplay4.h"

#include "grapheditor/QZEBffTextView.h"
#include "layoutviewer/formParts.h"

#include <QApplication>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QScrollBar>
#include <QSpacerItem>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

constexpr int kSpacing = 2;
constexpr int kMargin = 6;
constexpr int kTitlePointSize = 18;

using layoutform::named;

} // namespace

void Ui_OTFGSUBDisplay4::setupUi(QWidget* form)
{
    layoutform::frameForm(form, QStringLiteral("OTFGSUBDisplay4"), 600, 440);
    vboxLayout = named(new QVBoxLayout(form), "vboxLayout");
    vboxLayout->setSpacing(kSpacing);
    vboxLayout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    m_title_label = named(new QLabel(form), "m_title_label");
    m_title_label->setFont(QFont(QStringLiteral("Sans Serif"), kTitlePointSize));
    // Fixed height keeps the title at its size hint, so extra height goes to the rows below.
    QSizePolicy titlePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    titlePolicy.setHeightForWidth(m_title_label->sizePolicy().hasHeightForWidth());
    m_title_label->setSizePolicy(titlePolicy);
    m_title_label->setAlignment(Qt::AlignCenter);
    vboxLayout->addWidget(m_title_label);
    hboxLayout = named(new QHBoxLayout(), "hboxLayout");
    hboxLayout->setSpacing(kSpacing);
    vboxLayout1 = named(new QVBoxLayout(), "vboxLayout1");
    hboxLayout1 = named(new QHBoxLayout(), "hboxLayout1");
    hboxLayout1->setSpacing(kSpacing);
    m_subtitle_label = named(new QLabel(form), "m_subtitle_label");
    m_subtitle_label->setAlignment(Qt::AlignCenter);
    hboxLayout1->addWidget(m_subtitle_label);
    // The expanding spacer takes up spare width, pushing the ppem label and box to the right end
    // of the row.
    spacerItem = new QSpacerItem(4, 4, QSizePolicy::Expanding, QSizePolicy::Minimum);
    hboxLayout1->addItem(spacerItem);
    m_ppem_label = named(new QLabel(form), "m_ppem_label");
    hboxLayout1->addWidget(m_ppem_label);
    m_ppem_spinbox = named(new QSpinBox(form), "m_ppem_spinbox");
    // The range must come before the value: a new QSpinBox ends at 99 and would cut 160 down to
    // 99.
    m_ppem_spinbox->setRange(4, 4000);
    m_ppem_spinbox->setSingleStep(8);
    m_ppem_spinbox->setValue(160);
    hboxLayout1->addWidget(m_ppem_spinbox);
    vboxLayout1->addLayout(hboxLayout1);
    m_text_view = named(new QZEBffTextView(form), "m_text_view");
    vboxLayout1->addWidget(m_text_view);
    hboxLayout->addLayout(vboxLayout1);
    m_text_scroll = named(new QScrollBar(Qt::Vertical, form), "m_text_scroll");
    m_text_scroll->setFocusPolicy(Qt::StrongFocus);
    hboxLayout->addWidget(m_text_scroll);
    vboxLayout->addLayout(hboxLayout);
    retranslateUi(form);
    // Connecting after setValue means the initial 160 does not reach a slot connected by name.
    QMetaObject::connectSlotsByName(form);
}

void Ui_OTFGSUBDisplay4::retranslateUi(QWidget* form)
{
    const auto tr = [](const char* text) { return QApplication::translate("OTFGSUBDisplay4", text, nullptr); };
    form->setWindowTitle(tr("OTFGSUBDisplay4"));
    m_title_label->setText(tr("Substitution Lookup"));
    m_subtitle_label->setText(tr("Subtable information display."));
    m_ppem_label->setText(tr("ppem:"));
}
