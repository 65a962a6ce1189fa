// The tools' small panels are built in code from one description each: a
// list of named widgets, stacked one below the other or, where a field names
// a grid cell, placed in one grid; an expanding spacer closes the form. The
// panels find their widgets again by object name.
#pragma once

#include <initializer_list>

class QWidget;

struct ToolFormField {
    enum Kind { Label, LineEdit, RadioButton, CheckBox, PushButton };
    Kind kind;
    const char* name;
    const char* text;   // translated in the form's context; may be null
    int row = -1;       // -1: stacked below what comes before
    int column = 0;
};

// Sets the form's object name (when it has none), window title and size,
// and lays the fields out; texts are translated in the context formName.
void buildToolForm(QWidget* form, const char* formName, int width, int height,
                   std::initializer_list<ToolFormField> fields);
