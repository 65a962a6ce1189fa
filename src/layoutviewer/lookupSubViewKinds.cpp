// Which sub-view shows which lookup on the GPOS/GSUB viewer's Image page.
#include "layoutviewer/OTFLookupDisplay.h"

namespace {

struct KindEntry {
    const char* tag;
    int firstType;
    int lastType;
    OTFLookupDisplay::Kind kind;
};

// Sub-views are entered here as they are built; a lookup without one gets
// the Image page's message.
const KindEntry kKinds[] = {
    {"", 0, -1, {nullptr, nullptr}},
};

} // namespace

const OTFLookupDisplay::Kind* OTFLookupDisplay::kindFor(const QString& tableTag, int lookupType)
{
    for (const KindEntry& e : kKinds)
        if (e.kind.make && tableTag == QLatin1String(e.tag) && lookupType >= e.firstType && lookupType <= e.lastType)
            return &e.kind;
    return nullptr;
}
