// Which sub-view shows which lookup on the GPOS/GSUB viewer's Image page.
#include "layoutviewer/OTFContextualDisplay.h"
#include "layoutviewer/OTFGPOSDisplay1.h"
#include "layoutviewer/OTFGPOSDisplay3.h"
#include "layoutviewer/OTFGPOSDisplay4.h"
#include "layoutviewer/OTFGSUBDisplay4.h"
#include "layoutviewer/OTFLookupDisplay.h"

namespace {

// Both ends of the type range are included.
struct KindEntry {
    const char* tag;
    int firstType;
    int lastType;
    OTFLookupDisplay::Kind kind;
};

// View must derive from OTFLookupDisplay, or the cast does not compile, and must have a
// constructor that accepts a null pointer and an empty second argument. Each call of the stored
// function creates a new view.
template <class View>
OTFLookupDisplay::Kind kindOf()
{
    return {&View::staticMetaObject, [] { return static_cast<OTFLookupDisplay*>(new View(nullptr, {})); }};
}

// A lookup type without an entry gets the Image page's message.
const KindEntry kKinds[] = {
    {"GPOS", 1, 1, kindOf<OTFGPOSDisplay3>()},
    {"GPOS", 2, 2, kindOf<OTFGPOSDisplay1>()},
    {"GPOS", 4, 6, kindOf<OTFGPOSDisplay4>()},
    {"GPOS", 7, 8, kindOf<OTFContextualDisplay>()},
    {"GSUB", 1, 4, kindOf<OTFGSUBDisplay4>()},
    {"GSUB", 5, 6, kindOf<OTFContextualDisplay>()},
};

} // namespace

// The result points into the constant table, so callers must not delete it. GPOS type 5 falls in
// the entry for 4 to 6, while GPOS type 3 has no entry and gives null.
const OTFLookupDisplay::Kind* OTFLookupDisplay::kindFor(const QString& tableTag, int lookupType)
{
    for (const KindEntry& e : kKinds)
        if (tableTag == QLatin1String(e.tag) && lookupType >= e.firstType && lookupType <= e.lastType)
            return &e.kind;
    return nullptr;
}
