/*
 * Makes the text area before calling the shared builder, which places it in the layout, and
 * connects slots by object name last, once the widgets exist.
 */
#include "layoutviewer/Ui_OTFGPOSDisplay1.h"

#include "glyphview/QZEBffTextScrollArea.h"

#include <QMetaObject>

void Ui_OTFGPOSDisplay1::setupUi(QWidget* form)
{
    m_textarea = new QZEBffTextScrollArea(form);
    m_textarea->setObjectName(QStringLiteral("m_textarea"));
    setupAdjustmentForm(form, "OTFGPOSDisplay1", m_textarea);
    retranslateUi(form);
    QMetaObject::connectSlotsByName(form);
}

void Ui_OTFGPOSDisplay1::retranslateUi(QWidget* form)
{
    retranslateAdjustmentForm(form, "OTFGPOSDisplay1");
}
