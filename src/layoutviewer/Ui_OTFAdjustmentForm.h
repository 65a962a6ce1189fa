// What the forms of the single and pair adjustment sub-views share: on the
// left the caption, the subtitle and the preview with the scroll bar that
// steps through the adjustments; on the right the size and writing direction
// box and one box per glyph with its glyph (or class) and value record
// fields. Only the kind of preview widget differs between the two forms, so
// each form class derives from this one (virtually, as the sub-views' shared
// logic derives from it too) and hands its preview widget to the builder.
#pragma once

class QComboBox;
class QFrame;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QRadioButton;
class QScrollBar;
class QSpacerItem;
class QSpinBox;
class QVBoxLayout;
class QWidget;

class Ui_OTFAdjustmentForm
{
public:
    QHBoxLayout* hboxLayout = nullptr;
    QVBoxLayout* vboxLayout = nullptr;
    QLabel* m_title_label = nullptr;
    QHBoxLayout* hboxLayout1 = nullptr;
    QVBoxLayout* vboxLayout1 = nullptr;
    QLabel* m_subtitle_label = nullptr;
    QScrollBar* m_scrollBar = nullptr;
    QVBoxLayout* vboxLayout2 = nullptr;
    QGroupBox* m_direction_group = nullptr;
    QVBoxLayout* vboxLayout3 = nullptr;
    QHBoxLayout* hboxLayout2 = nullptr;
    QLabel* m_ppem_label = nullptr;
    QSpinBox* m_ppem_spinbox = nullptr;
    QRadioButton* m_hor_radio = nullptr;
    QRadioButton* m_ver_radio = nullptr;
    QSpacerItem* spacerItem = nullptr;
    QGroupBox* m_glyph1_group = nullptr;
    QVBoxLayout* vboxLayout4 = nullptr;
    QComboBox* m_glyph1_combo = nullptr;
    QHBoxLayout* hboxLayout3 = nullptr;
    QLabel* m_glyph1_label = nullptr;
    QLineEdit* m_glyph1_edit = nullptr;
    QHBoxLayout* hboxLayout4 = nullptr;
    QLabel* m_xplc1_label = nullptr;
    QLineEdit* m_xplc1_edit = nullptr;
    QHBoxLayout* hboxLayout5 = nullptr;
    QLabel* m_yplc1_label = nullptr;
    QLineEdit* m_yplc1_edit = nullptr;
    QHBoxLayout* hboxLayout6 = nullptr;
    QLabel* m_xadv1_label = nullptr;
    QLineEdit* m_xadv1_edit = nullptr;
    QHBoxLayout* hboxLayout7 = nullptr;
    QLabel* m_yadv1_label = nullptr;
    QLineEdit* m_yadv1_edit = nullptr;
    QGroupBox* m_glyph2_group = nullptr;
    QVBoxLayout* vboxLayout5 = nullptr;
    QComboBox* m_glyph2_combo = nullptr;
    QHBoxLayout* hboxLayout8 = nullptr;
    QLabel* m_glyph2_label = nullptr;
    QLineEdit* m_glyph2_edit = nullptr;
    QHBoxLayout* hboxLayout9 = nullptr;
    QLabel* m_xplc2_label = nullptr;
    QLineEdit* m_xplc2_edit = nullptr;
    QHBoxLayout* hboxLayout10 = nullptr;
    QLabel* m_yplc2_label = nullptr;
    QLineEdit* m_yplc2_edit = nullptr;
    QHBoxLayout* hboxLayout11 = nullptr;
    QLabel* m_xadv2_label = nullptr;
    QLineEdit* m_xadv2_edit = nullptr;
    QHBoxLayout* hboxLayout12 = nullptr;
    QLabel* m_yadv2_label = nullptr;
    QLineEdit* m_yadv2_edit = nullptr;

    virtual ~Ui_OTFAdjustmentForm() = default;

protected:
    // Builds the form on form (named defaultName unless it has a name) with
    // preview, a child of form, below the subtitle.
    void setupAdjustmentForm(QWidget* form, const char* defaultName, QFrame* preview);
    // Sets the texts, translated in context; the window title is context.
    void retranslateAdjustmentForm(QWidget* form, const char* context);
};
