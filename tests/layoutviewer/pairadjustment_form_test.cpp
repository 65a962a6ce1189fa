// The forms of the pair and single adjustment sub-views: the name of the
// widget each is built on, their texts and the limits of the size box.
#include "glyphview/QZEBffTextScrollArea.h"
#include "grapheditor/QZEBffTextView.h"
#include "layoutviewer/OTFGPOSDisplay3.h"
#include "ui_OTFGPOSDisplay1.h"
#include "ui_OTFGPOSDisplay3.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

TEST(PairAdjustmentForm, NameTextsAndSizeBox)
{
    QWidget unnamed;
    Ui::OTFGPOSDisplay1 form;
    form.setupUi(&unnamed);
    EXPECT_EQ(unnamed.objectName(), "OTFGPOSDisplay1");
    EXPECT_EQ(unnamed.windowTitle(), "OTFGPOSDisplay1");
    EXPECT_EQ(unnamed.minimumSize(), QSize(640, 500));
    EXPECT_EQ(form.m_title_label->text(), "Single Adjustment Lookup");
    EXPECT_EQ(form.m_direction_group->title(), "View");
    EXPECT_EQ(form.m_ppem_label->text(), "ppem:");
    EXPECT_EQ(form.m_yadv2_label->text(), "YAdvance:");
    EXPECT_FALSE(form.m_hor_radio->isChecked() || form.m_ver_radio->isChecked());
    EXPECT_EQ(form.m_xplc1_edit->maximumWidth(), 64);
    form.m_ppem_spinbox->setValue(4);
    EXPECT_EQ(form.m_ppem_spinbox->value(), 8);
    form.m_ppem_spinbox->setValue(5000);
    EXPECT_EQ(form.m_ppem_spinbox->value(), 1024);
    EXPECT_EQ(form.m_ppem_spinbox->singleStep(), 8);

    QWidget named;
    named.setObjectName(QStringLiteral("mine"));
    Ui::OTFGPOSDisplay1 second;
    second.setupUi(&named);
    EXPECT_EQ(named.objectName(), "mine");
}

} // namespace

namespace {

// The single adjustment form is the pair form's twin with a glyph text view
// as its preview; the sub-view built on it keeps no other preview widget.
TEST(SingleAdjustmentForm, TwinOfThePairFormWithATextView)
{
    QWidget unnamed;
    Ui::OTFGPOSDisplay3 form;
    form.setupUi(&unnamed);
    EXPECT_EQ(unnamed.objectName(), "OTFGPOSDisplay3");
    EXPECT_EQ(unnamed.windowTitle(), "OTFGPOSDisplay3");
    EXPECT_EQ(unnamed.size(), QSize(640, 500));
    EXPECT_EQ(unnamed.minimumSize(), QSize(640, 500));
    EXPECT_EQ(form.m_title_label->text(), "Single Adjustment Lookup");
    EXPECT_EQ(form.m_subtitle_label->text(), "Subtable information display.");
    EXPECT_EQ(form.m_hor_radio->text(), "write horizontally");
    EXPECT_EQ(form.m_ver_radio->text(), "write vertically");
    EXPECT_EQ(form.m_glyph1_group->title(), "Glyph 1");
    EXPECT_EQ(form.m_glyph2_group->title(), "Glyph 2");
    EXPECT_EQ(form.m_xadv1_label->text(), "XAdvance:");
    ASSERT_NE(form.m_text_view, nullptr);
    EXPECT_EQ(form.m_text_view->objectName(), "m_text_view");
    EXPECT_EQ(form.m_text_view->frameShape(), QFrame::StyledPanel);
    EXPECT_EQ(form.m_text_view->frameShadow(), QFrame::Raised);
    EXPECT_EQ(form.m_text_view->sizePolicy().horizontalPolicy(), QSizePolicy::MinimumExpanding);
    // The preview sits below the subtitle in vboxLayout1, beside the scroll bar.
    EXPECT_EQ(form.vboxLayout1->indexOf(form.m_subtitle_label), 0);
    EXPECT_EQ(form.vboxLayout1->indexOf(form.m_text_view), 1);
    EXPECT_EQ(form.hboxLayout1->indexOf(form.m_scrollBar), 1);
    EXPECT_EQ(form.vboxLayout1->objectName(), "vboxLayout1");
    EXPECT_EQ(form.hboxLayout12->objectName(), "hboxLayout12");
    EXPECT_EQ(form.m_yadv2_edit->objectName(), "m_yadv2_edit");
    EXPECT_TRUE(unnamed.findChildren<QZEBffTextScrollArea*>().isEmpty());

    OTFGPOSDisplay3 view;
    EXPECT_EQ(view.objectName(), "OTFGPOSDisplay3");
    EXPECT_EQ(view.windowTitle(), "OTFGPOSDisplay3");
    EXPECT_EQ(view.findChildren<QZEBffTextView*>(), QList<QZEBffTextView*>{view.m_text_view});
    EXPECT_TRUE(view.findChildren<QZEBffTextScrollArea*>().isEmpty());
    EXPECT_EQ(view.m_ppem_spinbox->maximum(), 1024);
}

} // namespace
