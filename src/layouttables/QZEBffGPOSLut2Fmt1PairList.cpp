/*
 * Configures the shared pair list for glyph pairs, keyed by GID1 and GID2.
 */
#include "layouttables/QZEBffGPOSLut2Fmt1PairList.h"

QZEBffGPOSLut2Fmt1PairList::QZEBffGPOSLut2Fmt1PairList(GPOSLut2PairList* list, QZEBffNode* parent, int access)
    : QZEBffGPOSPairList(parent, "GIDPairValues", "GID1", "GID2", access)
{
    setIntern(list);
}
