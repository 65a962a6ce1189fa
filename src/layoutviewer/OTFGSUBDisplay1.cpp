/*
 * Steps through the substitutions of a lookup and shows a glyph from each side in two cells. The
 * first scroll bar counts rows across all subtables as if they were one list, and
 * locateSubstitution turns such a row back into a subtable and an element. Both cells and their
 * titles are refreshed through setGID1Index and setGID2Index, which the bars' signals also call,
 * so the two re-enter each other and rely on comparing values to come to rest. For type 1 the bars
 * move together; for types 2 to 4 the second walks the glyphs of the current row.
 */
#include "layoutviewer/OTFGSUBDisplay1.h"

#include "datatree/QZEBff.h"
#include "datatree/QZEBffList.h"
#include "datatree/QZEBffValue.h"
#include "fontfile/QZEBffOTF.h"
#include "fontfile/QZEBffOTFMainNode.h"
#include "glyphview/QZEBffCharWidget.h"

#include <QGroupBox>
#include <QLabel>
#include <QScrollBar>

#include <algorithm>

namespace {

constexpr int kZoomIndex = 10;

} // namespace

OTFGSUBDisplay1::OTFGSUBDisplay1(QWidget* parent, Qt::WindowFlags flags)
    : OTFLookupDisplay(parent, flags)
{
    setupUi(this);
    m_scrollBar1->setMinimum(0);
    m_scrollBar2->setMinimum(0);
    for (QZEBffCharWidget* cell : {m_CharWidget1, m_CharWidget2}) {
        cell->setShowFontBox(true);
        cell->setZoomIndex(kZoomIndex);
    }
    connect(m_scrollBar1, &QScrollBar::valueChanged, this, &OTFGSUBDisplay1::setGID1Index);
    connect(m_scrollBar2, &QScrollBar::valueChanged, this, &OTFGSUBDisplay1::setGID2Index);
}

OTFGSUBDisplay1::~OTFGSUBDisplay1() = default;

bool OTFGSUBDisplay1::isLookupSupported() const
{
    return lookupType != 0 && tableKind == kGsub && lookupType >= 1 && lookupType <= 4;
}

const char* OTFGSUBDisplay1::inputFieldName() const
{
    // A ligature substitution is shown from its result: the ligature glyph stands in the first
    // cell and its components are stepped through in the second.
    return lookupType >= 1 && lookupType <= 3 ? "GID" : lookupType == 4 ? "LigGlyph" : "";
}

const char* OTFGSUBDisplay1::outputNodeName() const
{
    // Indexed by the lookup type, with an unused entry for 0. "SUB" names a single value, the
    // other three name lists, which is why outputGlyph treats type 1 apart.
    static const char* const names[] = {"", "SUB", "Sequence", "Alternate", "Component"};
    return lookupType >= 1 && lookupType <= 4 ? names[lookupType] : "";
}

const char* OTFGSUBDisplay1::outputFieldName() const
{
    return lookupType >= 2 && lookupType <= 4 ? "GID" : "";
}

void OTFGSUBDisplay1::setLookup(QZEBffNode* list)
{
    OTFLookupDisplay::setLookup(list);
    m_title_label->setText(lookupCaption());
    QZEBffNode* font = fontHandle.validate();
    for (QZEBffCharWidget* cell : {m_CharWidget1, m_CharWidget2})
        cell->setFontInfo(font ? font->fileNode() : nullptr, font ? uint(QZEBffOTF::fontIndexOf(font)) : 0);
    // The first range is set before row 0 is shown. The second has to be set here as well, because
    // setGID1Index leaves it alone for type 1.
    updateGID1Range();
    setGID1Index(0);
    updateGID2Range();
    setGID2Index(0);
    setVisible(qobject_cast<QZEBffList*>(subTableHandle.validate()) != nullptr);
}

int OTFGSUBDisplay1::substitutionCount()
{
    int rows = 0;
    for (unsigned i = 0;; ++i) {
        auto* subtables = qobject_cast<QZEBffList*>(subTableHandle.validate());
        if (!subtables || i >= subtables->count())
            break;
        auto* substitutions =
            subtables->selectElement(i) ? qobject_cast<QZEBffList*>(subtables->findNode("Substitution")) : nullptr;
        rows += substitutions ? int(substitutions->count()) : 0;
    }
    return rows;
}

void OTFGSUBDisplay1::updateGID1Range()
{
    // An empty lookup also ends up with the maximum 0; its row 0 is then not found and the glyph
    // is -1.
    m_scrollBar1->setMaximum(std::max(0, substitutionCount() - 1));
}

// Walks the subtables, with "before" counting the rows already passed. With 3 and 2 substitutions,
// row 4 skips the first subtable (before = 3) and selects element 1 of the second. On failure, a
// negative row included, it returns false and the glyph is -1.
bool OTFGSUBDisplay1::locateSubstitution(int row, int* glyph, QZEBffXNode* output)
{
    *glyph = -1;
    output->setNode(nullptr);
    int before = 0;
    for (unsigned i = 0; row >= 0; ++i) {
        auto* subtables = qobject_cast<QZEBffList*>(subTableHandle.validate());
        if (!subtables || i >= subtables->count())
            return false;
        auto* substitutions =
            subtables->selectElement(i) ? qobject_cast<QZEBffList*>(subtables->findNode("Substitution")) : nullptr;
        const int n = substitutions ? int(substitutions->count()) : 0;
        if (row >= before + n) {
            before += n;
            continue;
        }
        // The row lies inside this subtable here, so n is above 0 and substitutions can't be null.
        bool ok = false;
        const int gid = substitutions->selectElement(unsigned(row - before))
            ? QZEBff::integerAt(substitutions, inputFieldName(), &ok)
            : 0;
        if (!ok)
            return false;
        // The result node is looked up in the element selected just above, so the selection must
        // not move in between.
        output->setNode(substitutions->findNode(outputNodeName()));
        if (!output->validate())
            return false;
        *glyph = gid;
        return true;
    }
    return false;
}

int OTFGSUBDisplay1::inputGlyph(int row)
{
    int glyph = -1;
    QZEBffXNode output;
    locateSubstitution(row, &glyph, &output);
    return glyph;
}

int OTFGSUBDisplay1::outputGlyph(int row, int position)
{
    int glyph = -1;
    QZEBffXNode output;
    if (!locateSubstitution(row, &glyph, &output))
        return -1;
    // Type 1 has one result per row, so the position plays no part.
    if (lookupType == 1) {
        auto* value = qobject_cast<QZEBffValue*>(output.validate());
        return value && QZEBffValue::isNumber(value) ? int(value->integer()) : -1;
    }
    if (lookupType < 2 || lookupType > 4 || position < 0)
        return -1;
    auto* list = qobject_cast<QZEBffList*>(output.validate());
    bool ok = false;
    const int gid =
        list && list->selectElement(unsigned(position)) ? QZEBff::integerAt(list, outputFieldName(), &ok) : 0;
    return ok ? gid : -1;
}

void OTFGSUBDisplay1::updateGID2Range()
{
    if (lookupType == 1) {
        // For type 1 both bars count rows and need the same maximum; setGID2Index depends on it.
        m_scrollBar2->setMaximum(m_scrollBar1->maximum());
        m_scrollBar2->show();
        return;
    }
    int glyph = -1;
    QZEBffXNode output;
    if (lookupType >= 2 && lookupType <= 4 && locateSubstitution(m_scrollBar1->value(), &glyph, &output)) {
        auto* list = qobject_cast<QZEBffList*>(output.validate());
        const int n = list ? int(list->count()) : 0;
        m_scrollBar2->setMaximum(std::max(0, n - 1));
        // A result without glyphs hides the bar, and updateGID2Title reads that state to tell
        // "empty" from "one glyph", as the maximum is 0 in both cases.
        m_scrollBar2->setVisible(n > 0);
        return;
    }
    m_scrollBar2->setMaximum(0);
    m_scrollBar2->hide();
}

void OTFGSUBDisplay1::showGlyph(QZEBffCharWidget* cell, int glyph, int& shown)
{
    shown = glyph;
    cell->setCharInfo(uint(glyph));
}

void OTFGSUBDisplay1::setGID1Index(int row)
{
    // setValue emits valueChanged and so calls this slot again; the nested call finds the bar at
    // its row and goes on without another setValue.
    if (row != m_scrollBar1->value())
        m_scrollBar1->setValue(row);
    showGlyph(m_CharWidget1, inputGlyph(row), glyph1_);
    updateGID1Title();
    int position = row;
    if (lookupType != 1) {
        updateGID2Range();
        position = 0;
    }
    setGID2Index(position);
}

void OTFGSUBDisplay1::setGID2Index(int position)
{
    if (position != m_scrollBar2->value())
        m_scrollBar2->setValue(position);
    // Moving the second bar to 5 for type 1 sends row 5 to setGID1Index, which moves the first bar
    // and calls back here with 5; now the bars agree and the glyph is shown. This ends only
    // because both bars have the same range: a first bar that stopped short of the position would
    // never match it.
    if (lookupType == 1 && position != m_scrollBar1->value()) {
        setGID1Index(position);
        return;
    }
    showGlyph(m_CharWidget2, outputGlyph(m_scrollBar1->value(), position), glyph2_);
    updateGID2Title();
}

// The text, the glyph index, its name in quotes.
QString OTFGSUBDisplay1::titled(const QString& text, int glyph)
{
    QString name;
    QZEBffNode* font = fontHandle.validate();
    if (auto* main = qobject_cast<QZEBffOTFMainNode*>(font); main && glyph >= 0)
        main->glyphNameInfo(name, unsigned(glyph), false);
    // The number is filled in before the name is added, so a percent sign in a glyph name is not
    // taken for a placeholder. The opening quote comes with the text.
    return text.arg(glyph) + name + QLatin1Char('\'');
}

void OTFGSUBDisplay1::updateGID1Title()
{
    QString title;
    if (qobject_cast<QZEBffList*>(subTableHandle.validate())) {
        const QString text = lookupType == 1                      ? tr("replace: (%1) '")
                             : (lookupType == 2 || lookupType == 3) ? tr("input: (%1) '")
                             : lookupType == 4                      ? tr("ligature: (%1) '")
                                                                    : tr("source: (%1) '");
        title = titled(text, glyph1_);
    }
    if (m_charGroup1->title() != title)
        m_charGroup1->setTitle(title);
}

void OTFGSUBDisplay1::updateGID2Title()
{
    QString title;
    if (qobject_cast<QZEBffList*>(subTableHandle.validate())) {
        // isHidden reports the bar's own state. isVisible would also be false while this view
        // itself is not shown, and setLookup makes it visible only after the titles are built.
        const bool shown = !m_scrollBar2->isHidden();
        const int k = m_scrollBar2->value();
        switch (lookupType) {
        case 1: title = titled(tr("with: (%1) '"), glyph2_); break;
        // arg(k) fills the lowest placeholder and leaves %2 for titled: position 1 and glyph 57
        // give "output 1: (57) '" followed by the name.
        case 2: title = shown ? titled(tr("output %1: (%2) '").arg(k), glyph2_) : tr("output is empty"); break;
        case 3: title = shown ? titled(tr("variant %1: (%2) '").arg(k), glyph2_) : tr("no variant available"); break;
        case 4:
            title = shown ? titled(tr("component %1: (%2) '").arg(k), glyph2_) : tr("no component available");
            break;
        default: title = titled(tr("target: (%1) '"), glyph2_);
        }
    }
    if (m_charGroup2->title() != title)
        m_charGroup2->setTitle(title);
}
