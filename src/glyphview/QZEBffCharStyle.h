// The look of one glyph display: the 21 colours of the glyph colour scheme
// and the show flags, made from one of three presets (0 plain display, 1 the
// glyph being edited, 2 the paled background glyph).
#pragma once

#include "app/QZEBSettings.h"

#include <QColor>

class QZEBffCharStyle
{
public:
    enum Preset { PresetDisplay = 0, PresetEdited = 1, PresetBackground = 2 };

    explicit QZEBffCharStyle(int preset = PresetDisplay);

    QColor colours[QZEBCharacterColourCount];
    int showFlags = 0;

    // Saves (save set) or restores the style under the settings prefix; keys
    // not stored keep the current values.
    void sync(const QString& prefix, bool save) { QZEBSettings::syncCharacterSettings(prefix, colours, &showFlags, save); }

    bool operator==(const QZEBffCharStyle& other) const;
};
