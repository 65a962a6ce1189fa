// The form of the checker's "Header" page: three groups of label and value
// rows, each with a "Check" button that runs its fix.
#pragma once

// Holds the widgets of the "Header" page as plain public pointers. The page class inherits them
// through Ui::OTFCheckerHead and uses them as its own members, which is valid once setupUi has
// run; until then they are null.
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;

class Ui_OTFCheckerHead
{
public:
    // The page also uses this layout after setupUi, to add its label for the changes below the
    // three groups.
    QVBoxLayout* vboxLayout = nullptr;
    QGroupBox* m_styleGroupBox = nullptr;
    QLabel* m_fsSelectionLabel = nullptr;
    QLineEdit* m_fsSelectionEdit = nullptr;
    QLabel* m_usWeightClassLabel = nullptr;
    QLineEdit* m_usWeightClassEdit = nullptr;
    QLabel* m_macStyleLabel = nullptr;
    QLineEdit* m_macStyleEdit = nullptr;
    QPushButton* m_wsCheckButton = nullptr;
    QGroupBox* m_fontMetricsGroupBox = nullptr;
    QLabel* m_ascenderLabel = nullptr;
    QLineEdit* m_ascenderEdit = nullptr;
    QLabel* m_sTypoAscenderLabel = nullptr;
    QLineEdit* m_sTypoAscenderEdit = nullptr;
    QLabel* m_usWinAscentLabel = nullptr;
    QLineEdit* m_usWinAscentEdit = nullptr;
    QLabel* m_descenderLabel = nullptr;
    QLineEdit* m_descenderEdit = nullptr;
    QLabel* m_sTypoDescenderLabel = nullptr;
    QLineEdit* m_sTypoDescenderEdit = nullptr;
    QLabel* m_usWinDescentLabel = nullptr;
    QLineEdit* m_usWinDescentEdit = nullptr;
    QPushButton* m_fmCheckButton = nullptr;
    QGroupBox* m_ItalicAngleGroupBox = nullptr;
    QLabel* m_post_italicAngle_label = nullptr;
    QLineEdit* m_post_italicAngle_edit = nullptr;
    QLabel* m_hhea_caretSlopeRise_label = nullptr;
    QLineEdit* m_hhea_caretSlopeRise_edit = nullptr;
    QLabel* m_hhea_caretSlopeRun_label = nullptr;
    QLineEdit* m_hhea_caretSlopeRun_edit = nullptr;
    // The 'vhea' caret values are bound for viewing and editing, but no check writes them.
    QLabel* m_vhea_caretSlopeRise_label = nullptr;
    QLineEdit* m_vhea_caretSlopeRise_edit = nullptr;
    QLabel* m_vhea_caretSlopeRun_label = nullptr;
    QLineEdit* m_vhea_caretSlopeRun_edit = nullptr;
    QPushButton* m_itCheckButton = nullptr;

    void setupUi(QWidget* form);
    // Needs the widgets that setupUi creates, and is called by it.
    void retranslateUi(QWidget* form);
};

namespace Ui {
// The namespace keeps this name apart from the page class of the same name, which derives from it.
class OTFCheckerHead : public Ui_OTFCheckerHead
{
};
} // namespace Ui
