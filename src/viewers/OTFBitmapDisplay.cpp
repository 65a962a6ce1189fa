/*
 * Shows one embedded glyph bitmap at a time and keeps the controls, the glyph widget and the
 * metric edits in step. A choice of font, table, size or glyph enters one ordered refresh chain,
 * whose later steps read what earlier ones set: the table choice gives the size list, its selected
 * row gives the strike's glyph list, and the scroll bar's position gives the glyph. The glyph
 * widget holds the file and font index and must have them before a refresh starts.
 */
#include "viewers/OTFBitmapDisplay.h"

#include "app/QZEBSettings.h"
#include "datatree/QZEBff.h"
#include "datatree/QZEBffList.h"
#include "datatree/QZEBffValueMediator.h"
#include "fontfile/QZEBffOTF.h"
#include "fontfile/QZEBffOTFMainNode.h"
#include "fontfile/QZEBffOTFTabNode.h"
#include "glyphview/QZEBffCharWidget.h"
#include "glyphview/displayHelpers.h"
#include "viewers/viewerSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSpinBox>

namespace {

// Image sources of the glyph widget: 'EBLC'/'EBDT' (or 'bloc'/'bdat' when the
// font has no 'EBLC'), and 'bloc'/'bdat'.
constexpr int ebdtImageBit = 0x1000000;
constexpr int bdatImageBit = 0x2000000;
// Bitmap location table kinds of QZEBffOTFMainNode::eblcNode.
constexpr int anyKind = 1;
constexpr int eblcKind = 3;
constexpr int blocKind = 5;
constexpr int startZoom = 20;

// Steps of the refresh chain.
enum Step {
    FillTables = 1, SetSource, BindTable, FillStrikes, ApplySize, BindGlyphs, ScrollRange, GidRange, ShowGlyph,
    SyncGid, BindMetrics
};

} // namespace

OTFBitmapDisplay::OTFBitmapDisplay(QWidget* parent, Qt::WindowFlags flags)
    : OTFDisplay(parent, flags)
{
    setupUi(this);
    syncSettings(false);
    m_CharWidget->setZoomIndex(startZoom);
    m_CharWidget->setShowOutline(true);
    // The connections below do not exist yet while the settings load, so the stored zoom and
    // outline are handed to the widget here.
    m_CharWidget->setZoomIndex(m_zoom_spinbox->value());
    m_CharWidget->setShowOutline(m_outline_checkbox->isChecked());
    // The combos report activated(), which Qt sends for user choices and not when code fills them,
    // so a refresh cannot re-enter through them; the scroll bar and spin box report changes made
    // by code too.
    connect(m_ttc_combo, &QComboBox::activated, this, &OTFBitmapDisplay::setFontIndex);
    connect(m_ebdtbdat_combo, &QComboBox::activated, this, &OTFBitmapDisplay::setEbdtBdatIndex);
    connect(m_size_combo, &QComboBox::activated, this, &OTFBitmapDisplay::setSizeIndex);
    connect(m_strike_scroll, &QScrollBar::valueChanged, this, &OTFBitmapDisplay::setStrikeIndex);
    connect(m_gid_spinbox, &QSpinBox::valueChanged, this, &OTFBitmapDisplay::setNextGID);
    connect(m_zoom_spinbox, &QSpinBox::valueChanged, m_CharWidget, &QZEBffCharWidget::setZoomIndex);
    connect(m_outline_checkbox, &QCheckBox::toggled, m_CharWidget, &QZEBffCharWidget::setShowOutline);
}

OTFBitmapDisplay::~OTFBitmapDisplay() = default;

void OTFBitmapDisplay::setOTF(QZEBffOTF* file, uint fontIndex)
{
    setDisplayWindowTitle(this, tr("Bitmap Viewer"), file);
    fillFontIndexCombo(m_ttc_combo, m_ttc_groupbox, file, int(fontIndex));
    m_CharWidget->setFontInfo(file, fontIndex);
    refreshFrom(FillTables);
}

void OTFBitmapDisplay::setFontIndex(int fontIndex)
{
    m_CharWidget->setFontIndex(uint(fontIndex));
    refreshFrom(FillTables);
}

void OTFBitmapDisplay::setEbdtBdatIndex()
{
    refreshFrom(SetSource);
}

void OTFBitmapDisplay::setSizeIndex()
{
    refreshFrom(ApplySize);
}

void OTFBitmapDisplay::setStrikeIndex()
{
    refreshFrom(ShowGlyph);
}

// Runs the chain from step to its end. A new size, for instance, enters at ApplySize (5): the
// tables and the strike combo stay as they are, while the glyph list, both ranges and the glyph
// are renewed.
void OTFBitmapDisplay::refreshFrom(int step)
{
    QZEBffFile* file = m_CharWidget->QZEBffCharacter::file;
    const unsigned fontIndex = m_CharWidget->fontIndex;
    if (step <= FillTables)
        FillBitmapTableCombo(m_ebdtbdat_combo, m_ebdtbdat_label, file, fontIndex);
    if (step <= SetSource)
        setBitmapSource();
    if (step <= BindTable)
        bindStrikeTable();
    if (step <= FillStrikes)
        FillStrikeCombo(m_size_combo, m_size_label, file, fontIndex, bitmapKind());
    if (step <= ApplySize)
        applyStrikeSize();
    if (step <= BindGlyphs)
        bindStrikeGlyphs();
    if (step <= ScrollRange)
        updateStrikeScrollRange();
    if (step <= GidRange)
        updateGidRange();
    // These three run for every entry point, since even a mere scroll changes the glyph, its
    // number and its metrics.
    showCurrentGlyph();
    syncGidSpinBox();
    bindMetrics();
}

int OTFBitmapDisplay::bitmapKind() const
{
    switch (m_ebdtbdat_combo->count()) {
    case 0: return 0;
    case 1: return anyKind;
    default: return m_ebdtbdat_combo->currentIndex() == 1 ? eblcKind : blocKind;
    }
}

void OTFBitmapDisplay::setBitmapSource()
{
    m_CharWidget->setShowFlag(false, ebdtImageBit | bdatImageBit);
    m_CharWidget->setShowFlag(true, bitmapKind() == blocKind ? bdatImageBit : ebdtImageBit);
}

void OTFBitmapDisplay::bindStrikeTable()
{
    QZEBffFile* file = m_CharWidget->QZEBffCharacter::file;
    QZEBffOTFMainNode* main = file ? QZEBffOTF::mainNodeOf(file, int(m_CharWidget->fontIndex)) : nullptr;
    QZEBffNode* table = main ? main->eblcNode(bitmapKind()) : nullptr;
    QZEBffNode* sizes = table ? table->findNode("bitmapSizeTable") : nullptr;
    // An empty node replaces the old one when the font has no such table, so later steps do not
    // read the previous font's sizes.
    if (sizes)
        m_sizeTable.setNode(sizes);
    else
        m_sizeTable = QZEBffXNode();
}

void OTFBitmapDisplay::applyStrikeSize()
{
    QZEBffList* sizes = m_sizeTable.isEmpty() ? nullptr : m_sizeTable.listNode();
    const int row = m_size_combo->currentIndex();
    if (!sizes || row < 0 || !sizes->selectElement(unsigned(row)))
        return;
    bool xRead = false, yRead = false;
    const int x = QZEBff::integerAt(sizes, "ppemX", &xRead);
    const int y = QZEBff::integerAt(sizes, "ppemY", &yRead);
    if (xRead && yRead) {
        m_CharWidget->setPixelSize(x, y);
        m_CharWidget->update();
    }
}

void OTFBitmapDisplay::bindStrikeGlyphs()
{
    QZEBffList* sizes = m_sizeTable.isEmpty() ? nullptr : m_sizeTable.listNode();
    const int row = m_size_combo->currentIndex();
    if (!sizes || row < 0 || !sizes->selectElement(unsigned(row))) {
        // An empty list makes strikeCount() 0 and currentGid() -1, so nothing of the old strike
        // stays selected.
        m_strikeList = QZEBffXNode();
        return;
    }
    // The move is made on a copy, which leaves m_sizeTable at the size list for the next choice.
    m_strikeList = m_sizeTable;
    m_strikeList.moveToChild(row, "strike");
}

int OTFBitmapDisplay::strikeCount()
{
    QZEBffList* list = m_strikeList.isEmpty() ? nullptr : m_strikeList.listNode();
    return list ? int(list->count()) : 0;
}

// Glyph index of a row, or -1 when there is none; the read flag tells a failed read from a valid
// glyph 0.
int OTFBitmapDisplay::strikeGid(int element)
{
    if (m_strikeList.isEmpty() || element < 0)
        return -1;
    QZEBffXNode gid = m_strikeList;
    gid.moveToChild(element, "GID");
    bool read = false;
    QZEBffNode* owner = gid.owner();
    const int value = owner ? QZEBff::integerAt(owner, gid.path().constData(), &read) : 0;
    return read ? value : -1;
}

void OTFBitmapDisplay::updateStrikeScrollRange()
{
    const int n = strikeCount();
    // Shrinking the range can move the value, and that signal would start a nested refresh before
    // the glyph range is updated.
    const QSignalBlocker quiet(m_strike_scroll);
    // Three glyphs give 0 to 2; none or one gives 0 to 0 and hides the bar.
    m_strike_scroll->setRange(0, n >= 2 ? n - 1 : 0);
    m_strike_scroll->setVisible(n > 1);
}

// Takes the limits from the first and last rows, which relies on rows in ascending glyph order.
// Rows 5, 9 and 12 give the range 5 to 12; the numbers between them can be entered and are
// resolved by setNextGID().
void OTFBitmapDisplay::updateGidRange()
{
    const int n = strikeCount();
    const int first = n > 0 ? std::max(strikeGid(0), 0) : 0;
    const int last = n > 0 ? std::max(strikeGid(n - 1), 0) : 0;
    const QSignalBlocker quiet(m_gid_spinbox);
    m_gid_spinbox->setRange(first, last);
    m_gid_spinbox->setEnabled(first < last);
}

int OTFBitmapDisplay::currentGid()
{
    if (m_strikeList.isEmpty() || m_strike_scroll->value() >= strikeCount())
        return -1;
    return strikeGid(m_strike_scroll->value());
}

QString OTFBitmapDisplay::glyphCaption()
{
    QString caption;
    QZEBffFile* file = m_CharWidget->QZEBffCharacter::file;
    QZEBffOTFMainNode* main = file ? QZEBffOTF::mainNodeOf(file, int(m_CharWidget->fontIndex)) : nullptr;
    const int gid = currentGid();
    if (main && gid >= 0)
        main->glyphNameInfo(caption, unsigned(gid), false);
    return caption;
}

void OTFBitmapDisplay::showCurrentGlyph()
{
    m_CharWidget->setCharInfo(uint(currentGid()));
    m_CharWidget->QZEBffCharacter::setGlyphName(glyphCaption());
}

// The signal is not blocked here: setNextGID() then finds the glyph already shown and leaves the
// scroll bar alone, which ends the loop.
void OTFBitmapDisplay::syncGidSpinBox()
{
    // A glyph index the box cannot hold (none shown) leaves it at its minimum.
    m_gid_spinbox->setValue(currentGid());
}

// With the scroll bar at 3 and the name "width", the list's path is followed by
// "#3/metrics/width".
QByteArray OTFBitmapDisplay::metricsPath(const char* name) const
{
    return m_strikeList.path() + "#" + QByteArray::number(m_strike_scroll->value()) + "/metrics/" + name;
}

void OTFBitmapDisplay::bindMetrics()
{
    // Old mediators go first, even when no list follows, or the edits would stay bound to the
    // glyph shown before.
    QZEBff::deleteMediators(this);
    QZEBffNode* owner = m_strikeList.owner();
    if (!owner)
        return;
    const std::pair<const char*, QLineEdit*> metrics[] = {
        {"width", m_width_edit},
        {"height", m_height_edit},
        {"horiBearingX", m_horiBearingX_edit},
        {"horiBearingY", m_horiBearingY_edit},
        {"horiAdvance", m_horiAdvance_edit},
        {"vertBearingX", m_vertBearingX_edit},
        {"vertBearingY", m_vertBearingY_edit},
        {"vertAdvance", m_vertAdvance_edit},
    };
    for (const auto& [name, edit] : metrics)
        makeValueMediator(this, owner, metricsPath(name).constData(), edit);
}

// Walks from the current row towards glyph t and stops at the first row that reaches or passes it.
// With rows 5, 9 and 12, asking for 7 from 5 gives row 1 (glyph 9), while from 12 it gives row 0
// (glyph 5). Beyond either end the last row visited is returned; an unreadable row on the way
// gives -1.
int OTFBitmapDisplay::findStrikeIndex(int t)
{
    const int i = m_strike_scroll->value();
    const int g = currentGid();
    const int n = strikeCount();
    if (n == 0 || i == -1 || g == -1 || t == -1 || t == g)
        return i;
    int p = i;
    int gid = g;
    if (g < t) {
        while (gid < t && p < n - 1) {
            gid = strikeGid(++p);
            if (gid == -1)
                return -1;
        }
    } else {
        while (gid > t && p > 0) {
            gid = strikeGid(--p);
            if (gid == -1)
                return -1;
        }
    }
    return p;
}

void OTFBitmapDisplay::setNextGID(int glyph)
{
    const int p = findStrikeIndex(glyph);
    // Setting the bar runs setStrikeIndex(), whose refresh writes the glyph really found back into
    // the spin box.
    if (p != -1 && p != m_strike_scroll->value())
        m_strike_scroll->setValue(p);
}

void OTFBitmapDisplay::syncSettings(bool save)
{
    syncSpinBox(QStringLiteral("/display/bitmap/zoom"), m_zoom_spinbox, save);
    syncCheckBox(QStringLiteral("/display/bitmap/outline"), m_outline_checkbox, save);
    QZEBSettings::syncGeometry(QStringLiteral("/display/bitmap/geometry"), this, save);
}
