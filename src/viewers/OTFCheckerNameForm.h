// The form of the checker's "Name" page: the record header, its string with
// the record scroll bar, the verdict and the three stepping buttons.
#pragma once

class QLabel;
class QPushButton;
class QScrollBar;
class QTextEdit;
class QVBoxLayout;
class QWidget;

class Ui_OTFCheckerName
{
public:
    QVBoxLayout* vboxLayout = nullptr;
    QLabel* m_name_label = nullptr;
    QTextEdit* m_name_edit = nullptr;
    QScrollBar* m_name_scroll = nullptr;
    QLabel* m_check_label = nullptr;
    QPushButton* m_skip_button = nullptr;
    QPushButton* m_check_button = nullptr;
    QPushButton* m_apply_button = nullptr;

    void setupUi(QWidget* form);
    void retranslateUi(QWidget* form);
};

namespace Ui {
class OTFCheckerName : public Ui_OTFCheckerName
{
};
} // namespace Ui
