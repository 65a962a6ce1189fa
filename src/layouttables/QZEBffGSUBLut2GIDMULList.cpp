#include "layouttables/QZEBffGSUBLut2GIDMULList.h"

#include "app/postMessage.h"
#include "layouttables/layoutBuild.h"
#include "layouttables/layoutGlyphColumn.h"

#include <QCoreApplication>

QZEBffGSUBLut2GIDMULList::QZEBffGSUBLut2GIDMULList(void* subtable, QZEBffNode* parent, int access)
    : QZEBffGSUBGlyphSetList(parent, &layoutglyphcolumn::kRows, "Sequence", access)
{
    QZEBffGSUBLut2GIDMULList::setIntern(subtable);
}

QZEBffGSUBLut2GIDMULList::~QZEBffGSUBLut2GIDMULList()
{
    CoverageIndexListFree(&coverage_);
}

void QZEBffGSUBLut2GIDMULList::setIntern(void* subtable)
{
    subtable_ = subtable;
    showRows(nullptr);
    CoverageIndexListFree(&coverage_);
    shown_ = {};
    const auto* s = static_cast<const MultipleSubstFormat1Subtable*>(subtable);
    if (s && s->Sequences &&
        layoutbuild::succeeded(CoverageIndexListAlloc(&s->Coverage, &coverage_), "QZEBffGSUBLut2GIDMULList",
                               QT_TRANSLATE_NOOP("QZEBffGSUBLut2GIDMULList",
                                                 "[ERROR] CoverageIndexListAlloc() failed with error code %1 %2."),
                               layoutbuild::MemoryNote::Parenthesized)) {
        shown_ = {s->SequenceCount, coverage_.Glyphs};
        if (coverage_.Count < s->SequenceCount) {
            postMessage(QCoreApplication::translate("QZEBffGSUBLut2GIDMULList",
                                                    "[WARNING] Node %1 : coverage table too "
                                                    "short (only %2 of %3 required GIDs).")
                            .arg(QString::fromLatin1(nodePath()))
                            .arg(coverage_.Count)
                            .arg(s->SequenceCount),
                        true);
            shown_.Count = coverage_.Count;
        }
    }
    showRows(&shown_);
}

CoverageIndexList QZEBffGSUBLut2GIDMULList::glyphSet(unsigned index) const
{
    const auto* s = static_cast<const MultipleSubstFormat1Subtable*>(subtable_);
    if (!s || !s->Sequences || index >= shown_.Count)
        return {};
    return {s->Sequences[index].GlyphCount, s->Sequences[index].Substitute};
}
