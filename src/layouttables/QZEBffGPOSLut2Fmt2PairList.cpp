/*
 * Configures the shared pair list for class pairs, keyed by Class1 and Class2.
 */
#include "layouttables/QZEBffGPOSLut2Fmt2PairList.h"

QZEBffGPOSLut2Fmt2PairList::QZEBffGPOSLut2Fmt2PairList(GPOSLut2PairList* list, QZEBffNode* parent, int access)
    : QZEBffGPOSPairList(parent, "ClassPairValues", "Class1", "Class2", access)
{
    setIntern(list);
}
