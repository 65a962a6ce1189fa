/*
 * Lists the glyphs that have attachment points and shows the points of the loaded glyph in a child
 * index list. Loading a row copies its count and array pointer into a member of the list and binds
 * the child to that member, so one such pair serves every row in turn.
 */
#include "layouttables/QZEBffGDEFAttachList.h"

#include "layouttables/QZEBffLayoutIndexList.h"
#include "fontfile/namedChild.h"
#include "sfnt/sfnt_gdef.h"

namespace {
const QZEBffField kAttachRow[] = {
    QZEBFF_FIELD(GdefAttachEntry, Glyph, "GID", UShort, QZEBffField::ReadOnly),
};
const QZEBffRowArray kAttachRows =
    QZEBFF_ROWS(SfntGdef, AttachCount, Attach, GdefAttachEntry, kAttachRow, nullptr, nullptr, nullptr, false);
} // namespace

QZEBffGDEFAttachList::QZEBffGDEFAttachList(SfntGdef* gdef, QZEBffNode* parent, int access)
    : QZEBffOTFFieldList(parent, "AttachList", &kAttachRows, gdef, access)
{
    elementNameList.append("AttachPoint");
    createFixedChildren();
}

void QZEBffGDEFAttachList::createFixedChildren()
{
    QZEBffOTFFieldList::createFixedChildren();
    namedchild::ensure<QZEBffLayoutIndexList>(
        this, "AttachPoint", [&] { return new QZEBffLayoutIndexList(nullptr, this, "AttachPoint", 0); });
}

bool QZEBffGDEFAttachList::loadElement(unsigned index)
{
    auto* r = static_cast<GdefAttachEntry*>(row(index));
    if (!r || !QZEBffOTFFieldList::loadElement(index))
        return false;
    // The pair must be a member, since the child keeps its address after this method returns. The
    // point array itself is not copied and stays with the record.
    points_ = CoverageIndexList{r->PointCount, r->PointIndex};
    if (auto* points = namedchild::as<QZEBffLayoutIndexList>(this, "AttachPoint"))
        points->setIntern(&points_);
    return true;
}

void QZEBffGDEFAttachList::storeElement()
{
    // The row's own fields are stored before the child list.
    QZEBffOTFFieldList::storeElement();
    namedchild::storeIfLoaded(namedchild::as<QZEBffLayoutIndexList>(this, "AttachPoint"));
}
