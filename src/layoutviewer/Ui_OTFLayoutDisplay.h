// The designer form of the GPOS/GSUB viewer: two rows of boxes with the
// selection combos (font of a collection, table, script, language system,
// feature, lookup) above the box "Subtable View" with the pages Data,
// Report and Image. The window reaches every widget through these members.
#pragma once

class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QTabWidget;
class QTextBrowser;
class QVBoxLayout;
class QWidget;
class QZEBffWidget;

class Ui_OTFLayoutDisplay
{
public:
    QVBoxLayout* vboxLayout = nullptr;
    QHBoxLayout* hboxLayout = nullptr;
    QGroupBox* m_ttc_group = nullptr;
    QVBoxLayout* vboxLayout1 = nullptr;
    QComboBox* m_ttc_combo = nullptr;
    QGroupBox* m_layout_group = nullptr;
    QVBoxLayout* vboxLayout2 = nullptr;
    QComboBox* m_layout_combo = nullptr;
    QGroupBox* m_script_group = nullptr;
    QVBoxLayout* vboxLayout3 = nullptr;
    QComboBox* m_script_combo = nullptr;
    QGroupBox* m_language_group = nullptr;
    QVBoxLayout* vboxLayout4 = nullptr;
    QComboBox* m_language_combo = nullptr;
    QHBoxLayout* hboxLayout1 = nullptr;
    QGroupBox* m_feature_group = nullptr;
    QVBoxLayout* vboxLayout5 = nullptr;
    QComboBox* m_feature_combo = nullptr;
    QGroupBox* m_lookup_group = nullptr;
    QVBoxLayout* vboxLayout6 = nullptr;
    QComboBox* m_lookup_combo = nullptr;
    QGroupBox* m_subtable_group = nullptr;
    QVBoxLayout* vboxLayout7 = nullptr;
    QTabWidget* m_subtable_tab = nullptr;
    QWidget* tableview = nullptr;
    QVBoxLayout* vboxLayout8 = nullptr;
    QZEBffWidget* m_qzebff_widget = nullptr;
    QWidget* reportview = nullptr;
    QVBoxLayout* vboxLayout9 = nullptr;
    QTextBrowser* m_subtable_browser = nullptr;
    QWidget* imageview = nullptr;

    void setupUi(QWidget* form);
    void retranslateUi(QWidget* form);
};

namespace Ui {
class OTFLayoutDisplay : public Ui_OTFLayoutDisplay
{
};
} // namespace Ui
