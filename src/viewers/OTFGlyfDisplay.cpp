/*
 * Shows one glyph of a font and lets the user move through the font by character code or glyph id
 * and change the code's mapping. Picking a font, face or encoding loads that encoding's rows into
 * m_mapping; with no encoding the mapping is null and a row number is simply a glyph id. The
 * scroll bar, code fields and glyph spin box lead to setCodeIndex when a row fits, which brings
 * the controls into step with their signals blocked. computeEditTask then works out which edit the
 * current code and glyph allow, and editMapping carries it out. Changes announced by the font
 * return through watchFormat, which reloads only as much as the changed path calls for.
 */
#include "viewers/OTFGlyfDisplay.h"

#include "app/QZEBSettings.h"
#include "app/postMessage.h"
#include "datatree/QZEBff.h"
#include "datatree/QZEBffSelection.h"
#include "datatree/QZEBffValidator.h"
#include "datatree/QZEBffValueMediator.h"
#include "fontfile/QZEBffOTF.h"
#include "glyphview/QZEBffCharScrollArea.h"
#include "glyphview/QZEBffFontWidget.h"
#include "glyphview/QZEBffPrintLayout.h"
#include "glyphview/QZEBffTextWidget.h"
#include "glyphview/displayHelpers.h"
#include "sfnt/sfnt_cmap.h"
#include "viewers/OTFFontDisplay.h"
#include "viewers/QZEBffCodeWidget.h"
#include "viewers/viewerSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSpinBox>

namespace {

// Show-flag bits of the glyph display.
constexpr int imageBits = 0x1;
constexpr int outlineBits = 0x2;
constexpr int pointsBits = 0x4;
constexpr int numbersBits = 0x8;
// This mask and some of those below cover several bits; copyViewOptions ticks the box when at
// least one of them is set.
constexpr int fontBoxBits = 0xC090;
constexpr int hheaAscenderBit = 0x100;
constexpr int typoBits = 0xC00;
constexpr int winBits = 0x3000;
constexpr int filledGlyphBit = 0x20000;
constexpr int antialiasingBit = 0x40000;
constexpr int gridFitBits = 0x100000;
constexpr int grayScaleBits = 0x200000;
constexpr int hintingBits = 0x400000;
constexpr int printZoomIndex = 5;

// Mapping edit tasks.
enum EditTask { NoTask = 0, RemoveRow = 1, MapToOther = 2, AddRow = 3, UnmapByteCode = 4, MapFromZero = 5 };
// A newly grown row is still unfilled, so growing uses the low level; the full level follows once
// code and glyph are written.
constexpr int growFixupLevel = 1;
constexpr int fullFixupLevel = 5;

} // namespace

// The order matters: the form must exist before settings are loaded into it, and the validators
// before updateCodeValidator uses them. The connections come last, so that the setup itself does
// not run the slots.
OTFGlyfDisplay::OTFGlyfDisplay(QWidget* parent, Qt::WindowFlags flags)
    : OTFDisplay(parent, flags)
{
    setupUi(this);
    syncSettings(false);

    m_codeValidator = new QZEBffValidator(this, QZEBffValidator::CharPtr, QZEBffValidator::Decimal, 4);
    m_varselValidator = new QZEBffValidator(this, QZEBffValidator::UInt24, QZEBffValidator::Hexadecimal, 4);
    m_code_edit->clear();
    m_varsel_edit->clear();
    m_code_edit->setValidator(m_codeValidator);
    m_varsel_edit->setValidator(m_varselValidator);
    updateCodeValidator();
    updateVarselVisibility();

    // The saved states were loaded before the connections exist, so no toggled signal has carried
    // them to the glyph area. They are handed over here once; later changes go through the
    // connections.
    QZEBffCharScrollArea* glyph = m_CharScroll;
    glyph->setShowImage(m_image_checkbox->isChecked());
    glyph->setShowOutline(m_outline_checkbox->isChecked());
    glyph->setShowPoints(m_points_checkbox->isChecked());
    glyph->setShowNumbers(m_numbers_checkbox->isChecked());
    glyph->setShowFontBox(m_fontbox_checkbox->isChecked());
    glyph->setShowAscender(m_hhea_checkbox->isChecked());
    glyph->setShowDescender(m_hhea_checkbox->isChecked());
    glyph->setShowTypoAscender(m_typo_checkbox->isChecked());
    glyph->setShowTypoDescender(m_typo_checkbox->isChecked());
    glyph->setShowWinAscender(m_win_checkbox->isChecked());
    glyph->setShowWinDescender(m_win_checkbox->isChecked());
    glyph->setShowHinting(m_hinting_checkbox->isChecked());
    glyph->setShowGridFit(m_gridfit_checkbox->isChecked());
    glyph->setShowGrayScale(m_grayscale_checkbox->isChecked());
    glyph->setPixelSize(m_ppem_spinbox->value());
    glyph->textWidget()->setZoomFactor(m_zoom_spinbox->value());

    // Even while hidden, the spin box keeps the current glyph id, and computeEditTask reads it
    // from there.
    m_button_map->hide();
    m_glyph_label->hide();
    m_gidSpinBox->hide();

    // activated is emitted for a user's choice only, so filling the combo in setOTF does not run
    // setFontIndex.
    connect(m_ttc_combo, &QComboBox::activated, this, &OTFGlyfDisplay::setFontIndex);
    connect(m_codeScroll, &QScrollBar::valueChanged, this, &OTFGlyfDisplay::setCodeIndex);
    connect(m_code_combo, &QComboBox::currentIndexChanged, this, &OTFGlyfDisplay::useCmapSubtable);
    connect(m_code_edit, &QLineEdit::editingFinished, this, &OTFGlyfDisplay::updateCode);
    connect(m_varsel_edit, &QLineEdit::editingFinished, this, &OTFGlyfDisplay::updateCode);
    connect(m_button_print, &QPushButton::pressed, this, &OTFGlyfDisplay::print);
    connect(m_image_checkbox, &QCheckBox::toggled, glyph, &QZEBffCharScrollArea::setShowImage);
    connect(m_outline_checkbox, &QCheckBox::toggled, glyph, &QZEBffCharScrollArea::setShowOutline);
    connect(m_points_checkbox, &QCheckBox::toggled, glyph, &QZEBffCharScrollArea::setShowPoints);
    connect(m_numbers_checkbox, &QCheckBox::toggled, glyph, &QZEBffCharScrollArea::setShowNumbers);
    connect(m_fontbox_checkbox, &QCheckBox::toggled, glyph, &QZEBffCharScrollArea::setShowFontBox);
    connect(m_hhea_checkbox, &QCheckBox::toggled, glyph, &QZEBffCharScrollArea::setShowAscender);
    connect(m_hhea_checkbox, &QCheckBox::toggled, glyph, &QZEBffCharScrollArea::setShowDescender);
    connect(m_typo_checkbox, &QCheckBox::toggled, glyph, &QZEBffCharScrollArea::setShowTypoAscender);
    connect(m_typo_checkbox, &QCheckBox::toggled, glyph, &QZEBffCharScrollArea::setShowTypoDescender);
    connect(m_win_checkbox, &QCheckBox::toggled, glyph, &QZEBffCharScrollArea::setShowWinAscender);
    connect(m_win_checkbox, &QCheckBox::toggled, glyph, &QZEBffCharScrollArea::setShowWinDescender);
    connect(m_hinting_checkbox, &QCheckBox::toggled, glyph, &QZEBffCharScrollArea::setShowHinting);
    connect(m_gridfit_checkbox, &QCheckBox::toggled, glyph, &QZEBffCharScrollArea::setShowGridFit);
    connect(m_grayscale_checkbox, &QCheckBox::toggled, glyph, &QZEBffCharScrollArea::setShowGrayScale);
    connect(m_ppem_spinbox, &QSpinBox::valueChanged, glyph, &QZEBffCharScrollArea::setPixelSize);
    connect(m_zoom_spinbox, &QSpinBox::valueChanged, glyph, &QZEBffCharScrollArea::setZoomFactor);
    connect(m_gidSpinBox, &QSpinBox::valueChanged, this, &OTFGlyfDisplay::setCharInfo);
    connect(glyph, &QZEBffCharScrollArea::gidChanged, this, &OTFGlyfDisplay::gidChanged);
}

OTFGlyfDisplay::~OTFGlyfDisplay() = default;

// This window keeps no font pointer of its own. The text widget holds font and face, so both
// answers are current only after setFontInfo or setFontIndex has been called on the glyph area.
QZEBffFile* OTFGlyfDisplay::file() const
{
    return m_CharScroll->textWidget()->fontFile();
}

// Gives null when there is no file or the file is not a QZEBffOTF; setOTF accepts null.
QZEBffOTF* OTFGlyfDisplay::otf() const
{
    return qobject_cast<QZEBffOTF*>(file());
}

uint OTFGlyfDisplay::fontIndex() const
{
    return m_CharScroll->textWidget()->currentFontIndex();
}

int OTFGlyfDisplay::glyphShown() const
{
    return m_CharScroll->glyphId();
}

// Pointer and count go together: a null mapping means that codes are glyph ids, and the zero count
// makes the row checks fail.
void OTFGlyfDisplay::freeMapping()
{
    m_mapping.reset();
    m_mappingCount = 0;
}

// blockSignals is a flag, not a counter, so these calls do not nest: an inner call with false
// would end an outer block. Methods that block for themselves must therefore be called after the
// block is lifted, as updateRanges does with setCharInfo.
void OTFGlyfDisplay::blockInputSignals(bool block)
{
    for (QObject* input : std::initializer_list<QObject*>{m_code_edit, m_varsel_edit, m_code_combo, m_codeScroll,
                                                           m_gidSpinBox})
        input->blockSignals(block);
}

void OTFGlyfDisplay::setFocus()
{
    QWidget::setFocus(Qt::OtherFocusReason);
    m_CharScroll->setFocus(Qt::OtherFocusReason);
}

void OTFGlyfDisplay::setOTF(QZEBffOTF* font, uint fontIndex)
{
    setDisplayWindowTitle(this, tr("Glyph Viewer"), font);
    fillFontIndexCombo(m_ttc_combo, m_ttc_groupbox, font, int(fontIndex));
    m_isGlyf = font && QZEBffOTF::hasGlyfOutlinesOf(font, int(fontIndex));
    m_isCid = font && QZEBffOTF::isCidKeyedOf(font, int(fontIndex));
    // Must precede the info panel and the encoding reset, because both ask file() and fontIndex(),
    // which read from the glyph area.
    m_CharScroll->setFontInfo(font, fontIndex);
    m_CodeWidget->setOTF(font, int(fontIndex));
    fillInfoPanel();
    m_code_edit->clear();
    m_varsel_edit->clear();
    resetEncoding(font, fontIndex, QString());
    updateCodeValidator();
    updateRanges();
    updateVarselVisibility();
    if (font) {
        // One change connection whatever number of times the font is set;
        // the opener's close-with-the-file connection stays.
        disconnect(font, SIGNAL(formatChanged(const char*)), this, SLOT(watchFormat(const char*)));
        connect(font, SIGNAL(formatChanged(const char*)), this, SLOT(watchFormat(const char*)));
    }
}

// Switches to another face of the same file and tries to keep the typed code. The code is looked
// up again in the new face, so it may lead to a different glyph there.
void OTFGlyfDisplay::setFontIndex(int index)
{
    int code = 0;
    // Read before anything changes: the check depends on the old mapping, validator and scroll
    // range, and the field is cleared further down.
    const bool codeValid = readCode(&code);
    QZEBffFile* font = file();
    m_isGlyf = font && QZEBffOTF::hasGlyfOutlinesOf(font, index);
    m_isCid = font && QZEBffOTF::isCidKeyedOf(font, index);
    m_CharScroll->setFontIndex(uint(index));
    m_CodeWidget->setFontIndex(index);
    fillInfoPanel();
    m_code_edit->clear();
    m_varsel_edit->clear();
    const QString encoding = m_code_combo->currentText();
    resetEncoding(font, uint(index), encoding);
    updateCodeValidator();
    updateRanges();
    updateVarselVisibility();
    // The code is put back only if the new face offers the same encoding text and a mapping is
    // loaded. Under another encoding, or with none, the same number would mean something else.
    if (codeValid && m_mapping && m_code_combo->currentText() == encoding) {
        setCodeText(code);
        updateCode();
    }
}

// Refills the encoding combo, asking for the entry with the given text, and loads whatever entry
// is then current. The direct call at the end is needed because the combo is silenced, and because
// an unchanged index would send no signal anyway.
void OTFGlyfDisplay::resetEncoding(QZEBffFile* font, uint fontIndex, const QString& text)
{
    // Dropping the mapping first also makes useCmapSubtable clear the code field, which it does
    // only when no mapping is held.
    freeMapping();
    m_hexCodes = true;
    m_codeBytes = 4;
    m_gidBytes = 2;
    // Whatever entry the refill leaves current, the encoding comes in
    // through useCmapSubtable.
    {
        const QSignalBlocker quiet(m_code_combo);
        FillEncodingCombo(m_code_combo, font, fontIndex, text, 0);
    }
    useCmapSubtable(m_code_combo->currentIndex());
}

// Loads the rows of the chosen encoding. Entry 0 stands for no encoding, so entry 3 asks the font
// for encoding 2; an empty combo reports -1 and is treated like entry 0.
void OTFGlyfDisplay::useCmapSubtable(int index)
{
    // Without a mapping the field holds a glyph id, which must not be read as a character code
    // afterwards. When one encoding replaces another, the typed code stays.
    if (!m_mapping)
        m_code_edit->clear();
    freeMapping();
    m_hexCodes = true;
    m_codeBytes = 4;
    m_varselBytes = 0;
    m_gidBytes = 2;
    if (index > 0) {
        int count = 0, kind = 2, codeBytes = 4, varselBytes = 0;
        bool hex = true;
        SfntCmapMapItem* table = nullptr;
        if (auto* font = dynamic_cast<QZEBffFont*>(file()))
            font->encodingCodes(fontIndex(), index - 1, &count, &table, &codeBytes, &varselBytes, &kind, &hex);
        if (table) {
            // m_mapping takes ownership of the array. The count is clamped to 0 before it becomes
            // unsigned, since a negative one would turn into a huge row limit.
            m_mapping.reset(table);
            m_mappingCount = unsigned(count > 0 ? count : 0);
            m_codeBytes = codeBytes;
            m_varselBytes = varselBytes;
            m_gidBytes = kind;
            m_hexCodes = hex;
        } else {
            // An encoding without codes still counts as one with a mapping.
            m_mapping.reset(new SfntCmapMapItem[1]());
        }
    }
    // The validator has to fit the new code width first: updateRanges ends in setCharInfo, which
    // reads the code field through it.
    updateCodeValidator();
    updateRanges();
    updateVarselVisibility();
}

// Limits the code field to what the current mode can hold: the code width in bytes picks the
// integer type, and widths other than 1 to 3 get the widest one. Without a mapping the field takes
// decimal 16-bit glyph ids.
void OTFGlyfDisplay::updateCodeValidator()
{
    int type = QZEBffValidator::UShort;
    int mode = QZEBffValidator::Decimal;
    if (m_mapping) {
        switch (m_codeBytes) {
        case 1: type = QZEBffValidator::Byte; break;
        case 2: type = QZEBffValidator::UShort; break;
        case 3: type = QZEBffValidator::UInt24; break;
        default: type = QZEBffValidator::ULong; break;
        }
        mode = m_hexCodes ? QZEBffValidator::Hexadecimal : QZEBffValidator::Decimal;
    }
    m_codeValidator->setType(type);
    m_codeValidator->setMode(mode);
}

void OTFGlyfDisplay::updateVarselVisibility()
{
    if (m_mapping && m_varselBytes != 0) {
        m_varsel_edit->show();
    } else {
        // Emptied as well as hidden, so that an old selector does not reappear when a later
        // encoding shows the field again.
        m_varsel_edit->clear();
        m_varsel_edit->hide();
    }
}

// Fits the spin box and scroll bar to the font, then shows the current glyph again. The spin box
// counts glyph ids, but with a mapping the scroll bar counts rows: 3 rows give 0 to 2, however
// many glyphs there are. An empty font or mapping gives the range 0 to 0.
void OTFGlyfDisplay::updateRanges()
{
    bool ok = false;
    const unsigned n = file() ? QZEBffOTF::glyphCountOf(file(), &ok, int(fontIndex())) : 0;
    const int last = n > 0 ? int(n) - 1 : 0;
    const int g = glyphShown();
    // Narrowing a range can change the value and emit valueChanged, which would run a slot while
    // only half the ranges are set.
    blockInputSignals(true);
    m_gidSpinBox->setRange(0, last);
    if (m_mapping)
        m_codeScroll->setRange(0, m_mappingCount > 0 ? int(m_mappingCount) - 1 : 0);
    else
        m_codeScroll->setRange(0, last);
    if (m_codeScroll->value() > m_codeScroll->maximum())
        m_codeScroll->setValue(m_codeScroll->maximum());
    blockInputSignals(false);
    // Called after unblocking because it does its own blocking; a negative id, meaning no glyph
    // yet, becomes glyph 0.
    setCharInfo(g < 0 ? 0 : g);
}

void OTFGlyfDisplay::setCodeText(int value)
{
    // A value outside the validator's range empties the field. Equal text is not set again, since
    // QLineEdit::setText moves the cursor and drops the undo history.
    const QString text = m_codeValidator->inRange(value) ? m_codeValidator->integerToText(value) : QString();
    if (text != m_code_edit->text())
        m_code_edit->setText(text);
}

void OTFGlyfDisplay::setVarselText(int value)
{
    if (m_varselBytes == 0) {
        m_varsel_edit->clear();
        return;
    }
    const QString text = m_varselValidator->inRange(value) ? m_varselValidator->integerToText(value) : QString();
    if (text != m_varsel_edit->text())
        m_varsel_edit->setText(text);
}

// Callers must go by the result, because value is written even when the text is rejected. With a
// mapping the validator sets the limits; without one the code is a glyph id and must lie within
// the scroll bar's range.
bool OTFGlyfDisplay::readCode(int* value) const
{
    bool ok = false;
    *value = m_codeValidator->textToInteger(m_code_edit->text(), &ok);
    if (!ok)
        return false;
    if (m_mapping)
        return m_codeValidator->inRange(*value);
    return *value >= m_codeScroll->minimum() && *value <= m_codeScroll->maximum();
}

bool OTFGlyfDisplay::readVarsel(int* value) const
{
    *value = 0;
    if (m_varselBytes == 0)
        return false;
    bool ok = false;
    *value = m_varselValidator->textToInteger(m_varsel_edit->text(), &ok);
    return ok && m_varselValidator->inRange(*value);
}

// Shows a row and brings the other controls into line with it. If row 36 holds code 0x41 and glyph
// 5, glyph 5 appears with code 0x41; without a mapping, row 36 is glyph 36 and the code field
// shows 36 too.
void OTFGlyfDisplay::setCodeIndex(int row)
{
    uint32_t code = uint32_t(row), selector = uint32_t(row);
    int glyph = row;
    if (m_mapping) {
        // Also covers the one-item placeholder of an encoding without codes: its count is 0, so no
        // row passes and the display stays as it is.
        if (row < 0 || unsigned(row) >= m_mappingCount)
            return;
        code = m_mapping[size_t(row)].code;
        selector = m_mapping[size_t(row)].selector;
        glyph = m_mapping[size_t(row)].glyph;
    }
    m_CharScroll->setCharInfo(uint(glyph));
    // Read back from the glyph area, so the controls follow the id it really holds rather than the
    // one requested.
    const int g = glyphShown();
    if (m_mapping) {
        m_CharScroll->setGlyphCode(code, selector, m_codeBytes, m_varselBytes, m_hexCodes);
    } else {
        m_CharScroll->setGlyphName(QString());
        selector = 0;
        code = uint32_t(g);
        row = g;
    }
    m_CodeWidget->setGlyphIndex(g);
    fillInfoPanel();
    // Without the block, setting the spin box would call setCharInfo and setting the scroll bar
    // would call this method again.
    blockInputSignals(true);
    m_gidSpinBox->setValue(g);
    m_codeScroll->setValue(row);
    setCodeText(int(code));
    setVarselText(int(selector));
    blockInputSignals(false);
    // The title callback keeps this glyph id but asks for file and face each time it runs.
    setFollowingWindowTitle(this, file(), [this, g] { return glyphWindowTitle(tr("Glyph Viewer"), file(), fontIndex(), g); });
    // Comes last because it reads the spin box and code field that were just filled.
    computeEditTask();
}

// Shows a glyph by id and looks for the row that best keeps the typed code. If glyph 5 has codes
// 0x41 and 0x61 and the field holds 0x61, the row of 0x61 is chosen. If code and selector do not
// lead to this glyph, a row is looked up by the glyph alone.
void OTFGlyfDisplay::setCharInfo(int glyph)
{
    if (!m_mapping) {
        setCodeIndex(glyph);
        return;
    }
    m_CharScroll->setCharInfo(uint(glyph));
    const int g = glyphShown();
    const auto g16 = uint16_t(g);
    int code = 0, selector = 0;
    bool codeValid = readCode(&code);
    bool selectorValid = readVarsel(&selector);
    const SfntCmapMapItem* items = m_mapping.get();
    int32_t row = -1;
    if (codeValid && selectorValid) {
        row = SfntCmapFindCodeSelectorGlyph(uint32_t(code), uint32_t(selector), g16, m_mappingCount, items);
        // Both flags are dropped so that the search by glyph alone below takes over.
        if (row < 0)
            codeValid = selectorValid = false;
    } else if (codeValid) {
        row = SfntCmapFindCodeGlyph(uint32_t(code), g16, m_mappingCount, items);
        codeValid = row >= 0;
    } else if (selectorValid) {
        row = SfntCmapFindSelectorGlyph(uint32_t(selector), g16, m_mappingCount, items);
        selectorValid = row >= 0;
    }
    if (!codeValid && !selectorValid)
        row = SfntCmapFindGlyph(g16, m_mappingCount, items, 0);
    if (row >= 0) {
        setCodeIndex(row);
        return;
    }
    // No row leads to this glyph, so the code fields are emptied. The scroll bar stays on its old
    // row, which is why rowCode and rowVarsel compare that row's glyph with the one shown.
    m_CharScroll->setGlyphName(QString());
    m_CodeWidget->setGlyphIndex(g);
    fillInfoPanel();
    blockInputSignals(true);
    m_gidSpinBox->setValue(g);
    m_code_edit->clear();
    m_varsel_edit->clear();
    blockInputSignals(false);
    computeEditTask();
}

// The counterpart of setCharInfo: here the typed code and selector decide, and the glyph follows.
// A row that leads to the glyph already shown is preferred, so a code with several rows does not
// switch glyphs needlessly.
void OTFGlyfDisplay::updateCode()
{
    const int g = glyphShown();
    int code = 0, selector = 0;
    const bool codeValid = readCode(&code);
    const bool selectorValid = readVarsel(&selector);
    // Nothing readable was typed. With a mapping the field is emptied; without one it goes back to
    // the id of the glyph shown.
    if (!codeValid && !selectorValid) {
        blockInputSignals(true);
        if (m_mapping)
            m_code_edit->clear();
        else
            setCodeText(g);
        blockInputSignals(false);
        computeEditTask();
        return;
    }
    int32_t row = -1;
    if (!m_mapping) {
        row = codeValid && code <= m_codeScroll->maximum() ? code : -1;
        if (row < 0) {
            computeEditTask();
            return;
        }
        setCodeIndex(row);
        return;
    }
    const SfntCmapMapItem* items = m_mapping.get();
    const auto g16 = uint16_t(g);
    if (codeValid && selectorValid) {
        row = SfntCmapFindCodeSelectorGlyph(uint32_t(code), uint32_t(selector), g16, m_mappingCount, items);
        if (row < 0)
            row = SfntCmapFindCodeSelector(uint32_t(code), uint32_t(selector), m_mappingCount, items);
    } else if (codeValid) {
        row = SfntCmapFindCodeGlyph(uint32_t(code), g16, m_mappingCount, items);
        if (row < 0)
            row = SfntCmapFindCode(uint32_t(code), m_mappingCount, items);
    } else {
        row = SfntCmapFindSelectorGlyph(uint32_t(selector), g16, m_mappingCount, items);
        if (row < 0)
            row = SfntCmapFindSelector(uint32_t(selector), m_mappingCount, items);
    }
    if (row >= 0) {
        setCodeIndex(row);
        return;
    }
    // A code without a row: glyph 0 with the typed code.
    m_CharScroll->setCharInfo(0);
    m_CharScroll->setGlyphCode(uint(code), uint(selector), m_codeBytes, m_varselBytes, m_hexCodes);
    m_CodeWidget->setGlyphIndex(0);
    fillInfoPanel();
    blockInputSignals(true);
    m_gidSpinBox->setValue(0);
    if (codeValid)
        setCodeText(code);
    if (selectorValid)
        setVarselText(selector);
    blockInputSignals(false);
    computeEditTask();
}

// Ties the metric and name fields to the font values of the glyph shown. The paths contain the
// glyph id, so this has to run again whenever glyph or face changes.
void OTFGlyfDisplay::fillInfoPanel()
{
    // The old links go first; otherwise the fields would stay tied to the previous glyph too.
    QZEBff::deleteMediators(this);
    QZEBffFile* font = file();
    const int g = glyphShown();
    const QByteArray main = QZEBffOTF::mainNodePathOf(font, int(fontIndex())) + "/";
    const char* outlineList = m_isGlyf ? "glyf/List" : "CFF /GlyphInfo";
    struct Binding {
        QLineEdit* edit;
        const char* list;
        const char* glyfChild;
        const char* cffChild;
    };
    // Each row gives a field, its list and the child name for either outline kind. For glyph 5 in
    // a font with glyf outlines, the first row leads to xMin of element 5 in glyf/List; otherwise
    // it is left in the CFF list.
    const Binding bindings[] = {
        {m_xmin_edit, outlineList, "xMin", "left"},
        {m_ymin_edit, outlineList, "yMin", "bottom"},
        {m_xmax_edit, outlineList, "xMax", "right"},
        {m_ymax_edit, outlineList, "yMax", "top"},
        {m_lsb_edit, "hmtx/List", "leftSideBearing", "leftSideBearing"},
        {m_advw_edit, "hmtx/List", "advanceWidth", "advanceWidth"},
        {m_tsb_edit, "vmtx/List", "topSideBearing", "topSideBearing"},
        {m_advh_edit, "vmtx/List", "advanceHeight", "advanceHeight"},
        {m_psname_edit, m_isGlyf ? "post/List" : "CFF /GlyphInfo", "names", "id"},
    };
    if (font && g >= 0)
        for (const Binding& b : bindings) {
            const QByteArray path = QZEBff::elementChildPath((main + b.list).constData(), unsigned(g),
                                                     m_isGlyf ? b.glyfChild : b.cffChild);
            makeValueMediator(this, font, path.constData(), b.edit);
        }
    m_xmin_label->setText(m_isGlyf ? tr("xMin:") : tr("left:"));
    m_ymin_label->setText(m_isGlyf ? tr("yMin:") : tr("bottom:"));
    m_xmax_label->setText(m_isGlyf ? tr("xMax:") : tr("right:"));
    m_ymax_label->setText(m_isGlyf ? tr("yMax:") : tr("top:"));
    m_psname_label->setText(m_isGlyf ? tr("'post' name:") : tr("'CFF ' id:"));
}

// Undoes the combo's offset of one: entry 3 is encoding 2, and -1 means that no encoding is in
// use.
int OTFGlyfDisplay::currentEncoding() const
{
    return m_code_combo->currentIndex() > 0 && m_mapping ? m_code_combo->currentIndex() - 1 : -1;
}

// In a CID-keyed font, encoding 0 is not a cmap subtable, so the numbers shift by one more: combo
// entry 3 is encoding 2 and subtable 1. In other fonts it is subtable 2. A result of -1 tells
// editMapping that there is nothing to edit.
int OTFGlyfDisplay::currentSubtable() const
{
    const int encoding = currentEncoding();
    if (encoding < 0)
        return -1;
    return m_isCid ? encoding - 1 : encoding;
}

// Gives -1 unless the scroll bar's row really belongs to the glyph shown, as the bar can remain on
// another glyph's row.
int OTFGlyfDisplay::rowCode() const
{
    const int row = m_codeScroll->value();
    if (!m_mapping || row < 0 || unsigned(row) >= m_mappingCount || m_mapping[size_t(row)].glyph != glyphShown())
        return -1;
    return int(m_mapping[size_t(row)].code);
}

int OTFGlyfDisplay::rowVarsel() const
{
    const int row = m_codeScroll->value();
    if (!m_mapping || row < 0 || unsigned(row) >= m_mappingCount || m_mapping[size_t(row)].glyph != glyphShown())
        return -1;
    return int(m_mapping[size_t(row)].selector);
}

// Derives the pending edit from the typed code, the glyph in the spin box and the row the code has
// now. If 0x41 leads to glyph 5, showing glyph 5 offers to remove the mapping and glyph 9 to
// redirect it; if 0x41 has no row, glyph 9 offers to add one.
void OTFGlyfDisplay::computeEditTask()
{
    // With one-byte codes a mapping is undone by writing glyph 0 into its row; with wider codes
    // the row itself is removed.
    const bool byteTable = m_codeBytes <= 1;
    m_editRow = -1;
    m_editGid = m_gidSpinBox->value();
    m_editTask = NoTask;
    // A glyph id stored in one byte ends at 255, so larger ids get no task.
    if (!m_mapping || (m_gidBytes <= 1 && m_editGid > 255))
        return;
    if (!readCode(&m_editCode))
        return;
    const SfntCmapMapItem* items = m_mapping.get();
    // The row with exactly this code and glyph is preferred; another row with the code is taken
    // only if there is none.
    m_editRow = SfntCmapFindCodeGlyph(uint32_t(m_editCode), uint16_t(m_editGid), m_mappingCount, items);
    if (m_editRow < 0)
        m_editRow = SfntCmapFindCode(uint32_t(m_editCode), m_mappingCount, items);
    if (m_editRow < 0) {
        m_editTask = byteTable || m_editGid != 0 ? AddRow : NoTask;
        return;
    }
    const int r = items[size_t(m_editRow)].glyph;
    if (r != 0 && r == m_editGid) {
        if (byteTable) {
            // editMapping writes m_editGid into the row, so it must be 0 here to undo the mapping.
            m_editGid = 0;
            m_editTask = UnmapByteCode;
        } else {
            m_editTask = RemoveRow;
        }
    } else if (r != 0) {
        m_editTask = m_editGid != 0 ? MapToOther : (byteTable ? UnmapByteCode : RemoveRow);
    } else {
        m_editTask = m_editGid != 0 ? MapFromZero : NoTask;
    }
}

// Carries out the pending task on the font, then reloads the rows, since m_mapping still holds
// them as they were before the edit. Without a font or a cmap subtable it does nothing.
void OTFGlyfDisplay::editMapping()
{
    QZEBffFile* font = file();
    const int subtable = currentSubtable();
    if (!font || subtable < 0)
        return;
    // A file opened read-only keeps its mappings.
    if (!(font->access() & QZEBffNode::AccessWrite))
        return;
    const QByteArray list = QZEBffOTF::mainNodePathOf(font, int(fontIndex())) + "/" +
                            QStringLiteral("cmap/List#%1/GlyphMapping").arg(subtable).toLatin1();
    // The edit's announcement reaches this window, which reads its fields
    // again and recomputes the pending task: code and glyph are taken first.
    const int code = m_editCode;
    const int gid = m_editGid;
    switch (m_editTask) {
    case RemoveRow:
        font->remove(QZEBffSelection(list.constData(), unsigned(m_editRow), unsigned(m_editRow)), fullFixupLevel,
                     true);
        break;
    case MapToOther:
    case UnmapByteCode:
    case MapFromZero:
        // The three tasks differ only in the value written: the new glyph id, or 0 to undo a
        // mapping.
        QZEBff::setIntegerAt(font, QZEBff::elementChildPath(list.constData(), unsigned(m_editRow), "GID").constData(), gid);
        break;
    case AddRow: {
        const QZEBffSelection whole(list.constData());
        font->grow(whole, growFixupLevel, false);
        {
            // The new row is filled in as element 0. The font's signals are held back meanwhile,
            // so listeners do not see a row with its code but not yet its glyph; the fixup runs
            // after the blocker is gone.
            const QSignalBlocker quiet(font);
            QZEBff::setIntegerAt(font, (list + "#0/Code").constData(), code);
            QZEBff::setIntegerAt(font, (list + "#0/GID").constData(), gid);
        }
        font->fixup(whole, fullFixupLevel, true);
        break;
    }
    default:
        postMessage(tr("[ERROR] Unknown edit 'cmap' task number %1.").arg(m_editTask), true);
        return;
    }
    // Reloading shows the old glyph again and may replace or empty the code field, so the edited
    // code is written back before updateCode reads it.
    useCmapSubtable(m_code_combo->currentIndex());
    blockInputSignals(true);
    setCodeText(code);
    blockInputSignals(false);
    // Show what the edit made: the glyph the code leads to now (glyph 0 for
    // a removed mapping) with its code rows, not the glyph shown before.
    updateCode();
}

// Sorts a changed path by how much it invalidates: the whole font, the encoding list, the rows of
// one subtable, or just the glyph drawing. A null path counts as empty text, matches no pattern
// and is merely passed on.
void OTFGlyfDisplay::watchFormat(const char* path)
{
    // The patterns are anchored at the end, so a path ending in cmap/List#2/GlyphMapping#0/GID
    // fails this one and the next, and reaches the mapping pattern, which captures 2.
    static const QRegularExpression structural(QStringLiteral("^/TTC$|^/TTC/OTF([0-9]+)$|^/OTF$|cmap$"));
    static const QRegularExpression subtables(
        QStringLiteral("cmap/List$|cmap/List#[0-9]+/platformID$|cmap/List#[0-9]+/encodingID$"));
    static const QRegularExpression mapping(QStringLiteral("cmap/List#([0-9]+)/GlyphMapping"));
    const QString changed = QString::fromUtf8(path ? path : "");
    QRegularExpressionMatch match;
    if (structural.match(changed).hasMatch()) {
        qWarning("*** something serious changed : %s ***", path);
        setOTF(otf(), fontIndex());
    } else if (subtables.match(changed).hasMatch()) {
        qWarning("*** subtable list changed : %s ***", path);
        resetEncoding(file(), fontIndex(), m_code_combo->currentText());
    } else if ((match = mapping.match(changed)).hasMatch()) {
        // Changes in another subtable do not touch the loaded rows, so they are ignored here.
        if (m_mapping && match.captured(1).toInt() == currentSubtable())
            useCmapSubtable(m_code_combo->currentIndex());
    } else {
        m_CharScroll->watchFormat(path);
    }
    m_CodeWidget->watchFormat(path);
}

// Takes over the view options of the font grid. Ticking the boxes is enough, because their toggled
// connections pass each change on to the glyph area.
void OTFGlyfDisplay::copyViewOptions(OTFFontDisplay* viewer)
{
    if (!viewer)
        return;
    const QZEBffFontWidget* grid = viewer->fontWidget();
    const int f = grid->showFlags;
    m_image_checkbox->setChecked(f & imageBits);
    m_outline_checkbox->setChecked(f & outlineBits);
    m_points_checkbox->setChecked(f & pointsBits);
    m_fontbox_checkbox->setChecked(f & fontBoxBits);
    m_numbers_checkbox->setChecked(f & numbersBits);
    m_hhea_checkbox->setChecked(f & hheaAscenderBit);
    m_typo_checkbox->setChecked(f & typoBits);
    m_win_checkbox->setChecked(f & winBits);
    m_gridfit_checkbox->setChecked(f & gridFitBits);
    m_grayscale_checkbox->setChecked(f & grayScaleBits);
    m_hinting_checkbox->setChecked(f & hintingBits);
    // Encoding numbers are one below combo entries: -1 selects entry 0 and 2 selects entry 3. A
    // changed index loads the rows through useCmapSubtable.
    m_code_combo->setCurrentIndex(grid->encoding < 0 ? 0 : grid->encoding + 1);
}

void OTFGlyfDisplay::print()
{
    QZEBffPrintLayout layout;
    // Starts from the text widget's default flags, then forces filled outlines on and antialiasing
    // off for paper.
    const int flags = (m_CharScroll->textWidget()->defaults.showFlags | filledGlyphBit) & ~antialiasingBit;
    layout.printCharacter(this, file(), fontIndex(), unsigned(glyphShown()), currentEncoding(), rowCode(), rowVarsel(),
                          m_codeBytes, m_varselBytes, m_hexCodes, 0, flags, printZoomIndex);
}

// Loading and saving share one list of keys, so the two cannot drift apart; the constructor passes
// false to load. The box "image", for example, is kept under /display/glyph/image.
void OTFGlyfDisplay::syncSettings(bool save)
{
    const QString prefix = QStringLiteral("/display/glyph/");
    const std::pair<const char*, QCheckBox*> boxes[] = {
        {"image", m_image_checkbox},     {"outline", m_outline_checkbox}, {"points", m_points_checkbox},
        {"numbers", m_numbers_checkbox}, {"fontbox", m_fontbox_checkbox}, {"hhea", m_hhea_checkbox},
        {"typo", m_typo_checkbox},       {"win", m_win_checkbox},         {"hints", m_hinting_checkbox},
        {"gridfit", m_gridfit_checkbox}, {"grayscale", m_grayscale_checkbox}};
    for (const auto& [key, box] : boxes)
        syncCheckBox(prefix + QLatin1String(key), box, save);
    syncSpinBox(prefix + QStringLiteral("ppem"), m_ppem_spinbox, save);
    syncSpinBox(prefix + QStringLiteral("zoom"), m_zoom_spinbox, save);
    QZEBSettings::syncGeometry(prefix + QStringLiteral("geometry"), this, save);
}

// The base class handles the event first, so listeners to focusChanged run after its own focus
// handling.
void OTFGlyfDisplay::focusInEvent(QFocusEvent* event)
{
    OTFDisplay::focusInEvent(event);
    emit focusChanged(true);
}

void OTFGlyfDisplay::focusOutEvent(QFocusEvent* event)
{
    OTFDisplay::focusOutEvent(event);
    emit focusChanged(false);
}
