/*
 * Searches the font's 'name' table, decoding it afresh on each call, for the first record with a
 * given ID and copies its text up to the zero byte.
 */
#include "dumper/dump_featname.h"

#include "dumper/dump_name.h"
#include "sfnt/sfnt_name.h"
#include "sfnt/sfnt_records.h"

namespace {
const uint32_t kNameTag = 0x6E616D65;
}

DumpResult findNameString(SfntFont* font, int nameId, std::string* text)
{
    text->clear();
    const SfntTableEntry* entry = dumpFindTable(font, kNameTag);
    if (!entry)
        return DUMP_NO_NAME;
    SfntNameHolder name;
    if (DumpResult r = ExtIntNameTable(entry->data, entry->length, name.out()))
        return r;
    for (uint32_t i = 0; i < name->numberOfRecords; ++i) {
        const SfntNameRecord& record = name->records[i];
        if (record.nameId != nameId)
            continue;
        if (const uint8_t* s = record.nameString) {
            for (; *s; ++s)
                text->push_back(*s >= 128 ? ' ' : static_cast<char>(*s));
        }
        // The first match ends the search even if it has no string.
        break;
    }
    return DUMP_OK;
}
