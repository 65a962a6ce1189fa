/*
 * Creates the text view that the shared builder places below the subtitle, then sets the texts and
 * connects slots by object name, which needs the widgets in place.
 */
#include "layoutviewer/Ui_OTFGPOSDisplay3.h"

#include "grapheditor/QZEBffTextView.h"

#include <QMetaObject>

void Ui_OTFGPOSDisplay3::setupUi(QWidget* form)
{
    m_text_view = new QZEBffTextView(form);
    m_text_view->setObjectName(QStringLiteral("m_text_view"));
    setupAdjustmentForm(form, "OTFGPOSDisplay3", m_text_view);
    retranslateUi(form);
    QMetaObject::connectSlotsByName(form);
}

void Ui_OTFGPOSDisplay3::retranslateUi(QWidget* form)
{
    retranslateAdjustmentForm(form, "OTFGPOSDisplay3");
}
