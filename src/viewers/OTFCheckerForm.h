// The form of the consistency checker window: headline and collection
// selector above the tab widget with the "Header" and "Name" pages.
#pragma once

class OTFCheckerHead;
class OTFCheckerName;
class QComboBox;
class QGroupBox;
class QLabel;
class QTabWidget;
class QVBoxLayout;
class QWidget;

class Ui_OTFChecker
{
public:
    QVBoxLayout* vboxLayout = nullptr;
    QLabel* m_headline_label = nullptr;
    QGroupBox* m_ttc_groupbox = nullptr;
    QComboBox* m_ttc_combo = nullptr;
    QTabWidget* m_checker_tab = nullptr;
    QWidget* tab = nullptr;
    OTFCheckerHead* m_checkhead = nullptr;
    QWidget* tab_2 = nullptr;
    OTFCheckerName* m_checkname = nullptr;

    void setupUi(QWidget* form);
    void retranslateUi(QWidget* form);
};

namespace Ui {
class OTFChecker : public Ui_OTFChecker
{
};
} // namespace Ui
