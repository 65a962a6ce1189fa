// Chores the viewer windows share: the encoding combo box, the warning
// beep (through a hook, so tests can count the beeps instead of hearing
// them) and the settings of view check boxes and spin boxes.
#pragma once

#include <QString>

#include <functional>

class QAbstractButton;
class QComboBox;
class QSpinBox;
class QWidget;
class QZEBffFile;

// Clears the combo and lists "Glyph Index (GID)", then "Character
// Identifier (CID)" for a CID-keyed font, then one entry per 'cmap' subtable
// in table order; selects the last entry with the given text, else the
// fallback entry. Filling runs with the combo's signals blocked, the
// selection does not: a changed selection reaches the combo's receivers.
void FillEncodingCombo(QComboBox* combo, QZEBffFile* file, unsigned fontIndex, const QString& text, int fallback);

// The bitmap table pairs of a font: "bloc/bdat" when it has both, then
// "EBLC/EBDT" when it has both; enabled with more than one entry.
void FillBitmapTableCombo(QComboBox* combo, QWidget* label, QZEBffFile* file, unsigned fontIndex);
// One entry "ppemX x ppemY" per strike of the bitmap location table of kind
// (as QZEBffOTFMainNode::eblcNode takes it); enabled with more than one.
void FillStrikeCombo(QComboBox* combo, QWidget* label, QZEBffFile* file, unsigned fontIndex, int kind);

// The warning beep of the viewers; tests replace it through the hook
// (an empty hook restores the system beep). Returns the hook replaced.
using ViewerBeepHook = std::function<void()>;
ViewerBeepHook setViewerBeepHook(ViewerBeepHook hook);
void viewerBeep();

// Saves the state of a check box or spin box under key, or restores it with
// the control's current state as the default.
void syncCheckBox(const QString& key, QAbstractButton* box, bool save);
void syncSpinBox(const QString& key, QSpinBox* box, bool save);
