/*
 * Fills two dispatch tables that turn font data into tree nodes. Whole tables are registered by
 * tag with QZEBffOTFTableFactory, while lookup subtables are registered with
 * QZEBffLayoutSubtableList by table, lookup type and format. registerLayoutTableNodes is the
 * single entry point and runs both kinds of registration.
 */
#include "layouttables/layoutTableNodes.h"

#include "fontfile/QZEBffOTFTableFactory.h"
#include "layouttables/QZEBffBASENode.h"
#include "layouttables/QZEBffGDEFNode.h"
#include "layouttables/QZEBffGPOSLut1Struct.h"
#include "layouttables/QZEBffGPOSLut2Fmt1Struct.h"
#include "layouttables/QZEBffGPOSLut2Fmt2Struct.h"
#include "layouttables/QZEBffGPOSLut3List.h"
#include "layouttables/QZEBffGPOSLut4Struct.h"
#include "layouttables/QZEBffGPOSLut5Struct.h"
#include "layouttables/QZEBffGPOSLut6Struct.h"
#include "layouttables/QZEBffLayoutSubtableList.h"
#include "layouttables/QZEBffLayoutTableNode.h"
#include "layouttables/layoutSubstitutionNodes.h"
#include "sfnt/sfnt_base.h"

namespace {

// The 'GPOS' adjustment and attachment subtables and the 'BASE' and 'GDEF'
// tables.
template <class Node, class Record>
QZEBffNode* makePositioning(void* record, QZEBffNode* parent, const char*)
{
    // The cast from void* is unchecked, so the Record named at registration must be the type the
    // subtable list holds for that lookup type and format.
    return new Node(static_cast<Record*>(record), parent, 0);
}

// Covers 'GPOS' lookup types 1 to 6; the context types 7 and 8 are entered by
// registerLayoutSubstitutionAndContextNodes.
void registerPositioningNodes()
{
    using List = QZEBffLayoutSubtableList;
    // The first argument is true for 'GPOS' and false for 'GSUB'. Both formats of the single
    // adjustment share one node class, which therefore has to tell them apart itself.
    List::registerElementClass(true, 1, 1, makePositioning<QZEBffGPOSLut1Struct, SubTableStruct>);
    List::registerElementClass(true, 1, 2, makePositioning<QZEBffGPOSLut1Struct, SubTableStruct>);
    List::registerElementClass(true, 2, 1, makePositioning<QZEBffGPOSLut2Fmt1Struct, PairPosFormat1Subtable>);
    List::registerElementClass(true, 2, 2, makePositioning<QZEBffGPOSLut2Fmt2Struct, PairPosFormat2Subtable>);
    List::registerElementClass(true, 3, 1, makePositioning<QZEBffGPOSLut3List, CursivePosFormat1Subtable>);
    List::registerElementClass(true, 4, 1, makePositioning<QZEBffGPOSLut4Struct, MarkBasePosFormat1Subtable>);
    List::registerElementClass(true, 5, 1, makePositioning<QZEBffGPOSLut5Struct, MarkLigPosFormat1Subtable>);
    // Mark-to-mark subtables have the same layout as mark-to-base ones, so the record type of
    // lookup type 4 serves here too.
    List::registerElementClass(true, 6, 1, makePositioning<QZEBffGPOSLut6Struct, MarkBasePosFormat1Subtable>);

    QZEBffOTFTableFactory::registerTable(SfntStringToTag("BASE"),
                                         [](QZEBffNode* parent, const char* name, int access) -> QZEBffOTFTabNode* {
                                             return new QZEBffBASENode(parent, name, access);
                                         });
    QZEBffOTFTableFactory::registerTable(SfntStringToTag("GDEF"),
                                         [](QZEBffNode* parent, const char* name, int access) -> QZEBffOTFTabNode* {
                                             return new QZEBffGDEFNode(parent, name, access);
                                         });
}

} // namespace

void registerLayoutTableNodes()
{
    // The lambda captures nothing, so its arguments are all that can tell the new node which of
    // the two tables it stands for.
    const auto makeLayout = [](QZEBffNode* parent, const char* name, int access) -> QZEBffOTFTabNode* {
        return new QZEBffLayoutTableNode(parent, name, access);
    };
    QZEBffOTFTableFactory::registerTable(SfntStringToTag("GPOS"), makeLayout);
    QZEBffOTFTableFactory::registerTable(SfntStringToTag("GSUB"), makeLayout);
    registerLayoutSubstitutionAndContextNodes();
    registerPositioningNodes();
}
