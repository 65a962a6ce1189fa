// Builds the viewer and checker forms in code: widgets and layouts that
// carry the object names, ranges and initial states their windows look them
// up by, so each form reads as one list of its parts.
#pragma once

#include <QMargins>
#include <QSizePolicy>

class QCheckBox;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QVBoxLayout;
class QWidget;

class OTFForm
{
public:
    // A widget of type T with the object name, a child of parent.
    template <typename T>
    static T* make(QWidget* parent, const char* name)
    {
        auto* widget = new T(parent);
        name_(widget, name);
        return widget;
    }

    static QHBoxLayout* hbox(const char* name, int spacing = -1, const QMargins* margins = nullptr);
    static QVBoxLayout* vbox(const char* name, int spacing = -1, const QMargins* margins = nullptr);
    // A layout set on a widget (a group box or the window).
    static QHBoxLayout* hboxOn(QWidget* widget, const char* name, int spacing = -1, const QMargins* margins = nullptr);
    static QVBoxLayout* vboxOn(QWidget* widget, const char* name, int spacing = -1, const QMargins* margins = nullptr);

    static QCheckBox* checkBox(QWidget* parent, const char* name, bool checked);
    static QSpinBox* spinBox(QWidget* parent, const char* name, int minimum, int maximum, int step, int value);
    static QLineEdit* lineEdit(QWidget* parent, const char* name, int width);
    static QPushButton* button(QWidget* parent, const char* name, int width = 0);
    // Keeps the widget's own height-for-width flag.
    static void setPolicy(QWidget* widget, QSizePolicy::Policy horizontal, QSizePolicy::Policy vertical,
                          int horizontalStretch = 0);

private:
    static void name_(QWidget* widget, const char* name);
};
