// The anchor columns shared by the mark arrays and the anchor lists of the
// 'GPOS' attachment lookups: "Class", "XCoord", "YCoord", the device tables
// "XDevTab" and "YDevTab" (present only while the loaded row's anchor is of
// format 3) and "AnchPnt" (the contour point, 65535 for none). Only the
// coordinates are edited.
#pragma once

#include "sfnt/sfnt_layoutlists.h"

class QZEBffNode;
struct AnchorTable;

namespace gposanchors {

// Creates the columns once; device tables of another class are replaced.
void createColumns(QZEBffNode* list);
// Shows one row's class and anchor. The coordinates of an absent anchor
// (format 0), or of one of an unknown format, are read-only: the table has
// nothing there to take them.
void loadRow(QZEBffNode* list, uint16_t anchorClass, const GPOSAnchorValue& anchor);
// Moves the edited coordinates back into the row and stores loaded device
// tables.
void storeRow(QZEBffNode* list, GPOSAnchorValue& anchor);
// Writes a row's coordinates (and the contour point of a format-2 anchor)
// into the anchor of the subtable. Absent anchors (format 0) are not
// written: the table has nothing there to take them.
void writeBack(const GPOSAnchorValue& row, AnchorTable& anchor);

// Whether a change announced at changedPath is an edit of the loaded row's
// coordinates that its anchor cannot take (an absent anchor of format 0, or
// one of an unknown format). Such an edit is undone at once (the row's own
// coordinates go back into the columns) and reported, so that it neither
// marks the file changed nor looks saved when the save drops it.
bool refusedCoordinateEdit(QZEBffNode* list, const char* changedPath, const GPOSAnchorValue& anchor);

// The device-table children of an anchor of format 3; deleted otherwise.
void syncDeviceTables(QZEBffNode* node, const GPOSAnchorValue& anchor);
// Binds the device-table children to nothing: their rows are about to be
// freed.
void unbindDeviceTables(QZEBffNode* node);

} // namespace gposanchors
