/*
 * Runs a cascade of combos, from font to layout table, script, language, feature and lookup, where
 * each step takes the handles for the next list from the current choice, refills the next combo
 * and moves on. The cascade ends in fillLookupCombo, which brings the visible page up to date
 * through selectSubTableView. Handles must be renewed before the combo that reads them is filled,
 * and featureMap and lookupMap must match their combos, since they turn rows back into table
 * indices. Lists keep one selected element at a time, so reading a field or child depends on the
 * selectElement call before it.
 */
#include "layoutviewer/OTFLayoutDisplay.h"

#include "app/QZEBSettings.h"
#include "datatree/QZEBff.h"
#include "datatree/QZEBffList.h"
#include "fontfile/QZEBffOTF.h"
#include "fontfile/QZEBffOTFMainNode.h"
#include "glyphview/displayHelpers.h"
#include "layoutviewer/OTFLookupDisplay.h"
#include "layoutviewer/lookupReport.h"
#include "widgets/QZEBffWidget.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

// These are tab positions in m_subtable_tab, and selectSubTableView compares them with the tab
// index. The same numbers are stored as the tab setting, so reordering the tabs means changing
// these and makes a stored value open a different page.
constexpr int kDataPage = 0;
constexpr int kReportPage = 1;
constexpr int kImagePage = 2;
constexpr int kMaxDataChildren = 100;

const char* const kTabIndexKey = "/display/layout/tabindex";
const char* const kGeometryKey = "/display/layout/geometry";

// The list behind a handle, or null.
QZEBffList* listOf(QZEBffXNode& handle)
{
    // The cast gives null both for a handle without a node and for a node that is not a list, so
    // results can go straight into childListOf or forEachElement, which accept null.
    return qobject_cast<QZEBffList*>(handle.validate());
}

// The child list name below element index of list, or null.
QZEBffList* childListOf(QZEBffList* list, int index, const char* name)
{
    // A negative index, as the current...Index methods return for "<any>", must be caught before
    // the conversion to unsigned, where -1 would become a huge index. On success, index stays the
    // selected element of list, and the child returned is looked up below that element.
    if (!list || index < 0 || !list->selectElement(unsigned(index)))
        return nullptr;
    return qobject_cast<QZEBffList*>(list->findNode(name));
}

// Visits the elements of list in order, up to the first that cannot be
// loaded.
template <class Visit>
void forEachElement(QZEBffList* list, Visit visit)
{
    // There is no count check: the loop ends when selectElement refuses an index, and a null list
    // gives no visits. During visit(i) element i is the selected one, so the callback can read its
    // fields directly from the list.
    for (unsigned i = 0; list && list->selectElement(i); ++i)
        visit(i);
}

// Makes the last item with exactly text current; false when there is none.
bool selectLastWithText(QComboBox* combo, const QString& text)
{
    // Searches from the end, so the last of several equal texts wins. An earlier choice of "<any>"
    // is found at row 0 in the same way and so survives a refill.
    for (int i = combo->count() - 1; i >= 0; --i)
        if (combo->itemText(i) == text) {
            combo->setCurrentIndex(i);
            return true;
        }
    return false;
}

// "<tag>, <information>" of the element loaded in list.
QString tagItemText(QZEBffList* list, const char* tagField)
{
    return QZEBff::textAt(list, tagField) + QLatin1String(", ") + QZEBff::nodeInformation(list);
}

// The wait cursor for the time of one page build.
class WaitCursor
{
public:
    // Qt stacks override cursors, so each set needs exactly one restore. The destructor does that
    // on early returns too, as in updateImagePage; copying is disabled because a copy would
    // restore a second time.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

OTFLayoutDisplay::OTFLayoutDisplay(QWidget* parent, Qt::WindowFlags flags)
    : OTFDisplay(parent, flags)
{
    setupUi(this);
    // The report view lays a page out before it shows it: a scroll bar that
    // appears only once the page turns out long would have it laid out a
    // second time, at the width the bar leaves.
    m_subtable_browser->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Owned by imageview. The image page keeps at most one widget in this layout, either a lookup
    // sub-view or a message label, and finds it again as item 0.
    new QVBoxLayout(imageview);
    // Restores the stored tab before currentChanged is connected below, so that restoring it does
    // not try to build a page while no font is set.
    syncSettings(false);
    // QComboBox emits activated for user choices, not for setCurrentIndex or refills. The fill
    // methods can therefore change combos freely without starting a nested cascade, but must call
    // the next step themselves.
    connect(m_ttc_combo, &QComboBox::activated, this, &OTFLayoutDisplay::setFontIndex);
    connect(m_layout_combo, &QComboBox::activated, this, &OTFLayoutDisplay::selectLayout);
    connect(m_script_combo, &QComboBox::activated, this, &OTFLayoutDisplay::selectScript);
    connect(m_language_combo, &QComboBox::activated, this, &OTFLayoutDisplay::selectLanguage);
    connect(m_feature_combo, &QComboBox::activated, this, &OTFLayoutDisplay::selectFeature);
    connect(m_lookup_combo, &QComboBox::activated, this, &OTFLayoutDisplay::selectLookup);
    connect(m_subtable_tab, &QTabWidget::currentChanged, this, &OTFLayoutDisplay::selectSubTableView);
}

OTFLayoutDisplay::~OTFLayoutDisplay()
{
    delete[] featureMap;
    delete[] lookupMap;
}

void OTFLayoutDisplay::syncSettings(bool save)
{
    if (save) {
        QZEBSettings::setValue(QLatin1String(kTabIndexKey), m_subtable_tab->currentIndex());
    } else {
        m_subtable_tab->setCurrentIndex(
            QZEBSettings::value(QLatin1String(kTabIndexKey), m_subtable_tab->currentIndex()).toInt());
    }
    QZEBSettings::syncGeometry(QLatin1String(kGeometryKey), this, save);
    OTFDisplay::syncSettings(save);
}

void OTFLayoutDisplay::setOTF(QZEBffOTF* file, uint index)
{
    setDisplayWindowTitle(this, tr("GPOS/GSUB Viewer"), file);
    fillFontIndexCombo(m_ttc_combo, m_ttc_group, file, int(index));
    otf = file;
    // Needs otf to be assigned already, because the main node and the table paths are taken from
    // it.
    setFontIndex(int(index));
}

void OTFLayoutDisplay::setFontIndex(int index)
{
    fontIndex = index;
    mainNodeHandle.setNode(otf ? QZEBffOTF::mainNodeOf(otf, index) : nullptr);
    // Must be done here: fillLookupCombo marks the pages stale only if the previous lookup text is
    // gone, and the new font may well have a lookup with the same text. Without this call the
    // pages of the former font would stay.
    invalidatePages();
    fillLayoutCombo();
}

void OTFLayoutDisplay::invalidatePages()
{
    // Nothing is rebuilt here. A page is built when selectSubTableView next meets its cleared
    // flag, so hidden pages cost nothing until their tab is opened.
    dataPageValid = reportPageValid = imagePageValid = false;
}

void OTFLayoutDisplay::selectLayout(int index)
{
    // After a user's choice the combo already stands on index; this serves direct calls to the
    // slot. The same holds for the other select methods.
    if (m_layout_combo->currentIndex() != index)
        m_layout_combo->setCurrentIndex(index);
    updateLayoutTag();
    updateTableHandles();
    fillScriptCombo();
}

void OTFLayoutDisplay::selectScript(int index)
{
    if (m_script_combo->currentIndex() != index)
        m_script_combo->setCurrentIndex(index);
    updateLangSysHandles();
    fillLanguageCombo();
}

void OTFLayoutDisplay::selectLanguage(int index)
{
    if (m_language_combo->currentIndex() != index)
        m_language_combo->setCurrentIndex(index);
    updateFeatureIndexHandle();
    fillFeatureCombo();
}

void OTFLayoutDisplay::selectFeature(int index)
{
    if (m_feature_combo->currentIndex() != index)
        m_feature_combo->setCurrentIndex(index);
    updateLookupIndexHandle();
    fillLookupCombo();
}

void OTFLayoutDisplay::selectLookup(int index)
{
    if (m_lookup_combo->currentIndex() != index)
        m_lookup_combo->setCurrentIndex(index);
    // Marks the pages stale even when the same lookup is picked again, so choosing it once more
    // rebuilds the visible page.
    invalidatePages();
    selectSubTableView(m_subtable_tab->currentIndex());
}

void OTFLayoutDisplay::selectSubTableView(int index)
{
    // Changing the tab emits currentChanged, which enters this method again and builds the page.
    // When control returns here its flag is already set, so the page is not built twice.
    if (index != m_subtable_tab->currentIndex())
        m_subtable_tab->setCurrentIndex(index);
    if (index == kDataPage && !dataPageValid)
        updateDataPage();
    else if (index == kReportPage && !reportPageValid)
        updateReportPage();
    else if (index == kImagePage && !imagePageValid)
        updateImagePage();
}

// --- Combos -------------------------------------------------------------

void OTFLayoutDisplay::fillLayoutCombo()
{
    m_layout_combo->clear();
    // Row numbers depend on which tables exist: with both, GPOS is row 0 and GSUB row 1; with GSUB
    // alone, GSUB is row 0 and gposItem stays -1.
    gposItem = gsubItem = -1;
    if (otf) {
        if (QZEBffNode* gpos = otf->findNode(QZEBffOTF::tablePathOf("GPOS", otf, fontIndex).constData())) {
            m_layout_combo->addItem(QZEBff::nodeCaption(gpos));
            gposItem = 0;
        }
        if (QZEBffNode* gsub = otf->findNode(QZEBffOTF::tablePathOf("GSUB", otf, fontIndex).constData())) {
            m_layout_combo->addItem(QZEBff::nodeCaption(gsub));
            gsubItem = gposItem == 0 ? 1 : 0;
        }
    }
    updateLayoutTag();
    updateTableHandles();
    fillScriptCombo();
}

void OTFLayoutDisplay::updateLayoutTag()
{
    const int p = m_layout_combo->currentIndex();
    // An empty combo gives an empty tag, which updateTableHandles and showImageMessage take as "no
    // layout table". Any other row that is not gposItem must be GSUB, as no further kinds are
    // added.
    if (p == -1)
        layoutTag.clear();
    else
        layoutTag = p == gposItem ? QStringLiteral("GPOS") : QStringLiteral("GSUB");
}

void OTFLayoutDisplay::updateTableHandles()
{
    // With the three handles cleared, the fill methods find no lists: script, language and feature
    // keep just "<any>", and the lookup combo stays empty.
    if (layoutTag.isEmpty() || !otf) {
        scriptListHandle.setNode(nullptr);
        featureListHandle.setNode(nullptr);
        lookupListHandle.setNode(nullptr);
        return;
    }
    const QByteArray table = QZEBffOTF::tablePathOf(layoutTag.toLatin1().constData(), otf, fontIndex);
    scriptListHandle = QZEBffXNode(otf, (table + "/ScriptList").constData());
    featureListHandle = QZEBffXNode(otf, (table + "/FeatureList").constData());
    lookupListHandle = QZEBffXNode(otf, (table + "/LookupList").constData());
}

void OTFLayoutDisplay::fillScriptCombo()
{
    // The text has to be read before clear(), which drops it. The other fill methods below do the
    // same to carry a choice over to the new list.
    const QString previousText = m_script_combo->currentText();
    m_script_combo->clear();
    m_script_combo->addItem(tr("<any>"));
    QZEBffList* scripts = listOf(scriptListHandle);
    forEachElement(scripts, [&](unsigned) { m_script_combo->addItem(tagItemText(scripts, "ScriptTag")); });
    reselectScript(previousText);
    updateLangSysHandles();
    fillLanguageCombo();
}

bool OTFLayoutDisplay::reselectScript(const QString& previousText)
{
    if (selectLastWithText(m_script_combo, previousText))
        return true;
    // Falls back to the first real script, or to "<any>" if there is none. This is also the path
    // of the first fill, when the previous text is empty.
    m_script_combo->setCurrentIndex(m_script_combo->count() > 1 ? 1 : 0);
    return false;
}

QZEBffList* OTFLayoutDisplay::currentDefaultLangSys()
{
    return childListOf(listOf(scriptListHandle), currentScriptIndex(), "DefaultLangSys");
}

QZEBffList* OTFLayoutDisplay::currentLangSysList()
{
    return childListOf(listOf(scriptListHandle), currentScriptIndex(), "LangSysList");
}

void OTFLayoutDisplay::updateLangSysHandles()
{
    // Both lists hang below the chosen script. With "<any>" script the index is -1 and both
    // handles become null, so no language is offered besides "<any>".
    defaultLangSysHandle.setNode(currentDefaultLangSys());
    langSysListHandle.setNode(currentLangSysList());
}

bool OTFLayoutDisplay::hasDefaultLangSys()
{
    QZEBffList* list = listOf(defaultLangSysHandle);
    // A DefaultLangSys node can be present as a list with no elements; that counts as having no
    // default.
    return list && list->count() > 0;
}

void OTFLayoutDisplay::fillLanguageCombo()
{
    const QString previousText = m_language_combo->currentText();
    m_language_combo->clear();
    // Reset before the test below, because it serves both as the fallback row for reselectLanguage
    // and as the offset in currentLangSysIndex.
    defaultLangSysItem = 0;
    m_language_combo->addItem(tr("<any>"));
    if (hasDefaultLangSys()) {
        defaultLangSysItem = 1;
        m_language_combo->addItem(tr("<default>"));
    }
    QZEBffList* systems = listOf(langSysListHandle);
    forEachElement(systems, [&](unsigned) { m_language_combo->addItem(tagItemText(systems, "LangSysTag")); });
    reselectLanguage(previousText);
    updateFeatureIndexHandle();
    fillFeatureCombo();
}

bool OTFLayoutDisplay::reselectLanguage(const QString& previousText)
{
    if (selectLastWithText(m_language_combo, previousText))
        return true;
    m_language_combo->setCurrentIndex(defaultLangSysItem);
    return false;
}

QZEBffList* OTFLayoutDisplay::currentFeatureIndexList()
{
    const int l = currentLangSysIndex();
    if (l < 0)
        return nullptr;
    // Index 0 means the default language system, held as element 0 of its own list. Higher values
    // are one-based positions in LangSysList, so 3 reads element 2.
    if (l == 0)
        return childListOf(listOf(defaultLangSysHandle), 0, "FeatureIndex");
    return childListOf(listOf(langSysListHandle), l - 1, "FeatureIndex");
}

void OTFLayoutDisplay::updateFeatureIndexHandle()
{
    featureIndexHandle.setNode(currentFeatureIndexList());
}

QString OTFLayoutDisplay::featureItemText(QZEBffList* list)
{
    // The number in front keeps features with the same tag apart, as selectLastWithText compares
    // whole texts. The list must have the wanted feature selected.
    return QStringLiteral("(%1) ").arg(list->current()) + tagItemText(list, "FeatureTag");
}

QString OTFLayoutDisplay::lookupItemText(QZEBffList* list)
{
    return QStringLiteral("(%1) ").arg(list->current()) + QZEBff::nodeInformation(list);
}

void OTFLayoutDisplay::fillFeatureCombo()
{
    const QString previousText = m_feature_combo->currentText();
    m_feature_combo->clear();
    delete[] featureMap;
    featureMap = nullptr;
    m_feature_combo->addItem(tr("<any>"));
    QZEBffList* features = listOf(featureListHandle);
    // A null index list, as with "<any>" language, is not an error: the branch further down then
    // offers all features of the table.
    QZEBffList* indices = features ? listOf(featureIndexHandle) : nullptr;
    if (features && indices) {
        // One slot for each index entry, plus one so that the array is never of zero length.
        // Entries that cannot be read or loaded get neither a row nor a slot, which keeps rows and
        // map in step: for indices 3, 7, 9 with 7 not loadable, row 1 is 3 and row 2 is 9, with
        // featureMap[1] = 9.
        featureMap = new int[indices->count() + 1];
        int n = 0;
        forEachElement(indices, [&](unsigned i) {
            bool ok = false;
            const int idx = QZEBff::integerAt(indices, "Index", &ok);
            if (ok && idx >= 0 && features->selectElement(unsigned(idx))) {
                m_feature_combo->addItem(featureItemText(features));
                featureMap[n++] = idx;
            }
            indices->selectElement(i);
        });
    } else if (features) {
        featureMap = new int[features->count() + 1];
        int n = 0;
        forEachElement(features, [&](unsigned i) {
            m_feature_combo->addItem(featureItemText(features));
            featureMap[n++] = int(i);
        });
    }
    reselectFeature(previousText);
    // Has to follow the filling of featureMap and the reselection, since currentFeatureIndex reads
    // both.
    updateLookupIndexHandle();
    fillLookupCombo();
}

bool OTFLayoutDisplay::reselectFeature(const QString& previousText)
{
    if (selectLastWithText(m_feature_combo, previousText))
        return true;
    // If the exact text is gone, a feature with the same tag is the next best choice. From "(3)
    // 'kern', ..." the pattern captures 'kern' with its quotes, so "(5) 'kern', ..." would be
    // chosen, the last such row if there are several.
    const QRegularExpressionMatch tag = QRegularExpression(QStringLiteral("('....')")).match(previousText);
    if (tag.hasMatch()) {
        for (int i = m_feature_combo->count() - 1; i >= 0; --i)
            if (m_feature_combo->itemText(i).contains(tag.captured(1))) {
                m_feature_combo->setCurrentIndex(i);
                return false;
            }
    }
    m_feature_combo->setCurrentIndex(m_feature_combo->count() > 1 ? 1 : 0);
    return false;
}

QZEBffList* OTFLayoutDisplay::currentLookupIndexList()
{
    // "<any>" feature gives index -1 and so a null list, on which fillLookupCombo offers all
    // lookups of the table.
    return childListOf(listOf(featureListHandle), currentFeatureIndex(), "LookupIndex");
}

void OTFLayoutDisplay::updateLookupIndexHandle()
{
    lookupIndexHandle.setNode(currentLookupIndexList());
}

void OTFLayoutDisplay::fillLookupCombo()
{
    const QString previousText = m_lookup_combo->currentText();
    m_lookup_combo->clear();
    delete[] lookupMap;
    lookupMap = nullptr;
    QZEBffList* lookups = listOf(lookupListHandle);
    QZEBffList* indices = lookups ? listOf(lookupIndexHandle) : nullptr;
    if (lookups && indices) {
        // Built like featureMap, but the lookup combo has no "<any>" row, so row p belongs to
        // lookupMap[p] without an offset.
        lookupMap = new int[indices->count() + 1];
        int n = 0;
        forEachElement(indices, [&](unsigned i) {
            bool ok = false;
            const int idx = QZEBff::integerAt(indices, "Index", &ok);
            if (ok && idx >= 0 && lookups->selectElement(unsigned(idx))) {
                m_lookup_combo->addItem(lookupItemText(lookups));
                lookupMap[n++] = idx;
            }
            indices->selectElement(i);
        });
    } else if (lookups) {
        lookupMap = new int[lookups->count() + 1];
        int n = 0;
        forEachElement(lookups, [&](unsigned i) {
            m_lookup_combo->addItem(lookupItemText(lookups));
            lookupMap[n++] = int(i);
        });
    }
    if (!reselectLookup(previousText))
        invalidatePages();
    selectSubTableView(m_subtable_tab->currentIndex());
}

bool OTFLayoutDisplay::reselectLookup(const QString& previousText)
{
    if (selectLastWithText(m_lookup_combo, previousText))
        return true;
    // An empty combo gets -1, which currentLookupIndex passes on as "no lookup". The false result
    // makes fillLookupCombo mark the pages stale.
    m_lookup_combo->setCurrentIndex(m_lookup_combo->count() > 0 ? 0 : -1);
    return false;
}

// --- Selection indices --------------------------------------------------------

int OTFLayoutDisplay::currentScriptIndex() const
{
    const int p = m_script_combo->currentIndex();
    // Row 0 is "<any>" and -1 an empty combo; both mean no script. Row 1 is script 0.
    return p <= 0 ? -1 : p - 1;
}

int OTFLayoutDisplay::currentLangSysIndex() const
{
    const int p = m_language_combo->currentIndex();
    // Gives the same numbering with or without a "<default>" row. With it, rows 1 and 2 become 0
    // (default) and 1 (first language system); without it the offset is 0 and row 1 becomes 1,
    // again the first language system.
    return p <= 0 ? -1 : p - defaultLangSysItem;
}

int OTFLayoutDisplay::currentFeatureIndex() const
{
    const int p = m_feature_combo->currentIndex();
    if (p <= 0)
        return -1;
    // The map holds positions in FeatureList, which differ from the row when a language system
    // picks out some of the features. Row 2 reads featureMap[1].
    return featureMap ? featureMap[p - 1] : p - 1;
}

int OTFLayoutDisplay::currentLookupIndex() const
{
    const int p = m_lookup_combo->currentIndex();
    if (p < 0)
        return -1;
    return lookupMap ? lookupMap[p] : p;
}

// --- Pages --------------------------------------------------------------

void OTFLayoutDisplay::updateDataPage()
{
    WaitCursor wait;
    QZEBffNode* subtables = childListOf(listOf(lookupListHandle), currentLookupIndex(), "SubTable");
    if (subtables)
        m_qzebff_widget->setNode(subtables, 0, 0, 1, kMaxDataChildren);
    dataPageValid = true;
}

void OTFLayoutDisplay::updateReportPage()
{
    WaitCursor wait;
    QString html;
    // Kept in a local variable so that the pointer handed to makeLookupReport stays valid during
    // the call.
    const QByteArray tag = layoutTag.toLatin1();
    makeLookupReport(html, tag.constData(), mainNodeHandle, scriptListHandle, featureListHandle, lookupListHandle,
                     langSysListHandle, currentScriptIndex(), currentFeatureIndex(), currentLookupIndex(),
                     currentLangSysIndex());
    m_subtable_browser->setHtml(html);
    reportPageValid = true;
}

void OTFLayoutDisplay::updateImagePage()
{
    WaitCursor wait;
    QLayout* layout = imageview->layout();
    QWidget* current = layout->count() ? layout->itemAt(0)->widget() : nullptr;
    QZEBffList* lookups = listOf(lookupListHandle);
    const int index = currentLookupIndex();
    int type = 0;
    QZEBffList* lookup = nullptr;
    if (lookups && index >= 0 && lookups->selectElement(unsigned(index))) {
        type = QZEBff::integerAt(lookups, "LookupType");
        lookup = lookups;
    }
    // With no lookup selected, type is still 0. Whenever no sub-view kind is found,
    // showImageMessage tells that case from an unsupported type by this value.
    const OTFLookupDisplay::Kind* kind = OTFLookupDisplay::kindFor(layoutTag, type);
    if (!kind) {
        showImageMessage(layout, type);
        imagePageValid = true;
        return;
    }
    auto* view = qobject_cast<OTFLookupDisplay*>(current);
    // A sub-view of the right kind is reused and just gets the new lookup; otherwise it is
    // replaced. Deleting a widget also takes it out of its layout, so the new one becomes item 0
    // again.
    if (!view || !kind->isKindOf(view)) {
        // The sub-view taking the place keeps what the user set in the old one.
        if (auto* display = qobject_cast<QZEBDisplay*>(current))
            display->syncSettings(true);
        delete current;
        view = kind->make();
        layout->addWidget(view);
    }
    // The lookup may have been unloaded by the sub-view's swap.
    if (lookup)
        lookup->selectElement(unsigned(index));
    view->setLookup(lookup);
    view->setVisible(true);
    imagePageValid = true;
}

void OTFLayoutDisplay::showImageMessage(QLayout* imagePageLayout, int lookupType)
{
    QWidget* current = imagePageLayout->count() ? imagePageLayout->itemAt(0)->widget() : nullptr;
    auto* label = qobject_cast<QLabel*>(current);
    // A label left by an earlier message is reused; anything else in its place is deleted first to
    // keep the layout at one widget.
    if (!label) {
        // What the user set in a sub-view outlives its replacement by a message.
        if (auto* display = qobject_cast<QZEBDisplay*>(current))
            display->syncSettings(true);
        delete current;
        label = new QLabel();
        imagePageLayout->addWidget(label);
    }
    label->setAlignment(Qt::AlignCenter);
    // The order matters: an empty tag means that there is no table at all, and only then does the
    // type separate an unsupported lookup from none selected.
    if (layoutTag != QLatin1String("GPOS") && layoutTag != QLatin1String("GSUB"))
        label->setText(tr("Sorry, no 'GPOS' or 'GSUB' table in this font."));
    else if (lookupType != 0)
        label->setText(tr("Sorry, no display available for '%1' lookup type %2.").arg(layoutTag).arg(lookupType));
    else
        label->setText(tr("Sorry, no '%1' table lookup selected for display.").arg(layoutTag));
    label->setVisible(true);
}
