/*
 * Shows the adjustments of a 'GPOS' lookup of type 1 or 2 one at a time, in line edits and a
 * preview. setLookup flattens the subtables into adjustments, a list of (subtable, row) pairs that
 * the scroll bar value indexes. Each selection then runs one chain: selectAdjustment binds the
 * handles, readAdjustmentValues copies the row into members, updateValueWidgets binds the edits,
 * and the subtitle and preview follow. The order matters, because the later steps read the
 * valueListHandle, valueIndex, posFormat and glyph members that the earlier ones set.
 */
#include "layoutviewer/OTFAdjustmentDisplay.h"

#include "app/QZEBSettings.h"
#include "app/postMessage.h"
#include "datatree/QZEBff.h"
#include "datatree/QZEBffList.h"
#include "datatree/QZEBffValueMediator.h"
#include "fontfile/QZEBffOTF.h"
#include "fontfile/QZEBffOTFMainNode.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>

namespace {

const char* const kPpemKey = "/display/layout/adjustment/ppem";

} // namespace

OTFAdjustmentDisplay::OTFAdjustmentDisplay(QWidget* parent, Qt::WindowFlags flags)
    : OTFLookupDisplay(parent, flags)
{
}

void OTFAdjustmentDisplay::connectForm(const OTFAdjustmentFields& fields)
{
    form = fields;
    // The saved size is restored before any signal is connected, so setPixelPerEm does not run for
    // it and the preview size is set by hand.
    syncSettings(false);
    setPreviewPixelSize(form.m_ppem_spinbox->value());
    connect(form.m_scrollBar, &QScrollBar::valueChanged, this, &OTFAdjustmentDisplay::setAdjustment);
    connect(form.m_ppem_spinbox, &QSpinBox::valueChanged, this, &OTFAdjustmentDisplay::setPixelPerEm);
    // toggled fires for both states, so this one connection also reports the switch back to
    // horizontal.
    connect(form.m_ver_radio, &QRadioButton::toggled, this, &OTFAdjustmentDisplay::setVerticalWriting);
    connect(form.m_glyph1_combo, qOverload<int>(&QComboBox::activated), this, &OTFAdjustmentDisplay::selectClass1Glyph);
    // highlighted fires while the user moves through the open list, so the preview follows before
    // a glyph is chosen.
    connect(form.m_glyph1_combo, qOverload<int>(&QComboBox::highlighted), this, &OTFAdjustmentDisplay::selectClass1Glyph);
    connect(form.m_glyph2_combo, qOverload<int>(&QComboBox::activated), this, &OTFAdjustmentDisplay::selectClass2Glyph);
    connect(form.m_glyph2_combo, qOverload<int>(&QComboBox::highlighted), this, &OTFAdjustmentDisplay::selectClass2Glyph);
}

OTFAdjustmentDisplay::~OTFAdjustmentDisplay() = default;

// Does nothing here. setLookup calls it before the first row is bound, and the font may be null.
void OTFAdjustmentDisplay::bindPreviewFont(QZEBffNode*) {}

void OTFAdjustmentDisplay::setPreviewPixelSize(int) {}

void OTFAdjustmentDisplay::syncSettings(bool save)
{
    // On loading, the spin box's own value is the default, so it stays unchanged when nothing was
    // saved.
    if (save)
        QZEBSettings::setValue(QLatin1String(kPpemKey), form.m_ppem_spinbox->value());
    else
        form.m_ppem_spinbox->setValue(QZEBSettings::value(QLatin1String(kPpemKey), form.m_ppem_spinbox->value()).toInt());
    OTFLookupDisplay::syncSettings(save);
}

bool OTFAdjustmentDisplay::isLookupSupported() const
{
    return tableKind == kGpos && (lookupType == 1 || lookupType == 2);
}

void OTFAdjustmentDisplay::setLookup(QZEBffNode* list)
{
    OTFLookupDisplay::setLookup(list);
    form.m_title_label->setText(lookupCaption());
    QZEBffNode* font = fontHandle.validate();
    bindPreviewFont(font);
    // A lookup without subtables shows no row of the lookup shown before:
    // no field of that one stays bound to the line edits.
    valueListHandle.setNode(nullptr);
    valueIndex = -1;
    // Building the list binds one subtable after another and ends on the last one visited;
    // selectAdjustment(0) then binds the subtable of the first entry.
    buildAdjustmentList();
    setupAdjustmentScrollBar();
    selectAdjustment(0);
    readAdjustmentValues();
    // Judges the values just read. setAdjustment does not call it, so scrolling within a lookup
    // keeps the direction the user picked.
    setupWritingDirection();
    updateValueWidgets();
    updateSubtitle();
    updatePreview();
    setVisible(subTableHandle.validate() != nullptr);
}

// Rereads the row and redraws, but leaves the mediators alone, so the line edits stay bound to the
// fields they show.
void OTFAdjustmentDisplay::watchFormat()
{
    readAdjustmentValues();
    updatePreview();
}

void OTFAdjustmentDisplay::setAdjustment(int n)
{
    // When code passes a new n within the bar's range, setValue emits valueChanged and this method
    // runs once more inside; there the values are equal, so it goes no deeper.
    if (form.m_scrollBar->value() != n)
        form.m_scrollBar->setValue(n);
    selectAdjustment(unsigned(n));
    readAdjustmentValues();
    updateValueWidgets();
    updateSubtitle();
    updatePreview();
}

void OTFAdjustmentDisplay::setPixelPerEm(int ppem)
{
    if (form.m_ppem_spinbox->value() != ppem)
        form.m_ppem_spinbox->setValue(ppem);
    setPreviewPixelSize(ppem);
    updatePreview();
}

void OTFAdjustmentDisplay::setVerticalWriting(bool on)
{
    if (form.m_ver_radio->isChecked() != on)
        form.m_ver_radio->setChecked(on);
    updatePreview();
}

void OTFAdjustmentDisplay::selectClass1Glyph(int i)
{
    // The combo row serves as an index into class1Glyphs; a row outside it, such as -1 for no row,
    // gives glyph -1.
    const int g = i >= 0 && size_t(i) < class1Glyphs.size() ? int(class1Glyphs[size_t(i)]) : -1;
    // Picking an entry can send highlighted and then activated for the same row; the second one
    // causes no redraw.
    if (g != glyph1) {
        glyph1 = g;
        updatePreview();
    }
}

void OTFAdjustmentDisplay::selectClass2Glyph(int i)
{
    const int g = i >= 0 && size_t(i) < class2Glyphs.size() ? int(class2Glyphs[size_t(i)]) : -1;
    if (g != glyph2) {
        glyph2 = g;
        updatePreview();
    }
}

void OTFAdjustmentDisplay::buildAdjustmentList()
{
    adjustments.clear();
    adjustmentsLeftOut = 0;
    // Every subtable visited and every entry listed takes from one
    // allowance: each costs bytes of the table unless offsets repeat parts.
    const size_t allowance = LayoutViewEntryAllowance(shownTableLength());
    size_t visited = 0;
    for (unsigned i = 0;; ++i) {
        // Validated again in each round instead of being held across bindSubTable, so a list that
        // is gone ends the loop.
        auto* subtables = qobject_cast<QZEBffList*>(subTableHandle.validate());
        if (!subtables || i >= subtables->count())
            break;
        // With an allowance of 10, a first subtable of 6 rows is listed whole (visited 1, room 9).
        // A second of 5 rows has room 10 - 2 - 6 = 2, so 2 are listed and 3 left out. For a third,
        // 3 + 8 exceeds 10: it and the subtables after it are counted as one each, since their
        // rows are never looked at.
        if (++visited + adjustments.size() > allowance) {
            adjustmentsLeftOut += subtables->count() - i;
            break;
        }
        bindSubTable(i);
        auto* values = qobject_cast<QZEBffList*>(valueListHandle.validate());
        const unsigned count = values ? values->count() : 0;
        // The test above ensures that visited plus the entries listed is at most allowance, so
        // this unsigned subtraction cannot wrap.
        const size_t room = allowance - visited - adjustments.size();
        for (unsigned j = 0; j < count && j < room; ++j)
            adjustments.emplace_back(int(i), int(j));
        if (count > room)
            adjustmentsLeftOut += count - room;
    }
}

void OTFAdjustmentDisplay::setupAdjustmentScrollBar()
{
    // Without the blocker a changed value would run setAdjustment in the middle of setLookup,
    // which selects the first entry itself. Five entries give a maximum of 4.
    const QSignalBlocker block(form.m_scrollBar);
    form.m_scrollBar->setMaximum(adjustments.empty() ? 0 : int(adjustments.size()) - 1);
    form.m_scrollBar->setValue(0);
}

void OTFAdjustmentDisplay::bindSubTable(unsigned i)
{
    // All four handles are moved off the earlier subtable first, because the formats below bind
    // only some of them.
    for (QZEBffXNode* h : {&valueListHandle, &coverageHandle, &classDef1Handle, &classDef2Handle})
        h->moveToChild(-1, nullptr);
    valueFormat1 = valueFormat2 = 0;
    auto* subtables = qobject_cast<QZEBffList*>(subTableHandle.validate());
    if (!subtables)
        return;
    posFormat = subtables->selectElement(i) ? QZEBff::integerAt(subtables, "PosFormat") : 0;
    // Selects row i before each read, so the result does not depend on the row selected in
    // between. A failed selection reads as 0, a format without fields.
    const auto read = [&](const char* path) {
        return subtables->selectElement(i) ? QZEBff::integerAt(subtables, path) : 0;
    };
    if (lookupType == 1 && (posFormat == 1 || posFormat == 2)) {
        valueListHandle = subTableHandle.child(int(i), "Positioning/GIDValues");
        valueFormat1 = read("Positioning/ValueFormat");
    } else if (lookupType == 2 && (posFormat == 1 || posFormat == 2)) {
        if (posFormat == 1) {
            valueListHandle = subTableHandle.child(int(i), "Positioning/GIDPairValues");
        } else {
            // These rows name classes instead of glyphs, so readClassGlyphs also needs the
            // coverage and both class definitions to find the glyphs.
            valueListHandle = subTableHandle.child(int(i), "Positioning/ClassPairValues");
            coverageHandle = subTableHandle.child(int(i), "Positioning/Coverage");
            classDef1Handle = subTableHandle.child(int(i), "Positioning/ClassDef1");
            classDef2Handle = subTableHandle.child(int(i), "Positioning/ClassDef2");
        }
        valueFormat1 = read("Positioning/ValueFormat1");
        valueFormat2 = read("Positioning/ValueFormat2");
    } else {
        // A subtable that could not be selected ends here too, with posFormat 0.
        postMessage(tr("[NOTE] 'GPOS' positioning format %1 not supported for lookup type %2.")
                        .arg(posFormat)
                        .arg(lookupType),
                    true);
    }
}

void OTFAdjustmentDisplay::selectAdjustment(unsigned index)
{
    // An index past the end leaves the handles and valueIndex alone; the check below then decides
    // whether the old row can stay.
    if (index < adjustments.size()) {
        valueIndex = adjustments[index].second;
        bindSubTable(unsigned(adjustments[index].first));
    }
    if (valueIndex != -1) {
        auto* values = qobject_cast<QZEBffList*>(valueListHandle.validate());
        if (values && unsigned(valueIndex) < values->count())
            return;
    }
    // No row is shown: readAdjustmentValues, updateValueWidgets and updatePreview recognise this
    // by the empty handle or by the -1.
    valueIndex = -1;
    valueListHandle.setNode(nullptr);
}

// Selects the current row and reads one field of it. Without a row it returns 0 and sets *ok to
// false, so a caller for whom 0 is a real value has to pass ok.
int OTFAdjustmentDisplay::rowField(const char* field, bool* ok)
{
    auto* values = qobject_cast<QZEBffList*>(valueListHandle.validate());
    if (ok)
        *ok = false;
    if (!values || valueIndex < 0 || !values->selectElement(unsigned(valueIndex)))
        return 0;
    return QZEBff::integerAt(values, field, ok);
}

void OTFAdjustmentDisplay::readAdjustmentValues()
{
    // Cleared first, because a single adjustment fills only the first set and an unbound list
    // fills neither.
    xPlacement1 = yPlacement1 = xAdvance1 = yAdvance1 = 0;
    xPlacement2 = yPlacement2 = xAdvance2 = yAdvance2 = 0;
    if (!valueListHandle.validate())
        return;
    if (lookupType == 1) {
        class1Glyphs.clear();
        class2Glyphs.clear();
        class1 = class2 = glyph2 = -1;
        glyph1 = rowField("GID");
        // Even a single glyph goes into the list, since updateValueWidgets fills the combos from
        // these lists for glyph rows and class rows alike.
        class1Glyphs.push_back(uint32_t(glyph1));
        xPlacement1 = rowField("XPlc");
        yPlacement1 = rowField("YPlc");
        xAdvance1 = rowField("XAdv");
        yAdvance1 = rowField("YAdv");
        return;
    }
    if (lookupType != 2) {
        class1Glyphs.clear();
        class2Glyphs.clear();
        class1 = class2 = glyph1 = glyph2 = -1;
        return;
    }
    if (posFormat == 1) {
        class1Glyphs.clear();
        class2Glyphs.clear();
        class1 = class2 = -1;
        glyph1 = rowField("GID1");
        glyph2 = rowField("GID2");
        class1Glyphs.push_back(uint32_t(glyph1));
        class2Glyphs.push_back(uint32_t(glyph2));
    } else if (posFormat == 2) {
        readClassGlyphs();
        // The first glyph of a class stands for the whole class until another is picked in the
        // combo.
        glyph1 = class1 == -1 || class1Glyphs.empty() ? -1 : int(class1Glyphs.front());
        glyph2 = class2 == -1 || class2Glyphs.empty() ? -1 : int(class2Glyphs.front());
    } else {
        class1 = class2 = glyph1 = glyph2 = -1;
    }
    xPlacement1 = rowField("XPlc1");
    yPlacement1 = rowField("YPlc1");
    xAdvance1 = rowField("XAdv1");
    yAdvance1 = rowField("YAdv1");
    xPlacement2 = rowField("XPlc2");
    yPlacement2 = rowField("YPlc2");
    xAdvance2 = rowField("XAdv2");
    yAdvance2 = rowField("YAdv2");
}

void OTFAdjustmentDisplay::readClassGlyphs()
{
    bool ok = false;
    // Class 0 is a valid class, so the flag and not the value shows that the field is missing.
    class1 = rowField("Class1", &ok);
    if (!ok)
        class1 = -1;
    class2 = rowField("Class2", &ok);
    if (!ok)
        class2 = -1;
    // The coverage of a pair subtable lists first glyphs only. It limits class 0 of the first
    // glyph, which takes in covered glyphs that ClassDef1 does not name; the second glyph has no
    // such list, so an unbound handle is passed.
    QZEBffXNode none;
    if (!CollectClassGlyphs(class1Glyphs, uint32_t(class1), classDef1Handle, coverageHandle))
        class1 = -1;
    if (!CollectClassGlyphs(class2Glyphs, uint32_t(class2), classDef2Handle, none))
        class2 = -1;
}

void OTFAdjustmentDisplay::setupWritingDirection()
{
    bool vertical = false;
    // A row counts as vertical only if its X values are all 0 and some Y value is not: YAdv -50
    // alone is vertical, while XAdv -20 with YAdv 5, or a row of zeros, is horizontal.
    if (lookupType == 1)
        vertical = xAdvance1 == 0 && xPlacement1 == 0 && (yAdvance1 != 0 || yPlacement1 != 0);
    else if (lookupType == 2)
        vertical = xAdvance1 == 0 && xAdvance2 == 0 && xPlacement1 == 0 && xPlacement2 == 0
            && (yAdvance1 != 0 || yAdvance2 != 0 || yPlacement1 != 0 || yPlacement2 != 0);
    const bool shown = lookupType == 1 || lookupType == 2;
    if (shown) {
        // Unblocked, toggled would reach setVerticalWriting and draw the preview before
        // updateValueWidgets has settled the glyphs.
        const QSignalBlocker v(form.m_ver_radio);
        const QSignalBlocker h(form.m_hor_radio);
        (vertical ? form.m_ver_radio : form.m_hor_radio)->setChecked(true);
    }
    form.m_ver_radio->setVisible(shown);
    form.m_hor_radio->setVisible(shown);
}

void OTFAdjustmentDisplay::updateValueWidgets()
{
    QZEBffNode* font = fontHandle.validate();
    QZEBffFile* file = font ? font->fileNode() : nullptr;
    // Done before the early return below, so that no line edit stays tied to a former row when
    // there is none to show.
    QZEBff::deleteMediators(this);
    uint32_t current = 0;
    // glyph1 and glyph2 are taken over from what the fills leave in current, replacing the choice
    // of readAdjustmentValues, so the preview has to be drawn after this method.
    FillGlyphCombo(form.m_glyph1_combo, class1Glyphs, font, &current, false, true);
    glyph1 = int(current);
    FillGlyphCombo(form.m_glyph2_combo, class2Glyphs, font, &current, false, true);
    glyph2 = int(current);
    if (!font || !valueListHandle.validate() || valueIndex == -1)
        return;
    // For row 3 the field XAdv is addressed as the list's path followed by "#3/XAdv".
    const QByteArray prefix = valueListHandle.path() + '#' + QByteArray::number(valueIndex) + '/';
    const auto bind = [&](QLineEdit* edit, const char* field) {
        makeValueMediator(this, file, (prefix + field).constData(), edit);
    };
    const bool pairs = lookupType == 2;
    if (!pairs) {
        form.m_glyph1_label->setText(tr("Glyph Index"));
        form.m_glyph2_label->setText(tr("Glyph Index"));
        bind(form.m_glyph1_edit, "GID");
        bind(form.m_xplc1_edit, "XPlc");
        bind(form.m_yplc1_edit, "YPlc");
        bind(form.m_xadv1_edit, "XAdv");
        bind(form.m_yadv1_edit, "YAdv");
        form.m_glyph2_group->hide();
    } else {
        if (posFormat == 1 || posFormat == 2) {
            const QString label = posFormat == 1 ? tr("Glyph Index") : tr("Class Value");
            form.m_glyph1_label->setText(label);
            form.m_glyph2_label->setText(label);
            bind(form.m_glyph1_edit, posFormat == 1 ? "GID1" : "Class1");
            bind(form.m_glyph2_edit, posFormat == 1 ? "GID2" : "Class2");
        }
        bind(form.m_xplc1_edit, "XPlc1");
        bind(form.m_yplc1_edit, "YPlc1");
        bind(form.m_xadv1_edit, "XAdv1");
        bind(form.m_yadv1_edit, "YAdv1");
        bind(form.m_xplc2_edit, "XPlc2");
        bind(form.m_yplc2_edit, "YPlc2");
        bind(form.m_xadv2_edit, "XAdv2");
        bind(form.m_yadv2_edit, "YAdv2");
        form.m_glyph2_group->show();
    }
    // The edits were bound above whatever the format holds; only here are they matched to it.
    // Format 0x0004, for example, selects just XAdv. A single adjustment needs this for the first
    // set alone, since its second group is hidden.
    ShowValueFormatWidgets(valueFormat1, form.m_xplc1_edit, form.m_yplc1_edit, form.m_xadv1_edit, form.m_yadv1_edit);
    ShowValueFormatWidgets(valueFormat1, form.m_xplc1_label, form.m_yplc1_label, form.m_xadv1_label, form.m_yadv1_label);
    if (pairs) {
        ShowValueFormatWidgets(valueFormat2, form.m_xplc2_edit, form.m_yplc2_edit, form.m_xadv2_edit, form.m_yadv2_edit);
        ShowValueFormatWidgets(valueFormat2, form.m_xplc2_label, form.m_yplc2_label, form.m_xadv2_label, form.m_yadv2_label);
    }
}

void OTFAdjustmentDisplay::updateSubtitle()
{
    const int n = form.m_scrollBar->value();
    // An empty list ends here too: the bar stands at 0, and 0 is not below the size 0.
    if (n < 0 || size_t(n) >= adjustments.size()) {
        form.m_subtitle_label->setText(tr("SubTable information not available."));
        return;
    }
    QString text;
    if (lookupType == 1 && posFormat == 1)
        text = tr("PosFormat %1 (one value for all glyphs), GIDValues#%2.");
    else if (lookupType == 1 && posFormat == 2)
        text = tr("PosFormat %1 (one value for each glyph), GIDValues#%2.");
    else if (lookupType == 2 && posFormat == 1)
        text = tr("PosFormat %1 (glyph index based), GIDPairValues#%2.");
    else if (lookupType == 2 && posFormat == 2)
        text = tr("PosFormat %1 (glyph class based), ClassPairValues#%2.");
    else if (lookupType == 2)
        text = tr("PosFormat %1 (unknown format), pair value list #%2.");
    else
        text = tr("PosFormat %1 (unknown format), value list #%2.");
    // Each part fills its own placeholders before the two are joined, because both count from %1.
    // Entry (1, 4) of a pair lookup in format 1 reads "SubTable#1, PosFormat 1 (glyph index
    // based), GIDPairValues#4."
    text = tr("SubTable#%1, ").arg(adjustments[size_t(n)].first) + text.arg(posFormat).arg(adjustments[size_t(n)].second);
    if (adjustmentsLeftOut > 0)
        text += tr(" - the list stops after %1 adjustments, an allowance for a table of this size; %2 more "
                   "subtables and entries are left out.")
                    .arg(adjustments.size())
                    .arg(adjustmentsLeftOut);
    form.m_subtitle_label->setText(text);
}

void OTFAdjustmentDisplay::updatePreview()
{
    // Cleared before the check, so that a selection without a row leaves no drawing of the former
    // one.
    clearPreview();
    if (!valueListHandle.validate() || valueIndex == -1)
        return;
    if (lookupType == 1 || lookupType == 2)
        drawPreview();
}
