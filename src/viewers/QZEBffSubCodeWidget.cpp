/*
 * Shows and edits the codes of one 'cmap' subtable that map to the current glyph. The constructor
 * records the path of the subtable's mapping list, and codeList looks that path up in the file
 * anew at each use. updateCodes fills the boxes from the mappings, addCode and removeCode turn the
 * text in the boxes back into changes of the file, and watchFormat refreshes the boxes or the
 * label when the file changes. The selector box takes part only if a selector validator exists.
 */
#include "viewers/QZEBffSubCodeWidget.h"

#include "datatree/QZEBffList.h"
#include "datatree/QZEBffSelection.h"
#include "datatree/QZEBffValidator.h"
#include "datatree/QZEBffValue.h"
#include "fontfile/QZEBffOTF.h"
#include "sfnt/sfnt_cmap.h"
#include "tables/QZEBffCmapCodeList.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

namespace {

// Fix-up levels of the code list: 1 only makes room, 5 sorts, drops
// duplicates and mappings to glyph 0, and normalises for the format.
constexpr int growFixupLevel = 1;
constexpr int fullFixupLevel = 5;
constexpr int codeComboWidth = 110;
constexpr int removeButtonWidth = 60;

// Null when there is no element or it lacks the field. The constructor relies on this to tell
// subtables with variation selectors from those without.
QZEBffValidator* validatorFor(QObject* parent, QZEBffNode* element, const char* field)
{
    auto* value = element ? element->valueChild(field) : nullptr;
    if (!value)
        return nullptr;
    return new QZEBffValidator(parent, value->valueType(),
                               value->isHex() ? QZEBffValidator::Hexadecimal : QZEBffValidator::Decimal, 4);
}

// setEditable has to come before setValidator, which does nothing on a box without a line edit.
// NoInsert keeps typed text from becoming an item, so the list holds only codes read from the
// subtable.
void makeEditable(QComboBox* combo, QZEBffValidator* validator)
{
    combo->setFixedWidth(codeComboWidth);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setEditable(true);
    combo->setValidator(validator);
}

// The row mapping this code (and selector, in a subtable that has them) to
// this glyph, -1 when there is none.
int32_t findGlyphMapping(bool selectors, int code, int selector, uint16_t glyph, unsigned count,
                         const SfntCmapMapItem* items)
{
    return selectors ? SfntCmapFindCodeSelectorGlyph(uint32_t(code), uint32_t(selector), glyph, count, items)
                     : SfntCmapFindCodeGlyph(uint32_t(code), glyph, count, items);
}

} // namespace

QZEBffSubCodeWidget::QZEBffSubCodeWidget(QZEBffList* list, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    if (list) {
        m_subtable = list->current();
        m_file = qobject_cast<QZEBffOTF*>(list->fileNode());
        // The path of the list itself, whichever element it holds loaded.
        QByteArray base = list->nodePath();
        // Cuts an element index off the last path component only: cmap/List#2 becomes cmap/List,
        // while a '#' before the last slash stays. With subtable 2 the mapping path then ends in
        // cmap/List#2/GlyphMapping.
        const int hash = base.lastIndexOf('#');
        if (hash > base.lastIndexOf('/'))
            base.truncate(hash);
        if (m_subtable >= 0)
            m_mappingPath = base + "#" + QByteArray::number(m_subtable) + "/GlyphMapping";
    }
    m_label = new QLabel(this);
    m_codeCombo = new QComboBox(this);
    m_selectorCombo = new QComboBox(this);
    m_removeButton = new QPushButton(tr("del"), this);
    auto* layout = new QHBoxLayout;
    layout->setContentsMargins(3, 3, 3, 3);
    layout->setSpacing(3);
    layout->addWidget(m_label);
    layout->addWidget(m_codeCombo);
    layout->addWidget(m_selectorCombo);
    layout->addWidget(m_removeButton);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    updateLabel();

    QZEBffCmapCodeList* codes = codeList();
    // The validators are modelled on the fields of the first mapping. Without one they stay null,
    // the boxes stay empty, and addCode and removeCode return at once.
    if (codes && codes->selectElement(0)) {
        m_codeValidator = validatorFor(this, codes, "Code");
        m_selectorValidator = validatorFor(this, codes, "varSelector");
        m_glyphValidator = validatorFor(this, codes, "GID");
    }
    if (m_codeValidator) {
        makeEditable(m_codeCombo, m_codeValidator);
        // lineEdit() is null until makeEditable has run, so the order matters.
        connect(m_codeCombo->lineEdit(), &QLineEdit::editingFinished, this, &QZEBffSubCodeWidget::addCode);
        connect(m_codeCombo, &QComboBox::currentIndexChanged, this,
                &QZEBffSubCodeWidget::setCurrentCodeVarselComboIndex);
    }
    if (m_codeValidator && m_selectorValidator) {
        makeEditable(m_selectorCombo, m_selectorValidator);
        connect(m_selectorCombo->lineEdit(), &QLineEdit::editingFinished, this, &QZEBffSubCodeWidget::addCode);
        connect(m_selectorCombo, &QComboBox::currentIndexChanged, this,
                &QZEBffSubCodeWidget::setCurrentCodeVarselComboIndex);
    } else {
        m_selectorCombo->hide();
    }
    m_removeButton->setFixedWidth(removeButtonWidth);
    connect(m_removeButton, &QPushButton::pressed, this, &QZEBffSubCodeWidget::removeCode);
    setLayout(layout);
}

QZEBffSubCodeWidget::~QZEBffSubCodeWidget() = default;

QZEBffCmapCodeList* QZEBffSubCodeWidget::codeList() const
{
    if (!m_file || m_mappingPath.isEmpty())
        return nullptr;
    return qobject_cast<QZEBffCmapCodeList*>(m_file->findNode(m_mappingPath.constData()));
}

bool QZEBffSubCodeWidget::writable() const
{
    return  m_file && (m_file->access() & QZEBffNode::AccessWrite);
}

int QZEBffSubCodeWidget::rowCount() const
{
    return hasSelectors() ? std::min(m_codeCombo->count(), m_selectorCombo->count()) : m_codeCombo->count();
}

void QZEBffSubCodeWidget::setGlyphIndex(int glyph)
{
    if (glyph == m_glyph)
        return;
    m_glyph = glyph;
    updateCodes();
}

void QZEBffSubCodeWidget::updateLabel()
{
    QString text = QStringLiteral("unknown");
    if (QZEBffCmapCodeList* codes = codeList())
        text = nodeInformation(codes->parentNode());
    m_label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_label->setText(QStringLiteral("(%1) ").arg(m_subtable) + text);
}

// Signals stay blocked during the refill, as clear and addItem change the current index and would
// make one box set the row of the other while both are half-filled.
void QZEBffSubCodeWidget::updateCodes()
{
    const QSignalBlocker quietCodes(m_codeCombo);
    const QSignalBlocker quietSelectors(m_selectorCombo);
    m_codeCombo->clear();
    m_selectorCombo->clear();
    if (!m_codeValidator || m_glyph == -1)
        return;
    if (m_glyphValidator && !m_glyphValidator->inRange(m_glyph)) {
        m_codeCombo->setEnabled(false);
        m_selectorCombo->setEnabled(false);
        return;
    }
    QZEBffCmapCodeList* codes = codeList();
    unsigned count = 0;
    const SfntCmapMapItem* items = codes ? codes->mappings(&count) : nullptr;
    if (items && count) {
        const auto glyph = uint16_t(m_glyph);
        // Each search resumes one past the last hit. With 5 mappings and hits at 1 and 4, the
        // searches start at 0 and 2; after the second hit, 4 + 1 >= 5 ends the loop before a
        // search could start past the end.
        for (int32_t hit = SfntCmapFindGlyph(glyph, count, items, 0); hit >= 0;
             hit = SfntCmapFindGlyph(glyph, count, items, hit + 1)) {
            m_codeCombo->addItem(m_codeValidator->integerToText(int(items[hit].code)));
            if (hasSelectors())
                m_selectorCombo->addItem(m_selectorValidator->integerToText(int(items[hit].selector)));
            if (uint32_t(hit) + 1 >= count)
                break;
        }
        if (rowCount() > 0) {
            m_codeCombo->setCurrentIndex(0);
            if (hasSelectors())
                m_selectorCombo->setCurrentIndex(0);
        }
    }
    m_codeCombo->setEnabled(true);
    if (hasSelectors())
        m_selectorCombo->setEnabled(true);
}

// Keeps code and selector on the same row. The index signals of both boxes lead here: picking row
// 3 in one sets 3 in the other, whose signal calls back, finds both at 3 and stops.
void QZEBffSubCodeWidget::setCurrentCodeVarselComboIndex(int row)
{
    if (m_codeCombo->currentIndex() != row)
        m_codeCombo->setCurrentIndex(row);
    if (hasSelectors() && m_selectorCombo->currentIndex() != row)
        m_selectorCombo->setCurrentIndex(row);
}

// Reads the text in the boxes, not the selected item, so a code just typed and not yet mapped
// counts too. Use the values only when it returns true; the selector is 0 in a subtable without
// selectors.
bool QZEBffSubCodeWidget::readCodeVarsel(int* code, int* selector) const
{
    if (!m_codeValidator)
        return false;
    bool ok = false;
    *code = m_codeValidator->textToInteger(m_codeCombo->currentText(), &ok);
    *selector = 0;
    if (ok && hasSelectors())
        *selector = m_selectorValidator->textToInteger(m_selectorCombo->currentText(), &ok);
    return ok;
}

// Compares text, which the same validator formatted for the items. With selectors both must match,
// as one code may be listed with several of them.
int QZEBffSubCodeWidget::findCodeVarselIndex(int code, int selector) const
{
    if (!m_codeValidator)
        return -1;
    const QString codeText = m_codeValidator->integerToText(code);
    if (codeText.isEmpty())
        return -1;
    if (!hasSelectors())
        return m_codeCombo->findText(codeText, Qt::MatchExactly | Qt::MatchCaseSensitive);
    const QString selectorText = m_selectorValidator->integerToText(selector);
    for (int row = 0; row < rowCount(); ++row)
        if (m_codeCombo->itemText(row) == codeText && m_selectorCombo->itemText(row) == selectorText)
            return row;
    return -1;
}

// editingFinished also fires when a box merely loses focus, so this may run on an unchanged code;
// the test for an existing mapping then ends it. A code mapped to another glyph is redirected to
// this one, and an unmapped code gets a new mapping.
void QZEBffSubCodeWidget::addCode()
{
    int code = 0, selector = 0;
    if (!m_codeValidator || m_glyph == -1 || !readCodeVarsel(&code, &selector))
        return;
    // A file opened read-only keeps its mappings, whichever way they would change.
    if (!writable())
        return;
    QZEBffCmapCodeList* codes = codeList();
    unsigned count = 0;
    const SfntCmapMapItem* items = codes ? codes->mappings(&count) : nullptr;
    if (!items || !count)
        return;
    if (findGlyphMapping(hasSelectors(), code, selector, uint16_t(m_glyph), count, items) >= 0)
        return;
    const int32_t other = hasSelectors() ? SfntCmapFindCodeSelector(uint32_t(code), uint32_t(selector), count, items)
                                         : SfntCmapFindCode(uint32_t(code), count, items);
    QPointer<QZEBffSubCodeWidget> self(this);
    if (other < 0) {
        const QZEBffSelection whole(m_mappingPath.constData());
        if (!codes->canGrow(whole))
            return;
        QZEBffOTF* file = m_file;
        // Growing makes room, and the new mapping is written into element 0. The full fix-up waits
        // until the fields are in place, because it sorts the list and drops duplicates and
        // mappings to glyph 0.
        file->grow(whole, growFixupLevel, false);
        {
            // Watchers must not see a mapping with only some of its fields set. The blocker ends
            // with this block, before the fix-up.
            const QSignalBlocker quiet(file);
            setIntegerAt(file, (m_mappingPath + "#0/Code").constData(), code);
            if (hasSelectors())
                setIntegerAt(file, (m_mappingPath + "#0/varSelector").constData(), selector);
            setIntegerAt(file, (m_mappingPath + "#0/GID").constData(), m_glyph);
        }
        file->fixup(whole, fullFixupLevel, true);
        return;
    }
    // The code exists, so only its glyph changes and no room is needed. Watchers may react before
    // the call returns and take this row with them, hence the check of self.
    setIntegerAt(m_file, elementChildPath(m_mappingPath.constData(), unsigned(other), "GID").constData(), m_glyph);
    if (!self)
        return;
    // A refill selects the first code. If 97 was typed and the glyph now has 65 and 97, this puts
    // 97 back in view.
    const int row = findCodeVarselIndex(code, selector);
    if (row != -1)
        setCurrentCodeVarselComboIndex(row);
}

void QZEBffSubCodeWidget::removeCode()
{
    int code = 0, selector = 0;
    if (!m_codeValidator || m_glyph == -1 || !readCodeVarsel(&code, &selector))
        return;
    if (!writable())
        return;
    QZEBffCmapCodeList* codes = codeList();
    unsigned count = 0;
    const SfntCmapMapItem* items = codes ? codes->mappings(&count) : nullptr;
    if (!items || !count)
        return;
    // The lookup includes the glyph, so a typed code that belongs to another glyph is left alone.
    const int32_t row = findGlyphMapping(hasSelectors(), code, selector, uint16_t(m_glyph), count, items);
    if (row < 0)
        return;
    m_file->remove(QZEBffSelection(m_mappingPath.constData(), unsigned(row), unsigned(row)), fullFixupLevel, true);
}

void QZEBffSubCodeWidget::watchFormat(const char* path)
{
    static const QRegularExpression mapping(QStringLiteral("cmap/List#([0-9]+)/GlyphMapping"));
    static const QRegularExpression subtable(QStringLiteral("cmap/List#([0-9]+)"));
    const QString changed = QString::fromUtf8(path ? path : "");
    // Mapping paths are tested first because they match the subtable pattern too. For
    // cmap/List#12/GlyphMapping#5/GID the captured index is 12, so only the row of subtable 12
    // refills; other paths inside a subtable refresh its label.
    QRegularExpressionMatch match = mapping.match(changed);
    if (match.hasMatch()) {
        if (match.captured(1).toInt() == m_subtable)
            updateCodes();
        return;
    }
    match = subtable.match(changed);
    if (match.hasMatch() && match.captured(1).toInt() == m_subtable)
        updateLabel();
}
