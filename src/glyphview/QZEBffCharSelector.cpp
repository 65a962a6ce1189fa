/*
 * Keeps the widgets of a glyph picker in step. A change of file refills the font index combo, and
 * a change of font index reloads the glyph cell, the slider's range and the code list; both end in
 * setGid, as do the slider and the two edits. setGid limits the id, writes it to the widgets with
 * their signals blocked and emits selChanged when the cell's glyph changed. The code list belongs
 * to this object and is replaced on each font update.
 */
#include "glyphview/QZEBffCharSelector.h"

#include "datatree/QZEBffFile.h"
#include "datatree/QZEBffValidator.h"
#include "glyphview/QZEBffCharWidget.h"
#include "glyphmodel/QZEBffFont.h"
#include "glyphview/displayHelpers.h"
#include "sfnt/sfnt_cmap.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>

#include <algorithm>

QZEBffCharSelector::QZEBffCharSelector(QObject* parent, QComboBox* files, QComboBox* fonts, QAbstractButton* open,
                                       QZEBffCharWidget* preview, QAbstractSlider* slider, QLineEdit* gid,
                                       QLineEdit* code)
    : QObject(parent)
    , fileCombo(files)
    , fontIndexCombo(fonts)
    , openButton(open)
    , charWidget(preview)
    , gidSlider(slider)
    , gidEdit(gid)
    , codeEdit(code)
    , gidValidator(new QZEBffValidator(this, QZEBffValidator::UShort, QZEBffValidator::Decimal, 4))
    , codeValidator(new QZEBffValidator(this, QZEBffValidator::ULong, QZEBffValidator::Hexadecimal, 4))
{
    if (charWidget)
        charWidget->setZoomIndex(10);
    // The signal is looked up by name in the application's meta-object; an application without it
    // is left unconnected, where a blind connect would fail with a warning.
    if (QCoreApplication::instance()
        && QCoreApplication::instance()->metaObject()->indexOfSignal("fileNodesChanged()") >= 0)
        connect(QCoreApplication::instance(), SIGNAL(fileNodesChanged()), this, SLOT(updateFontWidgets()));
    if (fileCombo)
        connect(fileCombo, &QComboBox::currentIndexChanged, this, &QZEBffCharSelector::updateFontIndexCombo);
    if (fontIndexCombo)
        connect(fontIndexCombo, &QComboBox::currentIndexChanged, this, &QZEBffCharSelector::updateCharWidgets);
    if (gidSlider)
        connect(gidSlider, &QAbstractSlider::valueChanged, this, &QZEBffCharSelector::setGid);
    if (codeEdit) {
        codeEdit->setValidator(codeValidator);
        connect(codeEdit, &QLineEdit::editingFinished, this, &QZEBffCharSelector::setGidFromCodeEdit);
    }
    if (gidEdit) {
        gidEdit->setValidator(gidValidator);
        connect(gidEdit, &QLineEdit::editingFinished, this, &QZEBffCharSelector::setGidFromGidEdit);
    }
    connectOpenFileButton(openButton);
    // Comes last, when validators and connections exist: this first fill already reaches
    // loadCodeList, which sets up codeValidator even without a code edit.
    updateFontWidgets();
}

QZEBffCharSelector::~QZEBffCharSelector() { clearCodeList(); }

QZEBffFile* QZEBffCharSelector::currentFile() const { return fileOfCombo(fileCombo, -1); }

QZEBffFont* QZEBffCharSelector::currentFont() const
{
    QZEBffFile* file = currentFile();
    return file && file->fileKind() >= 4 && file->fileKind() <= 10 ? dynamic_cast<QZEBffFont*>(file) : nullptr;
}

unsigned QZEBffCharSelector::currentFontIndex() const
{
    return fontIndexCombo && fontIndexCombo->currentIndex() >= 0 ? unsigned(fontIndexCombo->currentIndex()) : 0;
}

int QZEBffCharSelector::glyphCount() const
{
    QZEBffFont* font = currentFont();
    return font ? font->glyphCount(currentFontIndex()) : 0;
}

void QZEBffCharSelector::setGid(int gid)
{
    // The slider carries the valid range: with 0 to 99, an id of 250 becomes 99. Without a slider
    // the id is -1.
    if (gidSlider)
        gid = std::clamp(gid, gidSlider->minimum(), gidSlider->maximum());
    else
        gid = -1;
    bool changed = false;
    if (charWidget && unsigned(gid) != charWidget->charIndex) {
        // Listeners of the cell hear no gidChanged from here; selChanged below takes its place.
        const QSignalBlocker quiet(charWidget);
        charWidget->setCharInfo(unsigned(gid));
        changed = true;
    }
    if (gidSlider && gidSlider->value() != gid) {
        // Unblocked, valueChanged would call setGid again from inside this call.
        const QSignalBlocker quiet(gidSlider);
        gidSlider->setValue(gid);
    }
    if (gidEdit) {
        const QString text = gidValidator->integerToText(gid);
        if (gidEdit->text() != text) {
            const QSignalBlocker quiet(gidEdit);
            gidEdit->setText(text);
        }
    }
    if (codeEdit) {
        QString text;
        if (codes) {
            // A glyph may have several codes, so the one already in the edit is tried first: if
            // 0x20 and 0xA0 both map to glyph 3, a typed A0 stays. The range test matters because
            // the cast to uint16_t would turn -1 into 65535.
            const int code = codeValidator->textToInteger(codeEdit->text());
            int32_t at = gid >= 0 && gid <= 0xFFFF
                             ? SfntCmapFindCodeGlyph(uint32_t(code), uint16_t(gid), codeCount, codes)
                             : -1;
            if (at < 0 && gid >= 0 && gid <= 0xFFFF)
                at = SfntCmapFindGlyph(uint16_t(gid), codeCount, codes, 0);
            // An unmapped code leads to glyph 0, so there the typed code is kept; another glyph
            // without a code empties the edit.
            if (at >= 0)
                text = codeValidator->integerToText(int(codes[at].code));
            else if (gid == 0)
                text = codeValidator->integerToText(code);
        }
        if (codeEdit->text() != text) {
            const QSignalBlocker quiet(codeEdit);
            codeEdit->setText(text);
        }
    }
    if (changed)
        emit selChanged();
}

void QZEBffCharSelector::setGidFromCodeEdit()
{
    if (!codeEdit || !codes || codeCount == 0)
        return;
    const int code = codeValidator->textToInteger(codeEdit->text());
    const int32_t at = SfntCmapFindCode(uint32_t(code), codeCount, codes);
    setGid(at >= 0 ? int(uint16_t(codes[at].glyph)) : 0);
}

void QZEBffCharSelector::setGidFromGidEdit()
{
    if (gidEdit)
        setGid(gidValidator->textToInteger(gidEdit->text()));
}

void QZEBffCharSelector::updateFontWidgets()
{
    // The second call is explicit: if the file combo keeps its index, no currentIndexChanged
    // arrives to refresh the fonts.
    updateFileCombo(fileCombo);
    updateFontIndexCombo();
}

void QZEBffCharSelector::updateFontIndexCombo()
{
    fillFontIndexCombo(fontIndexCombo, nullptr, currentFile(), 0);
    updateCharWidgets();
}

void QZEBffCharSelector::updateCharWidgets()
{
    // Text and glyph are read first, because resetting the slider can run setGid, which rewrites
    // both.
    const QString code = codeEdit ? codeEdit->text() : QString();
    const int previous = charWidget ? int(charWidget->charIndex) : -1;
    resetIndexSlider(gidSlider, glyphCount());
    if (charWidget)
        charWidget->setFontInfo(currentFile(), currentFontIndex());
    updateCodeGidList();
    // A character outranks a glyph id across fonts: if code 41 was glyph 36 in the old font and is
    // 34 in the new one, the code stays and the id moves. Without a code text or a code list the
    // old id carries over, limited to the new range.
    if (!code.isEmpty() && codeEdit) {
        {
            const QSignalBlocker quiet(codeEdit);
            codeEdit->setText(code);
        }
        setGidFromCodeEdit();
        if (codes && codeCount > 0)
            return;
    }
    setGid(previous);
}

void QZEBffCharSelector::updateCodeGidList() { loadCodeList(currentFont(), currentFontIndex()); }

void QZEBffCharSelector::clearCodeList()
{
    delete[] codes;
    codes = nullptr;
    codeCount = 0;
}

void QZEBffCharSelector::loadCodeList(QZEBffFont* font, unsigned fontIndex)
{
    // Freed before encodingCodes overwrites the pointer, or the old array would leak. The new
    // array must come from new[], since clearCodeList uses delete[].
    clearCodeList();
    int codeBytes = 4, selectorBytes = 0, kind = 2;
    bool hex = true;
    if (font) {
        int count = 0;
        font->encodingCodes(fontIndex, font->defaultEncoding(fontIndex), &count, &codes, &codeBytes, &selectorBytes,
                            &kind, &hex);
        codeCount = codes && count > 0 ? unsigned(count) : 0;
    }
    // Without a font the defaults above stay: four bytes, hexadecimal.
    codeValidator->setType(codeBytes == 4 ? QZEBffValidator::ULong : QZEBffValidator::UShort);
    codeValidator->setMode(hex ? QZEBffValidator::Hexadecimal : QZEBffValidator::Decimal);
    if (codeEdit)
        codeEdit->setEnabled(codes && codeCount > 0);
}
