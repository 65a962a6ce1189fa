/*
 * Draws one glyph in a frame widget and keeps it current with its font file. Glyph state and
 * drawing come from QZEBffCharacter; the methods here call its versions by qualified name and then
 * refit, reload or repaint as the change needs. setFontInfo moves the signal connections from the
 * old file to the new one, after which watchFormat sorts the file's change paths into reloading
 * the font, reloading the glyph or doing nothing. Mouse events go out as signals in widget
 * coordinates.
 */
#include "glyphview/QZEBffCharWidget.h"

#include "datatree/QZEBffFile.h"
#include "glyphmodel/QZEBffFont.h"
#include "sfnt/sfnt_fieldpaths.h"

#include <QApplication>
#include <QStringList>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>

namespace {

// Changes that touch every glyph of the file: a root of a font, or a
// font-wide metric.
const QRegularExpression& fontRootPattern()
{
    // Anchored at both ends: /TTC/OTF3 matches, a path below it does not.
    static const QRegularExpression re(QStringLiteral("^/TTC$|^/TTC/OTF([0-9]+)$|^/OTF$"));
    return re;
}

const QRegularExpression& fontMetricsPattern()
{
    static const QRegularExpression re([] {
        QStringList paths;
        for (const char* path : SfntPath::kFontMetrics)
            paths << QString::fromLatin1(path);
        return QRegularExpression(paths.join(QLatin1Char('|')));
    }());
    return re;
}

const QRegularExpression& metricsRowPattern()
{
    // Group 1 holds the row for hmtx, group 2 for vmtx; the one that did not match is empty.
    static const QRegularExpression re(QStringLiteral("hmtx/List#([0-9]+)|vmtx/List#([0-9]+)"));
    return re;
}

} // namespace

QZEBffCharWidget::QZEBffCharWidget(QWidget* parent, Qt::WindowFlags flags)
    : QFrame(parent, flags)
{
    setWhiteBackground(this);
    updateDisplay();
}

QZEBffCharWidget::~QZEBffCharWidget() = default;

void QZEBffCharWidget::fit()
{
    fitToRect(QRectF(0, 0, width(), height()), zoomIndex);
}

// Each connection here has its twin in detach(); one missing there would run its slot twice once
// the same file is set again.
void QZEBffCharWidget::attach(QZEBffFile* f)
{
    if (!f)
        return;
    connect(f, &QObject::destroyed, this, &QZEBffCharWidget::forgetFileNode);
    connect(f, SIGNAL(changedFlagChanged()), this, SLOT(updateDisplay()));
    connect(f, SIGNAL(formatChanged(const char*)), this, SLOT(watchFormat(const char*)));
}

void QZEBffCharWidget::detach()
{
    if (!QZEBffCharacter::file)
        return;
    QObject* f = QZEBffCharacter::file;
    disconnect(f, &QObject::destroyed, this, &QZEBffCharWidget::forgetFileNode);
    disconnect(f, SIGNAL(changedFlagChanged()), this, SLOT(updateDisplay()));
    disconnect(f, SIGNAL(formatChanged(const char*)), this, SLOT(watchFormat(const char*)));
}

void QZEBffCharWidget::setFontInfo(QZEBffFile* newFile, uint newFontIndex)
{
    // detach() reads the stored file, so it must run before the base class replaces it.
    detach();
    QZEBffCharacter::setFontInfo(newFile, newFontIndex);
    attach(newFile);
    updateDisplay();
}

void QZEBffCharWidget::setFontInfo(QZEBffFile* newFile) { setFontInfo(newFile, 0); }

void QZEBffCharWidget::setCharInfo(uint newCharIndex)
{
    // Setting the same glyph again only drops its caption name, and gidChanged stays silent.
    if (newCharIndex == charIndex) {
        if (QZEBffCharacter::setGlyphName(QString()))
            update();
        return;
    }
    charIndex = newCharIndex;
    reloadCharacter();
    emit gidChanged(int(newCharIndex));
}

// Loads charIndex even when it has not changed, a case setCharInfo skips; changed font data needs
// this.
void QZEBffCharWidget::reloadCharacter()
{
    QZEBffCharacter::setCharInfo(charIndex);
    updateMetricsTransform();
    update();
}

void QZEBffCharWidget::reloadFont()
{
    // The base call resets charIndex, so it is kept here and put back below. Going to the base
    // class directly also leaves the file's connections as they are.
    const unsigned kept = charIndex;
    {
        // The glyph stays the same: listeners hear of no passing -1.
        const QSignalBlocker quiet(this);
        QZEBffCharacter::setFontInfo(QZEBffCharacter::file, fontIndex);
    }
    fit();
    charIndex = kept;
    reloadCharacter();
}

void QZEBffCharWidget::forgetFileNode()
{
    // The node is being destroyed: nothing to disconnect.
    QZEBffCharacter::setFontInfo(nullptr, 0);
    updateDisplay();
}

void QZEBffCharWidget::setFontIndex(uint newFontIndex)
{
    // The file stays the same, so its connections need no change.
    QZEBffCharacter::setFontInfo(QZEBffCharacter::file, newFontIndex);
    updateDisplay();
}

void QZEBffCharWidget::setPixelSize(int x, int y)
{
    QZEBffCharacter::setPixelSize(x, y);
    update();
}

void QZEBffCharWidget::setGlyphName(const QString& name)
{
    // The repaint hangs on the base setter's result, as in the code, colour, opacity and flag
    // setters below.
    if (QZEBffCharacter::setGlyphName(name))
        update();
}

void QZEBffCharWidget::setGlyphName() { setGlyphName(QString()); }

void QZEBffCharWidget::setGlyphCode(uint code, uint variationSelector, int codeBytes, int varselBytes, bool hex)
{
    if (QZEBffCharacter::setGlyphCode(code, variationSelector, codeBytes, varselBytes, hex))
        update();
}

void QZEBffCharWidget::setGlyphColor(const QColor& colour)
{
    if (QZEBffCharacter::setGlyphColor(colour))
        update();
}

void QZEBffCharWidget::setGlyphOpacity(int alpha)
{
    if (QZEBffCharacter::setGlyphOpacity(alpha))
        update();
}

void QZEBffCharWidget::setZoomIndex(int zoom)
{
    if (zoom == zoomIndex)
        return;
    zoomIndex = zoom;
    fit();
    update();
}

// bits may hold several flags: setShowFontBox passes four at once.
void QZEBffCharWidget::showFlagSlot(bool on, int bits)
{
    if (setShowFlag(on, bits))
        update();
}

void QZEBffCharWidget::setShowImage(bool on) { showFlagSlot(on, ShowImage); }
void QZEBffCharWidget::setShowOutline(bool on) { showFlagSlot(on, ShowOutline); }
void QZEBffCharWidget::setShowPoints(bool on) { showFlagSlot(on, ShowPoints); }
void QZEBffCharWidget::setShowNumbers(bool on) { showFlagSlot(on, ShowNumbers); }
void QZEBffCharWidget::setShowFontBox(bool on) { showFlagSlot(on, ShowFontBox); }
void QZEBffCharWidget::setShowAscender(bool on) { showFlagSlot(on, ShowAscender); }
void QZEBffCharWidget::setShowDescender(bool on) { showFlagSlot(on, ShowDescender); }
void QZEBffCharWidget::setShowTypoAscender(bool on) { showFlagSlot(on, ShowTypoAscender); }
void QZEBffCharWidget::setShowTypoDescender(bool on) { showFlagSlot(on, ShowTypoDescender); }
void QZEBffCharWidget::setShowWinAscender(bool on) { showFlagSlot(on, ShowWinAscender); }
void QZEBffCharWidget::setShowWinDescender(bool on) { showFlagSlot(on, ShowWinDescender); }

void QZEBffCharWidget::clearPointAndMetricsSelection()
{
    // The qualified name matters: the bare one would call this slot again without end. The same
    // holds for the selection and move slots below.
    QZEBffCharacter::clearPointAndMetricsSelection();
    update();
}

void QZEBffCharWidget::selectPoint(int index)
{
    QZEBffCharacter::selectPoint(index);
    update();
}

void QZEBffCharWidget::selectMetrics(MID id)
{
    QZEBffCharacter::selectMetrics(id);
    update();
}

void QZEBffCharWidget::selectPointOrMetrics(double x, double y)
{
    QZEBffCharacter::selectPointOrMetrics(x, y);
    update();
}

void QZEBffCharWidget::movePointOrMetrics(double x, double y)
{
    QZEBffCharacter::movePointOrMetrics(x, y);
    update();
}

void QZEBffCharWidget::metricsChanged()
{
    updateMetricsTransform();
    update();
}

void QZEBffCharWidget::emitNodeRequest(bool take)
{
    if (!QZEBffCharacter::file || !QZEBffCharacter::font)
        return;
    const int gid = QZEBffCharacter::font->validCharIndex(charIndex, fontIndex);
    // The signals carry a pointer into this local string, so a receiver that keeps the path must
    // copy the text.
    const std::string path = QZEBffCharacter::font->glyphNodePath(fontIndex, unsigned(gid));
    if (take)
        emit takeNode(QZEBffCharacter::file, path.c_str());
    else
        emit selectNode(QZEBffCharacter::file, path.c_str());
}

void QZEBffCharWidget::selectCharWidget() { emitNodeRequest(false); }
void QZEBffCharWidget::takeCharWidget() { emitNodeRequest(true); }

void QZEBffCharWidget::toggleSelected()
{
    selected = !selected;
    setBackgroundRole(selected ? QPalette::Highlight : QPalette::Window);
    update();
}

void QZEBffCharWidget::updateDisplay()
{
    QString title = QStringLiteral("no file");
    if (QZEBffCharacter::file) {
        title = QFileInfo(QZEBffCharacter::file->filePath).fileName();
        // A file a.ttf without write access is titled "a.ttf (read only)".
        if (!(QZEBffCharacter::file->access() & QZEBffNode::AccessWrite))
            title += tr(" (read only)");
    }
    setWindowTitle(title);
    fit();
    reloadCharacter();
}

void QZEBffCharWidget::watchFormat(const char* path)
{
    const QString changed = QString::fromUtf8(path ? path : "");
    // A root or a font-wide metric calls for reloadFont; the two cases below touch this glyph
    // alone, for which reloadCharacter is enough.
    if (fontRootPattern().match(changed).hasMatch() || fontMetricsPattern().match(changed).hasMatch()) {
        reloadFont();
        return;
    }
    if (QZEBffCharacter::file && QZEBffCharacter::font) {
        const std::string own = QZEBffCharacter::font->glyphNodePath(fontIndex, charIndex);
        // Without the empty test, a null changed path would equal an empty own path.
        if (!own.empty() && own == (path ? path : "")) {
            reloadCharacter();
            return;
        }
    }
    const QRegularExpressionMatch row = metricsRowPattern().match(changed);
    if (!row.hasMatch())
        return;
    bool ok = false;
    // For vmtx/List#36 group 1 is empty, toUInt sets ok to false and group 2 gives 36; the cell
    // reloads if it shows glyph 36.
    unsigned index = row.captured(1).toUInt(&ok);
    if (!ok)
        index = row.captured(2).toUInt(&ok);
    if (ok && index == charIndex)
        reloadCharacter();
}

void QZEBffCharWidget::mousePressEvent(QMouseEvent* event)
{
    // The event is not passed to the base class, whose handler would ignore it and let it travel
    // to the parent; here it stops at this widget. toPoint() rounds, so 10.6 becomes 11.
    emit mousePressed(event->position().toPoint().x(), event->position().toPoint().y());
}

void QZEBffCharWidget::mouseReleaseEvent(QMouseEvent* event)
{
    emit mouseReleased(event->position().toPoint().x(), event->position().toPoint().y());
}

void QZEBffCharWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    emit mouseDoubleClicked(event->position().toPoint().x(), event->position().toPoint().y());
}

void QZEBffCharWidget::mouseMoveEvent(QMouseEvent* event)
{
    // Without mouse tracking Qt sends moves only while a button is held.
    emit mouseMoved(event->position().toPoint().x(), event->position().toPoint().y());
}

void QZEBffCharWidget::paintEvent(QPaintEvent* event)
{
    {
        // The braces end this painter before QFrame opens its own: a widget takes one active
        // painter at a time.
        QPainter painter(this);
        draw(&painter, QWidget::palette(), nullptr);
    }
    // A frame without a shape draws nothing but for a style sheet's border;
    // a grid page would open a second painter on each of its cells for it.
    if (drawsFrame())
        QFrame::paintEvent(event);
}

bool QZEBffCharWidget::drawsFrame() const
{
    if (frameShape() != QFrame::NoFrame || !qApp->styleSheet().isEmpty())
        return true;
    // Style sheets cascade from parents to children, so one set on an ancestor can give this
    // widget a border.
    for (const QWidget* w = this; w; w = w->parentWidget())
        if (!w->styleSheet().isEmpty())
            return true;
    return false;
}

void QZEBffCharWidget::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    // width() and height() already hold the new size when the event arrives.
    fit();
}
