/*
 * Names the two child lists for mark-to-base attachment and leaves binding, loading and storing to
 * the base class.
 */
#include "layouttables/QZEBffGPOSLut4Struct.h"

QZEBffGPOSLut4Struct::QZEBffGPOSLut4Struct(MarkBasePosFormat1Subtable* subtable, QZEBffNode* parent, int access)
    : QZEBffGPOSMarkAttachStruct(subtable, parent, "MarkArray", "BaseArray", access)
{
}
