/*
 * Turns one TrueType instruction at a time into readable text and collects the numbers a push
 * carries. SfntInstructionMnemonic takes the opcode byte, copies a text from the name table or
 * builds one, then walks the inline push data up to the end of the block. The text lands in the
 * shared buffer gText, so a caller has to use or copy it before decoding again.
 */
#include "sfnt/sfnt_instructions.h"

#include <cstdio>
#include <cstring>

namespace {

// Names of the opcodes without flag bits or with their flags spelled out;
// null for the undefined ones and for the pushes and the flag groups, which
// are formatted below.
const char* const kNames[0xC0] = {
    "SVTCA[0]", "SVTCA[1]", "SPVTCA[0]", "SPVTCA[1]", "SFVTCA[0]", "SFVTCA[1]", "SPVTL[0]", "SPVTL[1]",
    "SFVTL[0]", "SFVTL[1]", "SPVFS[]", "SFVFS[]", "GPV[]", "GFV[]", "SFVTPV[]", "ISECT[]",
    "SRP0[]", "SRP1[]", "SRP2[]", "SZP0[]", "SZP1[]", "SZP2[]", "SZPS[]", "SLOOP[]",
    "RTG[]", "RTHG[]", "SMD[]", "ELSE[]", "JMPR[]", "SCVTCI[]", "SSWCI[]", "SSW[]",
    "DUP[]", "POP[]", "CLEAR[]", "SWAP[]", "DEPTH[]", "CINDEX[]", "MINDEX[]", "ALIGNPTS[]",
    nullptr, "UTP[]", "LOOPCALL[]", "CALL[]", "FDEF[]", "ENDF[]", "MDAP[0]", "MDAP[1]",
    "IUP[0]", "IUP[1]", "SHP[0]", "SHP[1]", "SHC[0]", "SHC[1]", "SHZ[0]", "SHZ[1]",
    "SHPIX[]", "IP[]", "MSIRP[0]", "MSIRP[1]", "ALIGNRP[]", "RTDG[]", "MIAP[0]", "MIAP[1]",
    nullptr, nullptr, "WS[]", "RS[]", "WCVTP[]", "RCVT[]", "GC[0]", "GC[1]",
    "SCFS[]", "MD[0]", "MD[1]", "MPPEM[]", "MPS[]", "FLIPON[]", "FLIPOFF[]", "DEBUG[]",
    "LT[]", "LTEQ[]", "GT[]", "GTEQ[]", "EQ[]", "NEQ[]", "ODD[]", "EVEN[]",
    "IF[]", "EIF[]", "AND[]", "OR[]", "NOT[]", "DELTAP1[]", "SDB[]", "SDS[]",
    "ADD[]", "SUB[]", "DIV[]", "MUL[]", "ABS[]", "NEG[]", "FLOOR[]", "CEILING[]",
    "ROUND[00]", "ROUND[01]", "ROUND[10]", "ROUND[11]", "NROUND[00]", "NROUND[01]", "NROUND[10]", "NROUND[11]",
    "WCVTF[]", "DELTAP2[]", "DELTAP3[]", "DELTAC1[]", "DELTAC2[]", "DELTAC3[]", "SROUND[]", "S45ROUND[]",
    "JROT[]", "JROF[]", "ROFF[]", nullptr, "RUTG[]", "RDTG[]", "SANGW[]", "AA[]",
    "FLIPPT[]", "FLIPRGON[]", "FLIPRGOFF[]", nullptr, nullptr, "SCANCTRL[]", "SDPVTL[0]", "SDPVTL[1]",
    "GETINFO[]", "IDEF[]", "ROLL[]", "MAX[]", "MIN[]", "SCANTYPE[]", "INSTCTRL[]", nullptr,
    // 0x90-0xAF undefined, 0xB0-0xBF the pushes
};

// One buffer for the whole process, not one per thread, so calls must not overlap.
char gText[32];

// The low bits of an opcode as binary digits, most significant first.
void flagText(const char* name, unsigned bits, unsigned digits)
{
    // Room for seven digits and the terminator; the calls below ask for three or five.
    char flags[8];
    for (unsigned i = 0; i < digits; ++i)
        flags[i] = char('0' + ((bits >> (digits - 1 - i)) & 1));
    flags[digits] = 0;
    std::snprintf(gText, sizeof gText, "%s[%s]", name, flags);
}

} // namespace

const char* SfntInstructionMnemonic(const uint8_t** position, const uint8_t* end, int32_t* values, int32_t* count,
                                    int32_t limit)
{
    const uint8_t* p = *position;
    // The text is empty here and *position stays put, so a loop over a program has to test for the
    // end itself.
    if (!p || p >= end) {
        gText[0] = 0;
        return gText;
    }
    unsigned opcode = *p++;
    // Bytes left from the given place on.
    auto left = [&](const uint8_t* at) -> long { return at < end ? long(end - at) : 0; };
    unsigned items = 0;
    bool words = false;
    if (opcode == 0x40 || opcode == 0x41) {
        // A count byte cut off by the end counts as zero items.
        unsigned n = left(p) > 0 ? *p : 0;
        std::snprintf(gText, sizeof gText, opcode == 0x40 ? "NPUSHB[%d]" : "NPUSHW[%d]", int(n));
        if (left(p) > 0)
            ++p;  // count byte
        items = n;
        words = opcode == 0x41;
    } else if (opcode >= 0xB0 && opcode <= 0xBF) {
        flagText(opcode < 0xB8 ? "PUSHB" : "PUSHW", opcode & 7, 3);
        // The low three bits hold the count less one: 0xB2 gives PUSHB[010] and three items.
        items = (opcode & 7) + 1;
        words = opcode >= 0xB8;
    } else if (opcode >= 0xC0) {
        flagText(opcode < 0xE0 ? "MDRP" : "MIRP", opcode & 0x1F, 5);
    } else if (opcode < 0x90 && kNames[opcode]) {
        std::snprintf(gText, sizeof gText, "%s", kNames[opcode]);
    } else {
        std::snprintf(gText, sizeof gText, "UNKOWN: 0x%X", opcode);
    }
    for (unsigned i = 0; i < items; ++i) {
        unsigned size = words ? 2 : 1;
        // An item must be there whole: a word with one byte left is dropped, though the text still
        // names the full count.
        if (left(p) < long(size)) {
            // Cut off by the end of the block: the step still reaches the end.
            p = end;
            break;
        }
        // Words are signed and bytes are not: FF FE pushes -2 as a word, while FE pushes 254 as a
        // byte.
        int32_t value = words ? int32_t(int16_t(uint16_t((p[0] << 8) | p[1]))) : int32_t(p[0]);
        // Values past the limit are dropped, but the step over them goes on, so the next call
        // starts at a real opcode.
        if (values && count && *count < limit)
            values[(*count)++] = value;
        p += size;
    }
    *position = p < end ? p : end;
    return gText;
}
