#include "layouttables/QZEBffGSUBLut3GIDALTList.h"

#include "app/postMessage.h"
#include "layouttables/layoutBuild.h"
#include "layouttables/layoutGlyphColumn.h"

#include <QCoreApplication>

QZEBffGSUBLut3GIDALTList::QZEBffGSUBLut3GIDALTList(void* subtable, QZEBffNode* parent, int access)
    : QZEBffGSUBGlyphSetList(parent, &layoutglyphcolumn::kRows, "Alternate", access)
{
    QZEBffGSUBLut3GIDALTList::setIntern(subtable);
}

QZEBffGSUBLut3GIDALTList::~QZEBffGSUBLut3GIDALTList()
{
    CoverageIndexListFree(&coverage_);
}

void QZEBffGSUBLut3GIDALTList::setIntern(void* subtable)
{
    subtable_ = subtable;
    showRows(nullptr);
    CoverageIndexListFree(&coverage_);
    shown_ = {};
    const auto* s = static_cast<const AlternateSubstFormat1Subtable*>(subtable);
    if (s && s->AlternateSets && s->Coverage &&
        layoutbuild::succeeded(CoverageIndexListAlloc(s->Coverage, &coverage_), "QZEBffGSUBLut3GIDALTList",
                               QT_TRANSLATE_NOOP("QZEBffGSUBLut3GIDALTList",
                                                 "[ERROR] CoverageIndexListAlloc() failed with error code %1 %2."),
                               layoutbuild::MemoryNote::Parenthesized)) {
        shown_ = {s->AlternateSetCount, coverage_.Glyphs};
        if (coverage_.Count < s->AlternateSetCount) {
            postMessage(QCoreApplication::translate("QZEBffGSUBLut3GIDALTList",
                                                    "[WARNING] Node %1 : coverage table too "
                                                    "short (only %2 of %3 required GIDs).")
                            .arg(QString::fromLatin1(nodePath()))
                            .arg(coverage_.Count)
                            .arg(s->AlternateSetCount),
                        true);
            shown_.Count = coverage_.Count;
        }
    }
    showRows(&shown_);
}

CoverageIndexList QZEBffGSUBLut3GIDALTList::glyphSet(unsigned index) const
{
    const auto* s = static_cast<const AlternateSubstFormat1Subtable*>(subtable_);
    if (!s || !s->AlternateSets || index >= shown_.Count)
        return {};
    return {s->AlternateSets[index].GlyphCount, s->AlternateSets[index].Alternate};
}
