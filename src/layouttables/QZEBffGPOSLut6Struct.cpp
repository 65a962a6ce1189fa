/*
 * Names the two child lists for mark-to-mark attachment; binding, loading and storing are the base
 * class's work.
 */
#include "layouttables/QZEBffGPOSLut6Struct.h"

QZEBffGPOSLut6Struct::QZEBffGPOSLut6Struct(MarkBasePosFormat1Subtable* subtable, QZEBffNode* parent, int access)
    : QZEBffGPOSMarkAttachStruct(subtable, parent, "Mark1Array", "Mark2Array", access)
{
}
