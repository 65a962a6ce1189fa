/*
 * Lets the user pick a kerning pair and draws it with and without its kerning value. Control runs
 * down a chain: setOTF picks the file, setFontIndex the font and its subtable list,
 * setSubtableIndex the pair list, and a selection in the table leads to updateTextView. Each step
 * derives its node handle from the one before, so a change at one level has to pass through all
 * levels below it. updateTextView reads the pair afresh from the data tree each time and keeps
 * only the last pair drawn.
 */
#include "viewers/OTFKernDisplay.h"

#include "app/QZEBSettings.h"
#include "datatree/QZEBff.h"
#include "datatree/QZEBffList.h"
#include "datatree/QZEBffSelection.h"
#include "datatree/QZEBffValue.h"
#include "fontfile/QZEBffOTF.h"
#include "glyphmodel/QZEBffFont.h"
#include "glyphview/QZEBffTextScrollArea.h"
#include "glyphview/QZEBffTextWidget.h"
#include "glyphview/displayHelpers.h"
#include "widgets/QZEBffWidget.h"

#include <QComboBox>
#include <QGroupBox>
#include <QSpinBox>
#include <QSplitter>

namespace {

// The advance box and info text: drawn for the left glyph of the unkerned
// pair and the right glyph of the kerned pair only.
constexpr int boxAndInfoBits = 0xA0;
// Both colours are partly transparent (180 of 255), so the gray glyph still shows where the black
// one covers it.
const QColor unkernedColour(192, 192, 192, 180);
const QColor kernedColour(0, 0, 0, 180);

// Takes the handle by value, so moving to the field leaves the caller's handle on the pair list. A
// field that is no number counts as 0.
int pairField(QZEBffXNode pairs, int pair, const char* field)
{
    pairs.moveToChild(pair, field);
    QZEBffValue* value = pairs.valueNode();
    return QZEBffValue::isNumber(value) ? value->integer() : 0;
}

} // namespace

OTFKernDisplay::OTFKernDisplay(QWidget* parent, Qt::WindowFlags flags)
    : OTFDisplay(parent, flags)
{
    setupUi(this);
    // Restored before the signals are connected, so setting the saved ppem does not start a
    // redraw.
    syncSettings(false);
    showFlags = 0xA400A1;
    setOTF(nullptr, 0);
    // activated fires only on a choice by the user, so filling a combo box in code does not call
    // back into these slots.
    connect(m_ttc_combo, &QComboBox::activated, this, &OTFKernDisplay::setFontIndex);
    connect(m_subtable_combo, &QComboBox::activated, this, &OTFKernDisplay::setSubtableIndex);
    connect(m_table_widget, &QZEBffWidget::selectionChanged, this, &OTFKernDisplay::updateTextView);
    connect(m_ppem_spinbox, &QSpinBox::valueChanged, this, &OTFKernDisplay::updateTextView);
    // Connected once to the member itself, which is later pointed at other fonts by assignment.
    connect(&kernListHandle, qOverload<>(&QZEBffXNode::formatChanged), this, &OTFKernDisplay::watchFormat);
    connect(&kernListHandle, &QZEBffXNode::droppedOwner, this, &QWidget::close);
}

OTFKernDisplay::~OTFKernDisplay() = default;

// A null file is allowed and empties the handle, which leaves every later step without a font,
// list or pair.
void OTFKernDisplay::setOTF(QZEBffOTF* file, uint fontIndex)
{
    setDisplayWindowTitle(this, tr("'kern' Table Viewer"), file);
    fillFontIndexCombo(m_ttc_combo, m_ttc_group, file, int(fontIndex));
    if (file)
        fontHandle.setNode(file);
    else
        fontHandle = QZEBffXNode();
    setFontIndex(int(fontIndex));
}

void OTFKernDisplay::setFontIndex(int fontIndex)
{
    // The handle may already stand on another font of the file; it serves as the way back to the
    // file, so no separate file pointer is kept.
    fontHandle = fontHandle.isEmpty() ? QZEBffXNode() : QZEBffOTF::mainXNodeOf(fontHandle, fontIndex);
    kernListHandle = fontHandle;
    if (!kernListHandle.isEmpty())
        kernListHandle.moveToChild(-1, "kern/List");
    fillSubtableCombo();
    // fillSubtableCombo blocks the combo's signals, so the choice has to be passed on by hand. An
    // empty combo gives -1, meaning no subtable.
    setSubtableIndex(m_subtable_combo->currentIndex());
}

void OTFKernDisplay::fillSubtableCombo()
{
    const QSignalBlocker quiet(m_subtable_combo);
    m_subtable_combo->clear();
    // Runs until the list is missing or used up. Two subtables give "Subtable 0" and "Subtable 1";
    // a font without the table leaves the combo empty and disabled.
    for (int i = 0;; ++i) {
        QZEBffList* list = kernListHandle.listNode();
        if (!list || unsigned(i) >= list->count())
            break;
        m_subtable_combo->addItem(tr("Subtable %1").arg(i));
    }
    if (m_subtable_combo->count() > 0)
        m_subtable_combo->setCurrentIndex(0);
    m_subtable_combo->setEnabled(m_subtable_combo->count() > 1);
}

void OTFKernDisplay::setSubtableIndex(int index)
{
    // Without a subtable there is no pair list to look up: a path to the
    // pairs of "no element" would only make the data tree complain.
    if (index < 0 || kernListHandle.isEmpty()) {
        pairListHandle = QZEBffXNode();
    } else {
        pairListHandle = kernListHandle;
        pairListHandle.moveToChild(index, "KerningPairs");
    }
    QZEBffNode* pairs = pairListHandle.isEmpty() ? nullptr : pairListHandle.validate();
    m_table_widget->setNode(pairs, 0, 0, 0, 0);
    m_table_widget->setSelection(pairs ? pairs->nodePath().constData() : "", 0, 0);
    // With a pair list the redraw is left to the selectionChanged signal; without one it is called
    // directly, so the previous pair does not stay on screen.
    if (!pairs)
        updateTextView();
}

void OTFKernDisplay::updateTextView()
{
    QZEBffNode* owner = pairListHandle.owner();
    QZEBffNode* fontNode = fontHandle.isEmpty() ? nullptr : fontHandle.validate();
    const int fontIndex = fontNode ? QZEBffOTF::fontIndexOf(fontNode) : 0;
    const int ppem = m_ppem_spinbox->value();
    // Reset first, so that every case without a usable selection ends as "no pair".
    m_left = -1;
    m_right = -1;
    m_value = 0;
    const QZEBffSelection* selection = m_table_widget->chainSelection();
    if (owner && selection && !selection->nodePathBytes().isEmpty()) {
        const auto& ranges = selection->indices().ranges();
        // Accepts exactly one selected row: a single range 5 to 5 draws pair 5, while 5 to 7 or
        // two separate rows draw none.
        if (ranges.size() == 1 && ranges.front().first == ranges.front().second) {
            const int pair = int(ranges.front().first);
            m_left = pairField(pairListHandle, pair, "left");
            m_right = pairField(pairListHandle, pair, "right");
            m_value = pairField(pairListHandle, pair, "value");
        }
    }

    QZEBffTextWidget* text = m_text_view->textWidget();
    auto* file = qobject_cast<QZEBffFile*>(owner);
    // The font is set again only when file or font index really changed, not on each change of
    // pair or size.
    if (text->fontFile() != file || text->currentFontIndex() != unsigned(fontIndex))
        text->setFontInfo(file, unsigned(fontIndex));
    text->clearGlyphs();
    text->pixelSize = ppem;
    // The right glyph stands at the left glyph's advance, plus the kerning
    // value on the kerned line; positions are in ems.
    double unitsPerEm = 0, xMin = 0, yMin = 0, xMax = 0, yMax = 0, asc = 0, dsc = 0, ta = 0, td = 0, wa = 0, wd = 0;
    int properties = 0;
    auto* font = dynamic_cast<QZEBffFont*>(file);
    // Stays 0 if there is no pair or the metrics can't be read; the right glyph then starts at the
    // left one's origin.
    double advance = 0;
    if (font && m_left >= 0 &&
        font->fontMetrics(unsigned(fontIndex), &unitsPerEm, &xMin, &yMin, &xMax, &yMax, &asc, &dsc, &ta, &td, &wa, &wd,
                          &properties) &&
        unitsPerEm > 0) {
        double lsb = 0, rsb = 0, tsb = 0, bsb = 0, gxMin = 0, gyMin = 0, gxMax = 0, gyMax = 0;
        // Bearings plus box width make up the advance. With 1000 units per em, bearings 50 and 40
        // and a box from 50 to 550, it is 590 / 1000 = 0.59; a kerning value of -80 then puts the
        // black right glyph at 0.51.
        if (font->glyphMetrics(unsigned(fontIndex), m_left, &lsb, &rsb, &tsb, &bsb, &gxMin, &gyMin, &gxMax, &gyMax))
            advance = (lsb + (gxMax - gxMin) + rsb) / unitsPerEm;
    }
    const double kern = unitsPerEm > 0 ? m_value / unitsPerEm : 0;
    struct Sample {
        int glyph;
        double x;
        QColor colour;
        int xAdvance;
        bool boxAndInfo;
    };
    const Sample samples[] = {
        {m_left, 0, unkernedColour, 0, true},
        {m_right, advance, unkernedColour, 0, false},
        {m_left, 0, kernedColour, m_value, false},
        {m_right, advance + kern, kernedColour, 0, true},
    };
    for (const Sample& s : samples) {
        // The defaults are changed before each addGlyph call because colour and flags are not
        // among its arguments.
        text->defaults.glyphColor = s.colour;
        text->defaults.glyphOpacity = s.colour.alpha();
        // With the initial flags 0xA400A1 this gives 0xA400A1 for the first and last sample and
        // 0xA40001 for the two between.
        text->defaults.showFlags = s.boxAndInfo ? showFlags | boxAndInfoBits : showFlags & ~boxAndInfoBits;
        text->addGlyph(s.glyph, s.x, 0, 0, 0, s.xAdvance, 0);
    }
}

void OTFKernDisplay::watchFormat()
{
    updateTextView();
}

// One routine for both directions, so the keys can't drift apart. When loading, the current ppem
// is the fallback, and the spin box clamps what it gets: an unreadable entry becomes 0 and then 4.
void OTFKernDisplay::syncSettings(bool save)
{
    const QString ppemKey = QStringLiteral("/display/kern/ppem");
    if (save)
        QZEBSettings::setValue(ppemKey, m_ppem_spinbox->value());
    else
        m_ppem_spinbox->setValue(QZEBSettings::value(ppemKey, m_ppem_spinbox->value()).toInt());
    QZEBSettings::syncGeometry(QStringLiteral("/display/kern/geometry"), this, save);
    QZEBSettings::syncSplitter(QStringLiteral("/display/kern/splitter"), m_splitter, save);
}
