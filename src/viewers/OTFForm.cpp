/*
 * Creates named widgets and layouts with their starting state already set, so that form code needs
 * one call per part. The four layout helpers pass a new layout through shape(), and the widget
 * helpers start from make(), which sets parent and object name. Size and spacing arguments have a
 * value meaning "leave Qt's default".
 */
#include "viewers/OTFForm.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Returns the same pointer with its concrete type, so a caller can create and configure in one
// expression. A negative spacing or null margins keep the style's own values, whereas a spacing of
// 0 is really applied.
template <typename L>
L* shape(L* layout, const char* name, int spacing, const QMargins* margins)
{
    layout->setObjectName(QString::fromLatin1(name));
    if (spacing >= 0)
        layout->setSpacing(spacing);
    if (margins)
        layout->setContentsMargins(*margins);
    return layout;
}

} // namespace

void OTFForm::name_(QWidget* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
}

QHBoxLayout* OTFForm::hbox(const char* name, int spacing, const QMargins* margins)
{
    // Has no parent yet: the caller must add it to another layout or set it on a widget, which
    // then owns it.
    return shape(new QHBoxLayout, name, spacing, margins);
}

QVBoxLayout* OTFForm::vbox(const char* name, int spacing, const QMargins* margins)
{
    return shape(new QVBoxLayout, name, spacing, margins);
}

QHBoxLayout* OTFForm::hboxOn(QWidget* widget, const char* name, int spacing, const QMargins* margins)
{
    return shape(new QHBoxLayout(widget), name, spacing, margins);
}

QVBoxLayout* OTFForm::vboxOn(QWidget* widget, const char* name, int spacing, const QMargins* margins)
{
    return shape(new QVBoxLayout(widget), name, spacing, margins);
}

QCheckBox* OTFForm::checkBox(QWidget* parent, const char* name, bool checked)
{
    auto* box = make<QCheckBox>(parent, name);
    box->setChecked(checked);
    return box;
}

QSpinBox* OTFForm::spinBox(QWidget* parent, const char* name, int minimum, int maximum, int step, int value)
{
    auto* box = make<QSpinBox>(parent, name);
    // The range comes before the value because QSpinBox clamps: with its default range of 0 to 99,
    // a value of 200 would end up as 99.
    box->setRange(minimum, maximum);
    box->setSingleStep(step);
    box->setValue(value);
    return box;
}

QLineEdit* OTFForm::lineEdit(QWidget* parent, const char* name, int width)
{
    auto* edit = make<QLineEdit>(parent, name);
    if (width > 0) {
        edit->setMinimumWidth(width);
        edit->setMaximumWidth(width);
    }
    return edit;
}

QPushButton* OTFForm::button(QWidget* parent, const char* name, int width)
{
    auto* button = make<QPushButton>(parent, name);
    if (width > 0) {
        button->setMinimumWidth(width);
        button->setMaximumWidth(width);
    }
    return button;
}

void OTFForm::setPolicy(QWidget* widget, QSizePolicy::Policy horizontal, QSizePolicy::Policy vertical,
                        int horizontalStretch)
{
    QSizePolicy policy(horizontal, vertical);
    policy.setHorizontalStretch(horizontalStretch);
    // A newly built policy has this flag off, so it is carried over from the old one.
    policy.setHeightForWidth(widget->sizePolicy().hasHeightForWidth());
    widget->setSizePolicy(policy);
}
