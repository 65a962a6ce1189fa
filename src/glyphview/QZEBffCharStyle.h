// The colours and show flags under which a glyph display draws, with the
// three presets and their storage under a display's settings prefix.
#pragma once

#include <QColor>
#include <QString>

// Show flags: what a glyph display draws, bit by bit.
enum QZEBffShowFlags : int {
    ShowImage = 0x1,
    ShowOutline = 0x2,
    ShowPoints = 0x4,
    ShowNumbers = 0x8,
    ShowCharBox = 0x10,
    ShowAdvanceBox = 0x20,
    ShowVertical = 0x40,
    ShowInfoText = 0x80,
    ShowAscender = 0x100,
    ShowDescender = 0x200,
    ShowTypoAscender = 0x400,
    ShowTypoDescender = 0x800,
    ShowWinAscender = 0x1000,
    ShowWinDescender = 0x2000,
    ShowHorizontalBearings = 0x4000,
    ShowVerticalBearings = 0x8000,
    ShowAnchors = 0x10000,
    ShowFilled = 0x20000,
    ShowAntialiased = 0x40000,
    ShowBlack = 0x80000,
    ShowGridFit = 0x100000,
    ShowGrayScale = 0x200000,
    ShowHinting = 0x400000,
    ShowCellMode = 0x800000,
    ShowBitmaps = 0x1000000,
    ShowBlocBitmaps = 0x2000000,
    // What setShowFontBox switches together.
    ShowFontBox = ShowCharBox | ShowInfoText | ShowHorizontalBearings | ShowVerticalBearings,
    // Any of these draws the char box.
    ShowAnyBox = ShowCharBox | ShowAdvanceBox | ShowVertical,
    // A change of these invalidates rendered outlines and images.
    ShowRenderBits = ShowGridFit | ShowGrayScale,
};

// Colour entries, in stored order.
enum QZEBffCharColour : int {
    ColourDefault,
    ColourImage,
    ColourOutline,
    ColourPointStart,
    ColourPointAnchor,
    ColourPointSoftAnchor,
    ColourPointControl,
    ColourPointNumber,
    ColourClosedAnchor,
    ColourClosedNumber,
    ColourSideBearings,
    ColourBaseline,
    ColourAscDsc,
    ColourTypoAscDsc,
    ColourWinAscDsc,
    ColourCharBox,
    ColourHinting,
    ColourSelection,
    ColourInfoText,
    ColourWarnText,
    ColourErrorText,
    ColourCount
};

struct QZEBffCharStyle {
    // 0 the plain display, 1 the glyph being edited, 2 the paled background glyph.
    enum Preset { PresetDisplay = 0, PresetEdited = 1, PresetBackground = 2 };

    QColor colours[ColourCount];
    int showFlags = 0;

    explicit QZEBffCharStyle(int preset = 0);
    void applyPreset(int preset);
    // Reads (save false) or writes the style under prefix + "/char/...".
    void sync(const QString& prefix, bool save);

    // A third of the way to white, opaque.
    static QColor paled(const QColor& colour);
    static QColor presetColour(int entry);

    bool operator==(const QZEBffCharStyle& other) const;
    bool operator!=(const QZEBffCharStyle& other) const { return !(*this == other); }
};
