/*
 * Prints the hinting tables as text: the control values eight to a line, and the instruction
 * programs as fixed-width items. The two program listings share one routine and differ only in
 * tag, title and the result for a missing table. That routine passes the table's bytes to the item
 * printer, which decodes one instruction at a time and writes its text followed by its values.
 * Table lookup, and decoding for the control values, come before the dump file is opened, so a
 * failure there returns without opening it.
 */
#include "dumper/dump_program.h"

#include "sfnt/sfnt_cvtgasp.h"

#include "sfnt/sfnt_instructions.h"
#include "sfnt/sfnt_records.h"

#include <vector>

namespace {

// Items of 14 places; a line holds five of them behind three blanks.
class ItemWriter {
public:
    explicit ItemWriter(DumpFile& out) : out_(out) { out_.piece("   "); }

    void text(const char* t)
    {
        out_.piecef("%14s", t);
        advance();
    }
    void value(int32_t v)
    {
        out_.piecef("%14d", static_cast<int>(v));
        advance();
    }

private:
    // Counts places, not characters: the column starts at 3 for the blanks and grows by 14 per
    // item. After four items it is 59 and the line goes on; after the fifth it is 73, above 70,
    // and a new line starts at once. A block of exactly five items therefore leaves a line holding
    // only the three blanks.
    void advance()
    {
        column_ += 14;
        if (column_ > 70) {
            out_.endLine();
            out_.piece("   ");
            column_ = 3;
        }
    }

    DumpFile& out_;
    int column_ = 3;
};

// Serves both as the size of the value buffer and as the limit given to the decoder. The limit
// must not exceed the buffer, or values could be stored past its end.
constexpr int32_t kValueLimit = 2048;

} // namespace

void dumpInstructionItems(DumpFile& out, const uint8_t* code, uint32_t length, bool keepCount)
{
    // The writer puts out its three blanks on construction, so a null or zero-length block still
    // leaves them on the line.
    ItemWriter items(out);
    if (!code)
        return;
    std::vector<int32_t> values(kValueLimit);
    int32_t count = 0;
    const uint8_t* pos = code;
    const uint8_t* end = code + length;
    while (pos < end) {
        if (!keepCount)
            count = 0;
        // Values from before up to count belong to the current instruction. With keepCount, if
        // before is 2 and count becomes 5, the items are values[4], values[3] and values[2].
        // Without it before is 0 each time.
        const int32_t before = count;
        // The call moves pos forward; the loop has no other step that brings it to end.
        const char* text = SfntInstructionMnemonic(&pos, end, values.data(), &count, kValueLimit);
        items.text(text);
        for (int32_t i = count - 1; i >= before; --i)
            items.value(values[i]);
    }
}

DumpResult dumpCvtTable(SfntFont* font, const char* dumpPath)
{
    const SfntTableEntry* entry = dumpFindTable(font, SFNT_TAG('c', 'v', 't', ' '));
    if (!entry)
        return DUMP_NO_CVT;
    SfntCvtHolder cvt;
    const DumpResult rc = SfntExtIntCvt(entry->data, cvt.out(), entry->length);
    if (rc != DUMP_OK)
        return rc;
    DumpFile out;
    if (!out.open(dumpPath))
        return DUMP_ERR_OPEN;
    out.banner("   ****** 'cvt' - Control Value Table *****");
    out.offsetLength(entry);
    out.line("          Cvt Values:");
    out.line("   Index:");
    out.blank();
    out.piecef("   %5d:", 0);
    out.piece("    ");
    // Values without an array list as an empty table: just the index 0 already written. After i =
    // 7 the line ends and the next one opens with index 8, so a count of 16 ends on a line with
    // index 16 and no values.
    for (uint32_t i = 0; cvt->values && i < cvt->count; ++i) {
        out.piecef("%6d  ", int(cvt->values[i]));
        if (i % 8 == 7) {
            out.endLine();
            out.piecef("   %5d:", static_cast<int>(i + 1));
            out.piece("    ");
        }
    }
    out.endLine();
    out.blank();
    out.blank();
    return out.close();
}

namespace {

DumpResult dumpProgram(SfntFont* font, const char* dumpPath, uint32_t tag, DumpResult missing, const char* title)
{
    const SfntTableEntry* entry = dumpFindTable(font, tag);
    if (!entry)
        return missing;
    DumpFile out;
    if (!out.open(dumpPath))
        return DUMP_ERR_OPEN;
    out.banner(title);
    out.offsetLength(entry);
    // The false makes the value count restart at each instruction, so the limit applies per
    // instruction rather than to the whole program. The item writer leaves its last line open, and
    // what follows has to end it.
    dumpInstructionItems(out, entry->data, entry->length, false);
    out.blank(3);
    return out.close();
}

} // namespace

DumpResult dumpFpgmTable(SfntFont* font, const char* dumpPath)
{
    return dumpProgram(font, dumpPath, SFNT_TAG('f', 'p', 'g', 'm'), DUMP_NO_FPGM,
                       "   ********* 'fpgm' - font program ********");
}

DumpResult dumpPrepTable(SfntFont* font, const char* dumpPath)
{
    return dumpProgram(font, dumpPath, SFNT_TAG('p', 'r', 'e', 'p'), DUMP_NO_PREP,
                       "   ********** 'prep' - CVT program ********");
}
