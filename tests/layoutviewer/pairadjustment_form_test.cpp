// The form of the pair adjustment sub-view: the name of the widget it is
// built on, its texts and the limits of its size box.
#include "layoutviewer/Ui_OTFGPOSDisplay1.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>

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
