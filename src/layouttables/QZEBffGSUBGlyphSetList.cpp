/*
 * Shows rows that pair a glyph with a list of glyphs, the second column being a nested index list.
 * A subclass binds a holder of rows, either through showCoveredSets() or by calling showRows()
 * itself. For each row loaded, glyphSet() supplies the glyph list, which is kept in set_ and bound
 * to the nested list. The node reports the subtable as its intern, while the base class works on
 * the holder.
 */
#include "layouttables/QZEBffGSUBGlyphSetList.h"

#include "app/postMessage.h"
#include "layouttables/QZEBffLayoutIndexList.h"
#include "layouttables/layoutBuild.h"
#include "fontfile/namedChild.h"

#include <QCoreApplication>

QZEBffGSUBGlyphSetList::QZEBffGSUBGlyphSetList(QZEBffNode* parent, const QZEBffRowArray* rows, const char* setName,
                                               int access)
    : QZEBffOTFFieldList(parent, "Substitution", rows, nullptr, access)
    , setName_(setName)
{
    elementNameList.append(setName_);
}

void QZEBffGSUBGlyphSetList::showCoveredSets(void* subtable, const CoverageTable* coverage, uint16_t setCount)
{
    subtable_ = subtable;
    // The rows are detached first, because they point into the coverage list that is freed next.
    showRows(nullptr);
    coverage_.reset();
    shown_ = {};
    if (subtable_ && coverage &&
        layoutbuild::succeeded(CoverageIndexListAlloc(coverage, coverage_.out()), "QZEBffGSUBGlyphSetList",
                               QT_TRANSLATE_NOOP("QZEBffGSUBGlyphSetList",
                                                 "[ERROR] CoverageIndexListAlloc() failed with error code %1 %2."),
                               layoutbuild::MemoryNote::Parenthesized)) {
        // One row per set, using the glyphs of the expanded coverage. A missing coverage or a
        // failed expansion skips this, and shown_ stays empty.
        shown_ = {setCount, coverage_->Glyphs};
        if (coverage_->Count < setCount) {
            postMessage(QCoreApplication::translate(
                            "QZEBffGSUBGlyphSetList",
                            "[WARNING] Node %1 : coverage table too short (only %2 of %3 required GIDs).")
                            .arg(QString::fromLatin1(nodePath()), QString::number(coverage_->Count),
                                 QString::number(setCount)),
                        true);
            // Cut down so that no row reads past the glyph array: 5 sets with 3 covered glyphs
            // give 3 rows and a warning. With 3 sets and 5 glyphs there are 3 rows and no warning.
            shown_.Count = coverage_->Count;
        }
    }
    showRows(&shown_);
}

void QZEBffGSUBGlyphSetList::showRows(void* holder)
{
    // Calls the base version by name, since the virtual setIntern() of a subclass expects a
    // subtable and itself leads back here.
    QZEBffOTFFieldList::setIntern(holder);
    createFixedChildren();
}

void QZEBffGSUBGlyphSetList::createFixedChildren()
{
    QZEBffOTFFieldList::createFixedChildren();
    // The base constructor runs before the name is known.
    if (!setName_)
        return;
    namedchild::ensure<QZEBffLayoutIndexList>(this, setName_,
                                               [&] { return new QZEBffLayoutIndexList(nullptr, this, setName_, 0); });
}

bool QZEBffGSUBGlyphSetList::loadElement(unsigned index)
{
    if (!QZEBffOTFFieldList::loadElement(index))
        return false;
    // Held in a member because the nested list is given its address and still uses it after this
    // call. Each row loaded overwrites it, so the nested list is bound again each time.
    set_ = glyphSet(index);
    if (auto* child = namedchild::as<QZEBffLayoutIndexList>(this, setName_))
        child->setIntern(&set_);
    return true;
}

void QZEBffGSUBGlyphSetList::storeElement()
{
    QZEBffOTFFieldList::storeElement();
    namedchild::storeIfLoaded(namedchild::as<QZEBffLayoutIndexList>(this, setName_));
}
