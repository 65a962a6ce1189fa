/*
 * Gives lists of 'GPOS' anchors a shared set of columns: class, coordinates, two device tables and
 * the anchor point. createColumns sets them up, loadRow fills them from a GPOSAnchorValue, and
 * storeRow takes coordinates and device tables back into it. writeBack then carries such a row
 * over to an AnchorTable. The anchor format steers most steps: it decides whether coordinates can
 * be edited, whether device tables are present and whether the anchor point is written.
 */
#include "layouttables/gposAnchorColumns.h"

#include "app/postMessage.h"
#include "datatree/QZEBff.h"
#include "datatree/QZEBffValue.h"
#include "layouttables/QZEBffLayoutDeviceTable.h"
#include "fontfile/namedChild.h"
#include "sfnt/sfnt_layout.h"

namespace gposanchors {

namespace {

QZEBffLayoutDeviceTable* deviceTable(QZEBffNode* node, const char* name)
{
    // Creates the child only if the node has none of that name, so callers can rely on getting
    // one.
    return namedchild::ensure<QZEBffLayoutDeviceTable>(
        node, name, [&] { return new QZEBffLayoutDeviceTable(nullptr, node, name, 0); });
}

// Formats 1 to 3 hold coordinates; an absent anchor (format 0) or one of a
// format the table cannot hold has nothing to take an edit.
bool takesCoordinates(uint16_t format)
{
    return format >= 1 && format <= 3;
}

void setInt(QZEBffNode* list, const char* name, int value)
{
    if (QZEBffValue* v = list->valueChild(name))
        v->setInteger(value);
}

} // namespace

void createColumns(QZEBffNode* list)
{
    // Each column is created only if it is missing, so a repeated call adds no duplicates.
    if (!list->valueChild("Class"))
        new QZEBffValue(list, 10, 0, false, "Class", QZEBffNode::AccessRead);
    if (!list->valueChild("XCoord"))
        new QZEBffValue(list, 6, 0, false, "XCoord", QZEBffNode::AccessWrite);
    if (!list->valueChild("YCoord"))
        new QZEBffValue(list, 6, 0, false, "YCoord", QZEBffNode::AccessWrite);
    deviceTable(list, "XDevTab");
    deviceTable(list, "YDevTab");
    if (!list->valueChild("AnchPnt"))
        new QZEBffValue(list, 10, 0, false, "AnchPnt", QZEBffNode::AccessRead);
}

void syncDeviceTables(QZEBffNode* node, const GPOSAnchorValue& anchor)
{
    // Only format 3 has device tables. Loading rows of format 3, 1 and 3 in turn binds the two
    // children, deletes them and creates them again.
    if (anchor.AnchorFormat == 3) {
        // The lists point into the row, which the node's owner keeps.
        auto& a = const_cast<GPOSAnchorValue&>(anchor);
        deviceTable(node, "XDevTab")->setIntern(&a.XDevice);
        deviceTable(node, "YDevTab")->setIntern(&a.YDevice);
    } else {
        delete namedchild::named(node, "XDevTab");
        delete namedchild::named(node, "YDevTab");
    }
}

void unbindDeviceTables(QZEBffNode* node)
{
    // The children stay but let go of the row they point into; this is needed before that row's
    // memory goes away.
    for (const char* name : {"XDevTab", "YDevTab"})
        if (auto* device = namedchild::as<QZEBffLayoutDeviceTable>(node, name))
            device->setIntern(nullptr);
}

void loadRow(QZEBffNode* list, uint16_t anchorClass, const GPOSAnchorValue& anchor)
{
    syncDeviceTables(list, anchor);
    setInt(list, "Class", anchorClass);
    // Set anew for each row, because the same two value nodes serve rows of different formats.
    const int coordinates = takesCoordinates(anchor.AnchorFormat) ? QZEBffNode::AccessWrite : QZEBffNode::AccessRead;
    for (const char* name : {"XCoord", "YCoord"})
        if (QZEBffValue* v = list->valueChild(name))
            v->setAccessMask(coordinates);
    setInt(list, "XCoord", anchor.XCoordinate);
    setInt(list, "YCoord", anchor.YCoordinate);
    // The cast keeps the number shown within 0 to 65535; a value of -1 would appear as 65535.
    setInt(list, "AnchPnt", uint16_t(anchor.AnchorPoint));
}

void storeRow(QZEBffNode* list, GPOSAnchorValue& anchor)
{
    if (QZEBffValue* x = list->valueChild("XCoord"))
        QZEBff::moveValue(&anchor.XCoordinate, x, 2);
    if (QZEBffValue* y = list->valueChild("YCoord"))
        QZEBff::moveValue(&anchor.YCoordinate, y, 2);
    // After a row of another format these children are gone, so only format 3 has device tables to
    // store.
    namedchild::storeIfLoaded(namedchild::as<QZEBffLayoutDeviceTable>(list, "XDevTab"));
    namedchild::storeIfLoaded(namedchild::as<QZEBffLayoutDeviceTable>(list, "YDevTab"));
}

bool refusedCoordinateEdit(QZEBffNode* list, const char* changedPath, const GPOSAnchorValue& anchor)
{
    // False means the edit was not refused here: there is no path, the anchor takes coordinates,
    // or the path belongs to neither coordinate column.
    if (!changedPath || takesCoordinates(anchor.AnchorFormat))
        return false;
    QZEBffValue* edited = nullptr;
    for (const char* name : {"XCoord", "YCoord"})
        if (QZEBffValue* v = list->valueChild(name); v && v->nodePath() == changedPath)
            edited = v;
    if (!edited)
        return false;
    // Both columns go back to the values of the record, and the edited node loses its changed mark
    // so that the refused edit does not count as one.
    setInt(list, "XCoord", anchor.XCoordinate);
    setInt(list, "YCoord", anchor.YCoordinate);
    edited->setChanged(false);
    postMessage(QObject::tr("[WARNING] Node \"%1\" refused: the anchor is absent, so it has no coordinates to set.")
                    .arg(QString::fromLatin1(changedPath)),
                true);
    return true;
}

void writeBack(const GPOSAnchorValue& row, AnchorTable& anchor)
{
    // The format of the target decides, not that of the row, and it is never changed here. Format
    // 0 takes nothing, formats 1 and 3 take the coordinates, and format 2 takes the anchor point
    // too.
    if (!takesCoordinates(anchor.AnchorFormat))
        return;
    anchor.XCoordinate = row.XCoordinate;
    anchor.YCoordinate = row.YCoordinate;
    if (anchor.AnchorFormat == 2)
        anchor.AnchorPoint = uint16_t(row.AnchorPoint);
}

} // namespace gposanchors
