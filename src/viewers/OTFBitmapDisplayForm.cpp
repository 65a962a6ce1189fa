/*
 * Builds the window's widgets and layouts by hand and stores the controls in the form's fields.
 * Small helpers cover the repeated parts, a metric column, a labelled metric edit and a labelled
 * view control, and return or write back what they create. Texts are set in a separate pass, which
 * needs the widgets to exist, so it runs near the end of setup, followed by the name-based slot
 * connection.
 */
#include "viewers/OTFBitmapDisplayForm.h"

#include "glyphview/QZEBffCharWidget.h"
#include "viewers/OTFForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSpacerItem>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

constexpr int metricEditWidth = 60;

// A right-aligned metric label with its 60-pixel edit, in a column.
void metricRow(QWidget* group, QVBoxLayout* column, const char* labelName, QLabel** label, const char* editName,
               QLineEdit** edit)
{
    // Created without a parent; addLayout() below makes the column its owner, while the label and
    // the edit belong to the group box.
    auto* row = new QHBoxLayout;
    row->setSpacing(2);
    *label = OTFForm::make<QLabel>(group, labelName);
    (*label)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    *edit = OTFForm::make<QLineEdit>(group, editName);
    (*edit)->setFixedWidth(metricEditWidth);
    row->addWidget(*label);
    row->addWidget(*edit);
    column->addLayout(row);
}

QVBoxLayout* metricColumn(QHBoxLayout* columns)
{
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    // The expanding space on top pushes the rows down, so the third column's two rows line up with
    // the lower two of its neighbours: horiAdvance beside the horiBearing fields and vertAdvance
    // beside the vertBearing ones.
    column->addItem(new QSpacerItem(4, 4, QSizePolicy::Minimum, QSizePolicy::Expanding));
    columns->addLayout(column);
    return column;
}

// A label above its control in the "View" group.
template <typename T>
T* viewControl(QWidget* group, QVBoxLayout* column, const char* labelName, QLabel** label, const char* name)
{
    *label = OTFForm::make<QLabel>(group, labelName);
    column->addWidget(*label);
    T* control = OTFForm::make<T>(group, name);
    column->addWidget(control);
    return control;
}

} // namespace

void Ui_OTFBitmapDisplay::setupUi(QWidget* window)
{
    if (window->objectName().isEmpty())
        window->setObjectName(QStringLiteral("OTFBitmapDisplay"));
    window->resize(600, 360);
    window->setMinimumSize(600, 360);
    const QMargins outer(6, 6, 6, 6);
    // QMargins takes left, top, right and bottom, so the group boxes get no margin below their
    // title.
    const QMargins group(6, 0, 6, 6);
    auto* columns = OTFForm::hboxOn(window, "hboxLayout", 2, &outer);
    auto* left = OTFForm::vbox("vboxLayout", 2);
    columns->addLayout(left);
    auto* glyphRow = OTFForm::hbox("hboxLayout1", 2);
    // Stretch 1 gives spare height to the glyph and its scroll bar; the metrics box below has
    // stretch 0.
    left->addLayout(glyphRow, 1);
    m_CharWidget = OTFForm::make<QZEBffCharWidget>(window, "m_CharWidget");
    m_CharWidget->setFrameShape(QFrame::StyledPanel);
    m_CharWidget->setFrameShadow(QFrame::Sunken);
    OTFForm::setPolicy(m_CharWidget, QSizePolicy::Expanding, QSizePolicy::Expanding);
    glyphRow->addWidget(m_CharWidget);
    m_strike_scroll = OTFForm::make<QScrollBar>(window, "m_strike_scroll");
    m_strike_scroll->setOrientation(Qt::Vertical);
    glyphRow->addWidget(m_strike_scroll);

    m_glyphmetrics_groupbox = OTFForm::make<QGroupBox>(window, "m_glyphmetrics_groupbox");
    left->addWidget(m_glyphmetrics_groupbox);
    auto* metricColumns = OTFForm::hboxOn(m_glyphmetrics_groupbox, "hboxLayout2", 6, &group);
    QWidget* g = m_glyphmetrics_groupbox;
    // The columns are filled top to bottom: X bearings in the first, Y bearings in the second,
    // advances in the third.
    QVBoxLayout* c1 = metricColumn(metricColumns);
    metricRow(g, c1, "m_width_label", &m_width_label, "m_width_edit", &m_width_edit);
    metricRow(g, c1, "m_horiBearingX_label", &m_horiBearingX_label, "m_horiBearingX_edit", &m_horiBearingX_edit);
    metricRow(g, c1, "m_vertBearingX_label", &m_vertBearingX_label, "m_vertBearingX_edit", &m_vertBearingX_edit);
    QVBoxLayout* c2 = metricColumn(metricColumns);
    metricRow(g, c2, "m_height_label", &m_height_label, "m_height_edit", &m_height_edit);
    metricRow(g, c2, "m_horiBearingY_label", &m_horiBearingY_label, "m_horiBearingY_edit", &m_horiBearingY_edit);
    metricRow(g, c2, "m_vertBearingY_label", &m_vertBearingY_label, "m_vertBearingY_edit", &m_vertBearingY_edit);
    QVBoxLayout* c3 = metricColumn(metricColumns);
    metricRow(g, c3, "m_horiAdvance_label", &m_horiAdvance_label, "m_horiAdvance_edit", &m_horiAdvance_edit);
    metricRow(g, c3, "m_vertAdvance_label", &m_vertAdvance_label, "m_vertAdvance_edit", &m_vertAdvance_edit);

    auto* right = OTFForm::vbox("vboxLayout1", 2);
    columns->addLayout(right);
    m_ttc_groupbox = OTFForm::make<QGroupBox>(window, "m_ttc_groupbox");
    auto* ttc = OTFForm::vboxOn(m_ttc_groupbox, "vboxLayout2", 2, &group);
    m_ttc_combo = OTFForm::make<QComboBox>(m_ttc_groupbox, "m_ttc_combo");
    ttc->addWidget(m_ttc_combo);
    right->addWidget(m_ttc_groupbox);
    m_view_groupbox = OTFForm::make<QGroupBox>(window, "m_view_groupbox");
    auto* view = OTFForm::vboxOn(m_view_groupbox, "vboxLayout3", 2, &group);
    QWidget* v = m_view_groupbox;
    m_ebdtbdat_combo = viewControl<QComboBox>(v, view, "m_ebdtbdat_label", &m_ebdtbdat_label, "m_ebdtbdat_combo");
    m_size_combo = viewControl<QComboBox>(v, view, "m_size_label", &m_size_label, "m_size_combo");
    // Up to 25 strikes show before the list scrolls; Qt's default is 10.
    m_size_combo->setMaxVisibleItems(25);
    m_gid_spinbox = viewControl<QSpinBox>(v, view, "m_gid_label", &m_gid_label, "m_gid_spinbox");
    // Glyph indices are 16 bits wide and the spin box would stop at its default maximum of 99; the
    // viewer later narrows the range to the strike's glyphs.
    m_gid_spinbox->setMaximum(65535);
    m_zoom_spinbox = viewControl<QSpinBox>(v, view, "m_zoom_label", &m_zoom_label, "m_zoom_spinbox");
    m_zoom_spinbox->setRange(-20, 80);
    // From the start value 20, one step gives 15 or 25. Saved settings are loaded after setup and
    // can replace the value.
    m_zoom_spinbox->setSingleStep(5);
    m_zoom_spinbox->setValue(20);
    m_outline_checkbox = OTFForm::checkBox(v, "m_outline_checkbox", false);
    view->addWidget(m_outline_checkbox);
    right->addWidget(m_view_groupbox);
    // Takes the height left over, which keeps the two group boxes at the top of the right column.
    right->addItem(new QSpacerItem(4, 4, QSizePolicy::Minimum, QSizePolicy::Expanding));

    retranslateUi(window);
    // Looks up children by object name, so it has to follow the creation of the named controls.
    QMetaObject::connectSlotsByName(window);
}

// Can run again after a language change, as it just sets texts; before setupUi() the pointers are
// null.
void Ui_OTFBitmapDisplay::retranslateUi(QWidget* window)
{
    // Without a matching translation, translate() returns the English text itself.
    auto tr = [](const char* text) { return QCoreApplication::translate("OTFBitmapDisplay", text); };
    window->setWindowTitle(tr("OTF Bitmap Display"));
    m_glyphmetrics_groupbox->setTitle(tr("Glyph Metrics"));
    m_width_label->setText(tr("width"));
    m_horiBearingX_label->setText(tr("horiBearingX"));
    m_vertBearingX_label->setText(tr("vertBearingX"));
    m_height_label->setText(tr("height"));
    m_horiBearingY_label->setText(tr("horiBearingY"));
    m_vertBearingY_label->setText(tr("vertBearingY"));
    m_horiAdvance_label->setText(tr("horiAdvance"));
    m_vertAdvance_label->setText(tr("vertAdvance"));
    m_ttc_groupbox->setTitle(tr("TTC Selector"));
    m_view_groupbox->setTitle(tr("View"));
    m_ebdtbdat_label->setText(tr("Tables:"));
    m_size_label->setText(tr("Sizes:"));
    m_gid_label->setText(tr("Glyphs:"));
    m_zoom_label->setText(tr("Zoom:"));
    m_outline_checkbox->setText(tr("Outline"));
}
