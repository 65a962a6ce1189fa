/*
 * Lays out the 'kern' viewer as two panes in a vertical splitter: the drawn sample with its
 * selectors above, the table of pairs below. setupUi creates the widgets from the outside in, then
 * sets the captions and connects slots by name. The viewer calls it first in its constructor,
 * because everything else there uses these widgets.
 */
#include "viewers/OTFKernDisplayForm.h"

#include "glyphview/QZEBffTextScrollArea.h"
#include "viewers/OTFForm.h"
#include "widgets/QZEBffWidget.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QSpacerItem>
#include <QSpinBox>
#include <QSplitter>
#include <QVBoxLayout>

// Needs a form without a layout and is meant to run once. The object names set here also serve the
// name lookup at the end.
void Ui_OTFKernDisplay::setupUi(QWidget* form)
{
    if (form->objectName().isEmpty())
        form->setObjectName(QStringLiteral("OTFKernDisplay"));
    form->resize(480, 480);
    form->setMinimumSize(480, 480);
    const QMargins outer(6, 6, 6, 6);
    const QMargins none(0, 0, 0, 0);
    const QMargins group(6, 0, 6, 6);
    hboxLayout = OTFForm::hboxOn(form, "hboxLayout", 2, &outer);
    m_splitter = OTFForm::make<QSplitter>(form, "m_splitter");
    m_splitter->setOrientation(Qt::Vertical);
    // Neither pane can be dragged away to nothing. The minimum heights of 240 and 120 take 360 of
    // the 468 pixels inside the margins of the smallest window, which leaves at most 108 to share,
    // handle included.
    m_splitter->setChildrenCollapsible(false);
    // A splitter holds widgets, not layouts, so the upper pane needs a plain widget to carry one.
    layoutWidget = OTFForm::make<QWidget>(m_splitter, "layoutWidget");
    // A spacing of -1 leaves the distance to the widget style.
    hboxLayout1 = OTFForm::hboxOn(layoutWidget, "hboxLayout1", -1, &none);
    m_text_view = OTFForm::make<QZEBffTextScrollArea>(layoutWidget, "m_text_view");
    // Ignored policies keep the sample's size hint from widening the window; the stretch gives it
    // the room left by the selector column.
    QSizePolicy viewPolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    viewPolicy.setHorizontalStretch(1);
    viewPolicy.setVerticalStretch(1);
    m_text_view->setSizePolicy(viewPolicy);
    m_text_view->setMinimumSize(0, 240);
    m_text_view->setFrameShadow(QFrame::Raised);
    hboxLayout1->addWidget(m_text_view);
    vboxLayout = OTFForm::vbox("vboxLayout", 2);
    m_ttc_group = OTFForm::make<QGroupBox>(layoutWidget, "m_ttc_group");
    OTFForm::setPolicy(m_ttc_group, QSizePolicy::Preferred, QSizePolicy::Preferred, 1);
    vboxLayout1 = OTFForm::vboxOn(m_ttc_group, "vboxLayout1", 2, &group);
    m_ttc_combo = OTFForm::make<QComboBox>(m_ttc_group, "m_ttc_combo");
    vboxLayout1->addWidget(m_ttc_combo);
    vboxLayout->addWidget(m_ttc_group);
    m_zoom_group = OTFForm::make<QGroupBox>(layoutWidget, "m_zoom_group");
    vboxLayout2 = OTFForm::vboxOn(m_zoom_group, "vboxLayout2", 2, &group);
    // Range 4 to 4000, step 8, start 160, the same as in the glyph viewer.
    m_ppem_spinbox = OTFForm::spinBox(m_zoom_group, "m_ppem_spinbox", 4, 4000, 8, 160);
    vboxLayout2->addWidget(m_ppem_spinbox);
    vboxLayout->addWidget(m_zoom_group);
    // Pushes the subtable group to the bottom of the column.
    spacerItem = new QSpacerItem(4, 4, QSizePolicy::Minimum, QSizePolicy::Expanding);
    vboxLayout->addItem(spacerItem);
    m_subtable_group = OTFForm::make<QGroupBox>(layoutWidget, "m_subtable_group");
    OTFForm::setPolicy(m_subtable_group, QSizePolicy::Preferred, QSizePolicy::Preferred, 1);
    vboxLayout3 = OTFForm::vboxOn(m_subtable_group, "vboxLayout3", 2, &group);
    m_subtable_combo = OTFForm::make<QComboBox>(m_subtable_group, "m_subtable_combo");
    vboxLayout3->addWidget(m_subtable_combo);
    vboxLayout->addWidget(m_subtable_group);
    hboxLayout1->addLayout(vboxLayout);
    // Panes stand in the order they are added, so the sample pane has to come before the table.
    m_splitter->addWidget(layoutWidget);
    m_table_widget = new QZEBffWidget(m_splitter);
    m_table_widget->setObjectName(QStringLiteral("m_table_widget"));
    OTFForm::setPolicy(m_table_widget, QSizePolicy::Ignored, QSizePolicy::Ignored);
    m_table_widget->setMinimumSize(0, 120);
    m_table_widget->setFrameShape(QFrame::StyledPanel);
    m_table_widget->setFrameShadow(QFrame::Raised);
    m_splitter->addWidget(m_table_widget);
    hboxLayout->addWidget(m_splitter);
    // After the last widget is made, as the captions are set through the member pointers.
    retranslateUi(form);
    QMetaObject::connectSlotsByName(form);
}

void Ui_OTFKernDisplay::retranslateUi(QWidget* form)
{
    // The context string must match the translation files, or the English text is shown.
    auto tr = [](const char* text) { return QCoreApplication::translate("OTFKernDisplay", text); };
    // Seen only until the viewer's constructor reaches setOTF, which titles the window itself.
    form->setWindowTitle(tr("Form"));
    m_ttc_group->setTitle(tr("TTC Selector"));
    m_zoom_group->setTitle(tr("ppem"));
    m_subtable_group->setTitle(tr("Subtable"));
}
