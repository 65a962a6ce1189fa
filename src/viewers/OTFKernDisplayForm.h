// The form of the 'kern' table viewer: the kerned sample beside the font,
// ppem and subtable boxes above, the list of kerning pairs below, split
// vertically.
#pragma once

class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QSpacerItem;
class QSpinBox;
class QSplitter;
class QVBoxLayout;
class QWidget;
class QZEBffTextScrollArea;
class QZEBffWidget;

class Ui_OTFKernDisplay
{
public:
    QHBoxLayout* hboxLayout = nullptr;
    QSplitter* m_splitter = nullptr;
    QWidget* layoutWidget = nullptr;
    QHBoxLayout* hboxLayout1 = nullptr;
    QZEBffTextScrollArea* m_text_view = nullptr;
    QVBoxLayout* vboxLayout = nullptr;
    QGroupBox* m_ttc_group = nullptr;
    QVBoxLayout* vboxLayout1 = nullptr;
    QComboBox* m_ttc_combo = nullptr;
    QGroupBox* m_zoom_group = nullptr;
    QVBoxLayout* vboxLayout2 = nullptr;
    QSpinBox* m_ppem_spinbox = nullptr;
    QSpacerItem* spacerItem = nullptr;
    QGroupBox* m_subtable_group = nullptr;
    QVBoxLayout* vboxLayout3 = nullptr;
    QComboBox* m_subtable_combo = nullptr;
    QZEBffWidget* m_table_widget = nullptr;

    void setupUi(QWidget* form);
    void retranslateUi(QWidget* form);
};

namespace Ui {
class OTFKernDisplay : public Ui_OTFKernDisplay
{
};
} // namespace Ui
