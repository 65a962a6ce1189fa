/*
 * Fills a style with the colours and show flags of a preset, and compares two styles. Each preset
 * starts from the plain display colours and then alters them as needed.
 */
#include "glyphview/QZEBffCharStyle.h"

namespace {

// The indices follow QZEBffCharColour, so an entry added or moved there needs the same here.
void fillDisplayColours(QColor* c)
{
    const QColor red(Qt::red);
    const QColor blue(Qt::blue);
    const QColor gray(Qt::gray);
    c[0] = c[1] = QColor(Qt::black);
    c[2] = c[3] = red;
    c[4] = QColor(Qt::darkRed);
    c[5] = red;
    c[6] = red.lighter(150);
    c[7] = blue;
    c[8] = red;
    c[9] = blue;
    c[10] = c[11] = gray;
    c[12] = red;
    c[13] = QColor(Qt::green);
    c[14] = blue;
    c[15] = gray;
    c[16] = red;
    c[17] = QColor(255, 192, 0);
    c[18] = c[19] = gray;
    c[20] = red;
}

} // namespace

QZEBffCharStyle::QZEBffCharStyle(int preset)
{
    fillDisplayColours(colours);
    switch (preset) {
    case PresetEdited:
        // The edited glyph's image is see-through so that the background glyph shows.
        if (colours[1].alpha() == 255)
            colours[1].setAlpha(196);
        showFlags = 0xa643af;
        break;
    case PresetBackground:
        for (QColor& colour : colours) {
            // The distance to white shrinks to two thirds: 0 becomes 255 - 2550 / 15 = 85, and 255
            // stays.
            const auto pale = [](int c) { return 255 - (2550 - 10 * c) / 15; };
            colour = QColor(pale(colour.red()), pale(colour.green()), pale(colour.blue()), 255);
        }
        // The edited preset's flags less points, numbers, ascender, descender and horizontal
        // bearings (0x430c).
        showFlags = 0xa600a3;
        break;
    default:
        showFlags = 0x20c091;
        break;
    }
}

bool QZEBffCharStyle::operator==(const QZEBffCharStyle& other) const
{
    if (showFlags != other.showFlags)
        return false;
    for (int i = 0; i < QZEBCharacterColourCount; ++i)
        if (colours[i] != other.colours[i])
            return false;
    return true;
}
