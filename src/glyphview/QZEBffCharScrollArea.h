// A glyph run scroll area that shows exactly one glyph, centred, with slots
// for the glyph, its caption, its pixel size and each show flag, and a
// watchFormat slot that reloads the glyph when the font data it depends on
// changes. The glyph viewer shows its glyph in one.
#pragma once

#include "glyphview/QZEBffTextScrollArea.h"

class QZEBffCharScrollArea : public QZEBffTextScrollArea
{
    Q_OBJECT

public:
    explicit QZEBffCharScrollArea(QWidget* parent = nullptr);
    ~QZEBffCharScrollArea() override;

    int glyphId() const;

    // Pixel sizes a glyph is shown at; others are refused.
    static constexpr int smallestPixelSize = 1;
    static constexpr int largestPixelSize = 4096;

signals:
    void gidChanged(int glyphId);

public slots:
    void setCharInfo(uint glyphId);
    void setPixelSize(int pixels);
    void setGlyphName(const QString& name);
    void setGlyphName();
    void setGlyphCode(uint code, uint variationSelector, int codeBytes, int varselBytes, bool hex);
    void setShowImage(bool on);
    void setShowOutline(bool on);
    void setShowPoints(bool on);
    void setShowNumbers(bool on);
    void setShowFontBox(bool on);
    void setShowAscender(bool on);
    void setShowDescender(bool on);
    void setShowTypoAscender(bool on);
    void setShowTypoDescender(bool on);
    void setShowWinAscender(bool on);
    void setShowWinDescender(bool on);
    void setShowGridFit(bool on);
    void setShowGrayScale(bool on);
    void setShowHinting(bool on);
    void watchFormat(const char* path);
    void saveOutline();

private:
    void setShowFlag(bool on, int bits);
    void reloadFont();
};
