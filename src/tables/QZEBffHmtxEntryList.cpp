/*
 * Shows advance width and left side bearing for each glyph and decides row by row whether they can
 * be edited. The decision depends on the font's outline kind, remembered until the next binding,
 * and on whether the font file reports the glyph as changed.
 */
#include "tables/QZEBffHmtxEntryList.h"

#include "fontfile/QZEBffOTF.h"
#include "fontfile/QZEBffOTFMainNode.h"
#include "sfnt/sfnt_fieldpaths.h"

namespace {

// Tested as one bit of the outline format, so a value of 3 matches as well as 2.
constexpr uint32_t kCffOutlines = 2;

const QZEBffField kFields[] = {
    QZEBFF_FIELD(SfntHmtxMetric, advanceWidth, "advanceWidth", UFWord, QZEBffField::Edit),
    QZEBFF_FIELD(SfntHmtxMetric, lsb, "leftSideBearing", FWord, QZEBffField::Edit),
};

const QZEBffMetricEntryList::Columns kColumns{kFields, SfntPath::kHheaNumberLongMetrics, 1};

} // namespace

QZEBffHmtxEntryList::QZEBffHmtxEntryList(QZEBffMetricRows* holder, QZEBffNode* parent, int access)
    : QZEBffMetricEntryList(holder, parent, access, &kColumns)
{
}

void QZEBffHmtxEntryList::setIntern(void* holder)
{
    // The new binding may have other outlines, so the remembered answer is dropped.
    cff_ = -1;
    QZEBffMetricEntryList::setIntern(holder);
}

bool QZEBffHmtxEntryList::hasCffOutlines()
{
    if (cff_ < 0) {
        QZEBffOTFMainNode* main = QZEBffOTF::mainNodeOf(this, 0);
        // Without a main node the answer is stored as 0, and the rows are then writable.
        cff_ = main && (main->outlineFormat() & kCffOutlines) ? 1 : 0;
    }
    return cff_ == 1;
}

int QZEBffHmtxEntryList::rowAccess(unsigned index)
{
    if (!hasCffOutlines())
        return AccessWrite;
    QZEBffOTF* file = QZEBffOTF::fontFileOf(this);
    const int font = QZEBffOTF::fontIndexOf(this);
    // A result of -1 keeps the row read-only, as does having no font file.
    return file && file->glyphChanged(unsigned(font), index, 0) != -1 ? AccessWrite : AccessRead;
}

void QZEBffHmtxEntryList::passOn(const char* path)
{
    if (hasCffOutlines()) {
        // The access of the rows may have changed with the glyph: rebuild them.
        invalidateChildren();
        // Passes the path of the list in place of the row's, as the rows have just been
        // invalidated.
        QZEBffMetricEntryList::passOn(nodePath().constData());
        return;
    }
    QZEBffMetricEntryList::passOn(path);
}
