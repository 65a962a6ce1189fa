/*
 * Builds the widgets of the checker's name page, nests them in layouts and gives them their texts.
 * setupUi runs once on a bare widget and calls retranslateUi only after the widgets exist, since
 * that method writes through the member pointers.
 */
#include "viewers/OTFCheckerNameForm.h"

#include "viewers/OTFForm.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSpacerItem>
#include <QTextEdit>
#include <QVBoxLayout>

void Ui_OTFCheckerName::setupUi(QWidget* form)
{
    // A name the caller has set before is kept.
    if (form->objectName().isEmpty())
        form->setObjectName(QStringLiteral("OTFCheckerName"));
    form->resize(599, 358);
    vboxLayout = OTFForm::vboxOn(form, "vboxLayout");
    m_name_label = OTFForm::make<QLabel>(form, "m_name_label");
    vboxLayout->addWidget(m_name_label);
    auto* stringRow = OTFForm::hbox("hboxLayout");
    m_name_edit = OTFForm::make<QTextEdit>(form, "m_name_edit");
    m_name_edit->setAcceptRichText(false);
    m_name_scroll = OTFForm::make<QScrollBar>(form, "m_name_scroll");
    m_name_scroll->setOrientation(Qt::Vertical);
    stringRow->addWidget(m_name_edit);
    stringRow->addWidget(m_name_scroll);
    vboxLayout->addLayout(stringRow);
    m_check_label = OTFForm::make<QLabel>(form, "m_check_label");
    OTFForm::setPolicy(m_check_label, QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Equal minimum and maximum heights fix the label at 180 pixels, so verdicts of different
    // length don't move the buttons below.
    m_check_label->setMinimumSize(0, 180);
    m_check_label->setMaximumSize(QWIDGETSIZE_MAX, 180);
    m_check_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_check_label->setWordWrap(true);
    vboxLayout->addWidget(m_check_label);
    auto* buttons = OTFForm::hbox("hboxLayout1");
    // The expanding spacer takes the spare width and pushes the three buttons to the right.
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_skip_button = OTFForm::make<QPushButton>(form, "m_skip_button");
    m_check_button = OTFForm::make<QPushButton>(form, "m_check_button");
    m_apply_button = OTFForm::make<QPushButton>(form, "m_apply_button");
    buttons->addWidget(m_skip_button);
    buttons->addWidget(m_check_button);
    buttons->addWidget(m_apply_button);
    vboxLayout->addLayout(buttons);
    retranslateUi(form);
    // Slots are matched by the object names of the children, so this has to follow their creation.
    QMetaObject::connectSlotsByName(form);
}

// Also resets the record header and the verdict to their start texts, so a page in use must show
// its record again afterwards.
void Ui_OTFCheckerName::retranslateUi(QWidget* form)
{
    auto tr = [](const char* text) { return QCoreApplication::translate("OTFCheckerName", text); };
    form->setWindowTitle(tr("OTFCheckerName"));
    m_name_label->setText(tr("'name' table string info"));
    m_check_label->setText(tr("checker's big blah blah blah"));
    m_skip_button->setText(tr("Skip"));
    m_check_button->setText(tr("Check"));
    m_apply_button->setText(tr("Apply"));
}
