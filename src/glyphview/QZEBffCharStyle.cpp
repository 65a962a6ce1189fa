#include "glyphview/QZEBffCharStyle.h"

#include "app/QZEBSettings.h"

namespace {

constexpr int presetFlags[3] = {0x20C091, 0xA643AF, 0xA600A3};

} // namespace

QZEBffCharStyle::QZEBffCharStyle(int preset) { applyPreset(preset); }

QColor QZEBffCharStyle::presetColour(int entry)
{
    static const QColor table[ColourCount] = {
        QColor(Qt::black), QColor(Qt::black),   QColor(Qt::red),          QColor(Qt::red),
        QColor(Qt::darkRed), QColor(Qt::red),   QColor(Qt::red).lighter(150), QColor(Qt::blue),
        QColor(Qt::red),   QColor(Qt::blue),    QColor(Qt::gray),         QColor(Qt::gray),
        QColor(Qt::red),   QColor(Qt::green),   QColor(Qt::blue),         QColor(Qt::gray),
        QColor(Qt::red),   QColor(255, 192, 0, 255), QColor(Qt::gray),    QColor(Qt::gray),
        QColor(Qt::red),
    };
    return entry >= 0 && entry < ColourCount ? table[entry] : QColor();
}

void QZEBffCharStyle::applyPreset(int preset)
{
    const int p = preset == 1 || preset == 2 ? preset : 0;
    showFlags = presetFlags[p];
    for (int i = 0; i < ColourCount; ++i)
        colours[i] = p == 2 ? paled(presetColour(i)) : presetColour(i);
    // The image shows through the outline in the cells of preset 1.
    if (p == 1 && colours[ColourImage].alpha() == 255)
        colours[ColourImage].setAlpha(196);
}

QColor QZEBffCharStyle::paled(const QColor& colour)
{
    auto pale = [](int v) { return 255 - (2550 - 10 * v) / 15; };
    return QColor(pale(colour.red()), pale(colour.green()), pale(colour.blue()), 255);
}

bool QZEBffCharStyle::operator==(const QZEBffCharStyle& other) const
{
    if (showFlags != other.showFlags)
        return false;
    for (int i = 0; i < ColourCount; ++i)
        if (colours[i] != other.colours[i])
            return false;
    return true;
}

void QZEBffCharStyle::sync(const QString& prefix, bool save)
{
    QZEBSettings::syncCharacterSettings(prefix, colours, &showFlags, save);
}
