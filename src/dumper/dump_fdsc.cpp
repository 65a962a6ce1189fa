#include "dumper/dump_fdsc.h"

#include "sfnt/sfnt_cursor.h"

#include <new>

namespace {
const uint32_t kFdscTag = 0x66647363;
}

DumpResult ExtIntFdscTable(const uint8_t* bytes, uint32_t length, FdscTable** table)
{
    *table = new (std::nothrow) FdscTable;
    if (!*table)
        return DUMP_ERR_MEMORY;
    FdscTable& t = **table;
    SfntCursor c(bytes, length);
    t.version = c.s32();
    t.descriptorCount = c.u32();
    if (!c.ok() || t.descriptorCount > c.remaining() / 8)
        return DUMP_ERR_BAD_DATA;
    t.descriptors.resize(t.descriptorCount);
    for (FdscDescriptor& d : t.descriptors) {
        d.tag = c.u32();
        d.value = c.s32();
    }
    return c.ok() ? DUMP_OK : DUMP_ERR_BAD_DATA;
}

void freeFdscTable(FdscTable** table)
{
    if (!table)
        return;
    delete *table;
    *table = nullptr;
}

DumpResult dumpFdscTable(SfntFont* font, const char* dumpPath)
{
    const SfntTableEntry* entry = dumpFindTable(font, kFdscTag);
    if (!entry)
        return DUMP_NO_FDSC;
    FdscTable* fdsc = nullptr;
    if (DumpResult r = ExtIntFdscTable(entry->data, entry->length, &fdsc)) {
        freeFdscTable(&fdsc);
        return r;
    }
    DumpFile out;
    out.setFlush(false);
    if (!out.open(dumpPath)) {
        freeFdscTable(&fdsc);
        return DUMP_ERR_OPEN;
    }
    out.banner("   *** 'fdsc' - Font Descriptors Table ****");
    out.offsetLength(entry);
    out.line("   Font descriptors table header");
    out.line("   -----------------------------");
    out.blank();
    out.linef("   Version:         %6.2f", dumpFixed(fdsc->version));
    out.linef("   descriptorCount: %6d", static_cast<int>(fdsc->descriptorCount));
    out.blank();
    out.line("   Font descriptor array");
    out.line("   ---------------------");
    out.blank();
    out.line("   Tag:        Value:");
    out.line("   ------------------");
    out.blank();
    for (const FdscDescriptor& d : fdsc->descriptors)
        out.linef("   %c%c%c%c        %6.2f", static_cast<char>(d.tag >> 24), static_cast<char>(d.tag >> 16),
                  static_cast<char>(d.tag >> 8), static_cast<char>(d.tag), dumpFixed(d.value));
    out.blank(2);
    freeFdscTable(&fdsc);
    return out.close();
}
