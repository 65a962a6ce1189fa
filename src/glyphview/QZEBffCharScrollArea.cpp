/*
 * Shows one glyph, centred, by working on item 0 of the inherited text widget alone. Setters copy
 * that item, change their own fields and put the copy back with replaceItem, so the rest of its
 * state carries over. setCharInfo creates the item; the caption setters do nothing before it
 * exists, while pixel size and show flags are also stored on the widget. Change paths of the font
 * arrive at watchFormat, which decides whether they concern this glyph and need a reload.
 */
#include "glyphview/QZEBffCharScrollArea.h"

#include "app/postMessage.h"
#include "datatree/QZEBffFile.h"
#include "glyphview/QZEBffCharStyle.h"
#include "glyphmodel/QZEBffFont.h"
#include "glyphview/QZEBffTextWidget.h"
#include "sfnt/sfnt_fieldpaths.h"

#include <QStringList>
#include <QRegularExpression>

namespace {

constexpr unsigned CentreBothWays = 3;
// Grey scale, horizontal bearings, info text, char box and image: 0x200000 + 0x4000 + 0x80 + 0x10
// + 0x1.
constexpr int defaultShowFlags = 0x204091;

bool isFontKind(int kind) { return kind >= 4 && kind <= 10; }

} // namespace

QZEBffCharScrollArea::QZEBffCharScrollArea(QWidget* parent)
    : QZEBffTextScrollArea(parent)
{
    text->layoutFlags = CentreBothWays;
    text->defaults.glyphOpacity = 255;
    text->defaults.showFlags = defaultShowFlags;
}

QZEBffCharScrollArea::~QZEBffCharScrollArea() = default;

// -1 stands for no glyph, so setCharInfo can compare ids without first asking whether an item
// exists.
int QZEBffCharScrollArea::glyphId() const { return text->items().empty() ? -1 : text->items().front().glyphId; }

void QZEBffCharScrollArea::setCharInfo(uint gid)
{
    if (int(gid) == glyphId())
        return;
    if (text->items().empty()) {
        text->addGlyph(int(gid), 0, 0, 0, 0, 0, 0);
    } else {
        QZEBffTextItem item = text->items().front();
        item.glyphId = int(gid);
        text->replaceItem(0, item);
    }
    // Emitted once the item is in place, so a slot that asks glyphId() gets the new id.
    emit gidChanged(int(gid));
}

void QZEBffCharScrollArea::setPixelSize(int pixels)
{
    // A pixel size scales the view centre and sizes the glyph's images: a
    // zero, negative or huge one is refused before it is used.
    if (pixels < smallestPixelSize || pixels > largestPixelSize) {
        postMessage(tr("[ERROR] Pixel size %1 is outside %2 to %3.").arg(pixels).arg(smallestPixelSize).arg(largestPixelSize),
                    true);
        return;
    }
    if (!text->items().empty()) {
        // The centre scales with the glyph: 50 at pixel size 20 becomes 100 at 40. This needs the
        // old size, so text->pixelSize is set last; an old size of 0 would divide by zero.
        if (text->pixelSize > 0) {
            text->viewCentreX = text->viewCentreX * pixels / text->pixelSize;
            text->viewCentreY = text->viewCentreY * pixels / text->pixelSize;
        }
        QZEBffTextItem item = text->items().front();
        item.scaleX = item.scaleY = pixels;
        text->replaceItem(0, item);
    }
    text->pixelSize = pixels;
}

// A name takes the place of a code, whose value and byte count go to zero.
void QZEBffCharScrollArea::setGlyphName(const QString& name)
{
    if (text->items().empty())
        return;
    QZEBffTextItem item = text->items().front();
    item.glyphName = name;
    item.characterCode = 0;
    item.codeBytes = 0;
    item.hexadecimal = true;
    text->replaceItem(0, item);
}

void QZEBffCharScrollArea::setGlyphName() { setGlyphName(QString()); }

void QZEBffCharScrollArea::setGlyphCode(uint code, uint variationSelector, int codeBytes, int varselBytes, bool hex)
{
    if (text->items().empty())
        return;
    QZEBffTextItem item = text->items().front();
    item.characterCode = code;
    item.variationSelector = variationSelector;
    item.codeBytes = codeBytes;
    item.variationSelectorBytes = varselBytes;
    item.hexadecimal = hex;
    text->replaceItem(0, item);
}

// The widget's defaults hold the state, and the item takes them whole instead of having its own
// flags edited. bits may be a mask: ShowFontBox is 0xC090, so switching it off turns 0x204091 into
// 0x200001, and on again gives 0x20C091, now with the vertical bearings too.
void QZEBffCharScrollArea::setShowFlag(bool on, int bits)
{
    int& flags = text->defaults.showFlags;
    flags = on ? flags | bits : flags & ~bits;
    if (text->items().empty())
        return;
    QZEBffTextItem item = text->items().front();
    item.showFlags = flags;
    text->replaceItem(0, item);
}

void QZEBffCharScrollArea::setShowImage(bool on) { setShowFlag(on, ShowImage); }
void QZEBffCharScrollArea::setShowOutline(bool on) { setShowFlag(on, ShowOutline); }
void QZEBffCharScrollArea::setShowPoints(bool on) { setShowFlag(on, ShowPoints); }
void QZEBffCharScrollArea::setShowNumbers(bool on) { setShowFlag(on, ShowNumbers); }
void QZEBffCharScrollArea::setShowFontBox(bool on) { setShowFlag(on, ShowFontBox); }
void QZEBffCharScrollArea::setShowAscender(bool on) { setShowFlag(on, ShowAscender); }
void QZEBffCharScrollArea::setShowDescender(bool on) { setShowFlag(on, ShowDescender); }
void QZEBffCharScrollArea::setShowTypoAscender(bool on) { setShowFlag(on, ShowTypoAscender); }
void QZEBffCharScrollArea::setShowTypoDescender(bool on) { setShowFlag(on, ShowTypoDescender); }
void QZEBffCharScrollArea::setShowWinAscender(bool on) { setShowFlag(on, ShowWinAscender); }
void QZEBffCharScrollArea::setShowWinDescender(bool on) { setShowFlag(on, ShowWinDescender); }
void QZEBffCharScrollArea::setShowGridFit(bool on) { setShowFlag(on, ShowGridFit); }
void QZEBffCharScrollArea::setShowGrayScale(bool on) { setShowFlag(on, ShowGrayScale); }
void QZEBffCharScrollArea::setShowHinting(bool on) { setShowFlag(on, ShowHinting); }

void QZEBffCharScrollArea::saveOutline()
{
    if (text->selectedItem < 0 || text->selectedPoint < 0)
        return;
    text->QZEBffText::saveOutline(text->selectedItem);
    text->clearPointAndMetricsSelection();
}

void QZEBffCharScrollArea::reloadFont() { text->setFontInfo(text->fontFile(), text->currentFontIndex()); }

// Paths are tried from the widest effect to the narrowest: a font root or font-wide metric, this
// glyph's own node, then its row in hmtx or vmtx.
void QZEBffCharScrollArea::watchFormat(const char* path)
{
    static const QRegularExpression roots(QStringLiteral("^/TTC$|^/TTC/OTF([0-9]+)$|^/OTF$"));
    // The paths are joined into one alternation without escaping or anchors, so a match anywhere
    // in the changed path counts.
    static const QRegularExpression metrics([] {
        QStringList paths;
        for (const char* path : SfntPath::kFontMetrics)
            paths << QString::fromLatin1(path);
        return QRegularExpression(paths.join(QLatin1Char('|')));
    }());
    static const QRegularExpression rows(QStringLiteral("hmtx/List#([0-9]+)|vmtx/List#([0-9]+)"));
    const QString changed = QString::fromUtf8(path ? path : "");
    if (roots.match(changed).hasMatch() || metrics.match(changed).hasMatch()) {
        reloadFont();
        return;
    }
    QZEBffFile* file = text->fontFile();
    if (file && isFontKind(file->fileKind()))
        if (auto* font = dynamic_cast<QZEBffFont*>(file)) {
            const std::string own = font->glyphNodePath(text->currentFontIndex(), unsigned(glyphId()));
            // An empty own path must not count, or it would equal a null or empty changed path.
            if (!own.empty() && own == (path ? path : "")) {
                reloadFont();
                return;
            }
        }
    const QRegularExpressionMatch m = rows.match(changed);
    if (!m.hasMatch())
        return;
    bool ok = false;
    // Only the alternative that matched fills its group: vmtx/List#12 leaves group 1 empty, toUInt
    // fails on it and group 2 gives 12.
    unsigned n = m.captured(1).toUInt(&ok);
    if (!ok)
        n = m.captured(2).toUInt(&ok);
    if (ok && int(n) == glyphId())
        reloadFont();
}
