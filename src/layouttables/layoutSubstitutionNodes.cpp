#include "layouttables/layoutSubstitutionNodes.h"

#include "layouttables/QZEBffGPOSLut7Fmt2Struct.h"
#include "layouttables/QZEBffGPOSLut8Fmt2Struct.h"
#include "layouttables/QZEBffGSUBLut1GIDSUBList.h"
#include "layouttables/QZEBffGSUBLut2GIDMULList.h"
#include "layouttables/QZEBffGSUBLut3GIDALTList.h"
#include "layouttables/QZEBffGSUBLut4LigatureList.h"
#include "layouttables/QZEBffGSUBLut5Fmt2Struct.h"
#include "layouttables/QZEBffGSUBLut6Fmt2Struct.h"
#include "layouttables/QZEBffGSUBLut6Fmt3Struct.h"
#include "layouttables/QZEBffLayoutChainContextFmt3Struct.h"
#include "layouttables/QZEBffLayoutSubtableList.h"

void registerLayoutSubstitutionAndContextNodes()
{
    // The substitution subtables and the context subtables of both tables. A
    // node is made bound to its subtable; the subtable list binds it again only
    // for another subtable, so that each binding builds its lists (and
    // reports) once.
    using Subtables = QZEBffLayoutSubtableList;
    Subtables::registerElementClass(false, 1, 1, [](void* record, QZEBffNode* parent, const char*) -> QZEBffNode* {
        return new QZEBffGSUBLut1GIDSUBList(static_cast<SubTableStruct*>(record), parent, 0);
    });
    Subtables::registerElementClass(false, 1, 2, [](void* record, QZEBffNode* parent, const char*) -> QZEBffNode* {
        return new QZEBffGSUBLut1GIDSUBList(static_cast<SubTableStruct*>(record), parent, 0);
    });
    Subtables::registerElementClass(false, 2, 1, [](void* record, QZEBffNode* parent, const char*) -> QZEBffNode* {
        return new QZEBffGSUBLut2GIDMULList(record, parent, 0);
    });
    Subtables::registerElementClass(false, 3, 1, [](void* record, QZEBffNode* parent, const char*) -> QZEBffNode* {
        return new QZEBffGSUBLut3GIDALTList(record, parent, 0);
    });
    Subtables::registerElementClass(false, 4, 1, [](void* record, QZEBffNode* parent, const char*) -> QZEBffNode* {
        return new QZEBffGSUBLut4LigatureList(record, parent, 0);
    });
    Subtables::registerElementClass(false, 5, 2, [](void* record, QZEBffNode* parent, const char*) -> QZEBffNode* {
        return new QZEBffGSUBLut5Fmt2Struct(record, parent, 0);
    });
    Subtables::registerElementClass(false, 6, 2, [](void* record, QZEBffNode* parent, const char*) -> QZEBffNode* {
        return new QZEBffGSUBLut6Fmt2Struct(record, parent, 0);
    });
    Subtables::registerElementClass(true, 7, 2, [](void* record, QZEBffNode* parent, const char*) -> QZEBffNode* {
        return new QZEBffGPOSLut7Fmt2Struct(record, parent, 0);
    });
    Subtables::registerElementClass(true, 8, 2, [](void* record, QZEBffNode* parent, const char*) -> QZEBffNode* {
        return new QZEBffGPOSLut8Fmt2Struct(record, parent, 0);
    });
    // Format 3 of both tables is the shared node; under 'GSUB' it is made as
    // its substitution class, which is the shared class too.
    Subtables::registerElementClass(false, 6, 3, [](void* record, QZEBffNode* parent, const char*) -> QZEBffNode* {
        return new QZEBffGSUBLut6Fmt3Struct(record, parent, 0);
    });
    Subtables::registerElementClass(true, 8, 3, [](void* record, QZEBffNode* parent, const char* name) -> QZEBffNode* {
        return new QZEBffLayoutChainContextFmt3Struct(record, parent, name, 0);
    });
}
