/*
 * Lists the entry and exit anchors of a cursive attachment subtable, one loaded row at a time.
 * setIntern() builds the rows in rows_, and loadElement() binds an anchor struct to each anchor
 * the row has and removes the struct for one it lacks. storeElement() brings edits into the row,
 * and store() copies the current row's coordinates into the subtable.
 */
#include "layouttables/QZEBffGPOSLut3List.h"

#include "datatree/QZEBffValue.h"
#include "layouttables/QZEBffGPOSAnchorStruct.h"
#include "layouttables/gposAnchorColumns.h"
#include "layouttables/gposLayoutMessages.h"
#include "fontfile/namedChild.h"
#include "sfnt/sfnt_layoutlists.h"

QZEBffGPOSLut3List::QZEBffGPOSLut3List(CursivePosFormat1Subtable* subtable, QZEBffNode* parent, int access)
    : QZEBffOTFTabList(parent, "Positioning", access)
{
    // The names are added before setIntern() and stay the same for each subtable, even for rows
    // that lack an anchor.
    for (const char* column : {"GID", "EntryAnchor", "ExitAnchor"})
        elementNameList.append(column);
    setIntern(subtable);
}

void QZEBffGPOSLut3List::setIntern(void* subtable)
{
    subtable_ = static_cast<CursivePosFormat1Subtable*>(subtable);
    // The anchor structs point into the rows about to be freed.
    delete namedchild::named(this, "EntryAnchor");
    delete namedchild::named(this, "ExitAnchor");
    rows_.reset();
    if (subtable_) {
        const SfntResult rc = GPOSLut3ListAlloc(subtable_, rows_.out());
        // On failure the rows are dropped and the count below becomes 0, so loadElement() refuses
        // any index.
        if (rc & 0xFFFF) {
            rows_.reset();
            gposmessages::allocFailed("GPOSLut3ListAlloc", rc, true);
        }
    }
    setCount(rows_ && rows_->Rows ? rows_->Count : 0);
    createFixedChildren();
}

void QZEBffGPOSLut3List::createFixedChildren()
{
    // Only the glyph column is permanent. The anchor structs depend on the row, so loadElement()
    // makes and deletes them.
    if (!valueChild("GID"))
        new QZEBffValue(this, 10, 0, false, "GID", AccessRead);
}

bool QZEBffGPOSLut3List::loadElement(unsigned index)
{
    if (!rows_ || !rows_->Rows || index >= rows_->Count)
        return false;
    GPOSLut3Row& row = rows_->Rows[index];
    if (QZEBffValue* gid = valueChild("GID"))
        gid->setInteger(row.Glyph);
    // Pairs each child name with the address of the row's own anchor, so the struct works on the
    // row and store() can read the result there.
    for (auto [name, anchor] : {std::pair<const char*, GPOSAnchorValue*>{"EntryAnchor", &row.Entry},
                                std::pair<const char*, GPOSAnchorValue*>{"ExitAnchor", &row.Exit}}) {
        // Format 0 stands for no anchor. Going from a row with both anchors to one with only an
        // exit deletes the "EntryAnchor" struct, which would otherwise still show the earlier row,
        // and rebinds "ExitAnchor".
        if (anchor->AnchorFormat == 0) {
            delete namedchild::named(this, name);
            continue;
        }
        // A struct left from the previous row is reused. setIntern() runs in both cases, since a
        // new struct starts out unbound.
        namedchild::ensure<QZEBffGPOSAnchorStruct>(this, name, [&] {
            return new QZEBffGPOSAnchorStruct(nullptr, this, name, 0);
        })->setIntern(anchor);
    }
    return true;
}

void QZEBffGPOSLut3List::storeElement()
{
    // Either struct may be absent, depending on which anchors the loaded row has.
    namedchild::storeIfLoaded(namedchild::as<QZEBffGPOSAnchorStruct>(this, "EntryAnchor"));
    namedchild::storeIfLoaded(namedchild::as<QZEBffGPOSAnchorStruct>(this, "ExitAnchor"));
}

void QZEBffGPOSLut3List::store()
{
    // Only the loaded row can differ from the subtable: every other row was
    // written back when the list left it.
    QZEBffOTFTabList::store();
    const int k = current();
    if (!subtable_ || !rows_ || !rows_->Rows || !subtable_->EntryExitRecords || k < 0)
        return;
    // k must fit the rows as well as the subtable's records, whose counts are held separately.
    if (uint32_t(k) >= rows_->Count || uint32_t(k) >= subtable_->EntryExitCount)
        return;
    EntryExitRecord& record = subtable_->EntryExitRecords[k];
    const GPOSLut3Row& row = rows_->Rows[k];
    // Only the coordinates: the cursive list shows no contour point edits.
    if (record.EntryAnchorOffset) {
        record.EntryAnchor.XCoordinate = row.Entry.XCoordinate;
        record.EntryAnchor.YCoordinate = row.Entry.YCoordinate;
    }
    // Entry and exit are tested separately, since a record may have just one of them; a zero
    // offset means that anchor is absent and its coordinates stay untouched.
    if (record.ExitAnchorOffset) {
        record.ExitAnchor.XCoordinate = row.Exit.XCoordinate;
        record.ExitAnchor.YCoordinate = row.Exit.YCoordinate;
    }
}
