/*
 * Builds a column of two parts: a row with the title and the ppem box, and below it the glyph text
 * area. setupUi creates and names the widgets, has retranslateUi fill in the texts through the
 * members, and finally connects slots by object name; the later steps need the pointers and names
 * from the earlier ones.
 */
#include "layoutviewer/Ui_OTFGPOSDisplay2.h"

#include "glyphview/QZEBffTextScrollArea.h"
#include "layoutviewer/formParts.h"

#include <QApplication>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

constexpr int kSpacing = 2;
constexpr int kMargin = 6;
constexpr int kTitlePointSize = 18;

} // namespace

void Ui_OTFGPOSDisplay2::setupUi(QWidget* form)
{
    layoutform::frameForm(form, QStringLiteral("OTFGPOSDisplay2"), 600, 440);
    vboxLayout = new QVBoxLayout(form);
    vboxLayout->setObjectName(QStringLiteral("vboxLayout"));
    vboxLayout->setSpacing(kSpacing);
    vboxLayout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    hboxLayout = new QHBoxLayout();
    hboxLayout->setObjectName(QStringLiteral("hboxLayout"));
    hboxLayout->setSpacing(kSpacing);
    m_title_label = new QLabel(form);
    m_title_label->setObjectName(QStringLiteral("m_title_label"));
    m_title_label->setFont(QFont(QStringLiteral("Sans Serif"), kTitlePointSize));
    // Expanding makes the title claim the spare width of the row, which pushes the ppem label and
    // spin box to the right edge.
    m_title_label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_title_label->setAlignment(Qt::AlignCenter);
    hboxLayout->addWidget(m_title_label);
    m_ppem_label = new QLabel(form);
    m_ppem_label->setObjectName(QStringLiteral("m_ppem_label"));
    hboxLayout->addWidget(m_ppem_label);
    m_ppem_spinbox = new QSpinBox(form);
    m_ppem_spinbox->setObjectName(QStringLiteral("m_ppem_spinbox"));
    // A new spin box ends at 99, so this range has to be in place before 160 is set.
    m_ppem_spinbox->setRange(4, 4000);
    m_ppem_spinbox->setSingleStep(8);
    m_ppem_spinbox->setValue(160);
    hboxLayout->addWidget(m_ppem_spinbox);
    vboxLayout->addLayout(hboxLayout);
    m_textarea = new QZEBffTextScrollArea(form);
    m_textarea->setObjectName(QStringLiteral("m_textarea"));
    layoutform::makePreviewPanel(m_textarea);
    vboxLayout->addWidget(m_textarea);
    retranslateUi(form);
    // Connecting after setValue means the starting size of 160 does not reach a slot connected
    // here.
    QMetaObject::connectSlotsByName(form);
}

void Ui_OTFGPOSDisplay2::retranslateUi(QWidget* form)
{
    const auto tr = [](const char* text) { return QApplication::translate("OTFGPOSDisplay2", text, nullptr); };
    form->setWindowTitle(tr("OTFGPOSDisplay2"));
    m_title_label->setText(tr("Mark To Base Attachment Lookup"));
    m_ppem_label->setText(tr("ppem:"));
}
