/*
 * Checks SfntInstructionMnemonic, which decodes one TrueType instruction per call: it returns the
 * text, moves the caller's pointer past the opcode and its inline data, and appends pushed values
 * to an array with a running count. Most tests run a single step through decode; the last one
 * loops over a whole program.
 */
#include "sfnt/sfnt_instructions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Step {
    std::string text;
    long step;
    std::vector<int32_t> values;
};

// startCount acts as if earlier pushes had already filled part of the array, and only values added
// after it are returned. limit must not exceed the 2048 entries of the buffer.
Step decode(const std::vector<uint8_t>& bytes, int32_t startCount = 0, int32_t limit = 2048)
{
    std::vector<int32_t> values(2048, 0);
    int32_t count = startCount;
    const uint8_t* p = bytes.data();
    Step s;
    s.text = SfntInstructionMnemonic(&p, bytes.data() + bytes.size(), values.data(), &count, limit);
    s.step = p - bytes.data();
    s.values.assign(values.begin() + startCount, values.begin() + count);
    return s;
}

TEST(Instructions, TextsOfEveryOpcodeGroup)
{
    struct Case { uint8_t opcode; const char* text; };
    // Digits in brackets are the low opcode bits in binary: 0xD6 is 0x16 above 0xC0, hence
    // MDRP[10110].
    const Case cases[] = {
        {0x00, "SVTCA[0]"}, {0x0D, "GFV[]"}, {0x28, "UNKOWN: 0x28"}, {0x2F, "MDAP[1]"}, {0x3E, "MIAP[0]"},
        {0x46, "GC[0]"}, {0x5D, "DELTAP1[]"}, {0x6A, "ROUND[10]"}, {0x6F, "NROUND[11]"}, {0x7B, "UNKOWN: 0x7B"},
        {0x7F, "AA[]"}, {0x83, "UNKOWN: 0x83"}, {0x87, "SDPVTL[1]"}, {0x8E, "INSTCTRL[]"},
        {0x8F, "UNKOWN: 0x8F"}, {0xA5, "UNKOWN: 0xA5"}, {0xC0, "MDRP[00000]"}, {0xD6, "MDRP[10110]"},
        {0xE0, "MIRP[00000]"}, {0xFF, "MIRP[11111]"},
    };
    for (const Case& c : cases) {
        // The extra zero byte must stay unread, so the step is 1.
        Step s = decode({c.opcode, 0x00});
        EXPECT_EQ(s.text, c.text) << int(c.opcode);
        EXPECT_EQ(s.step, 1);
        EXPECT_TRUE(s.values.empty());
    }
}

TEST(Instructions, Pushes)
{
    // Words are big-endian and signed, so FF FE gives -2, while the single byte FF below stays
    // 255.
    Step w = decode({0xB8, 0x01, 0x00});
    EXPECT_EQ(w.text, "PUSHW[000]");
    EXPECT_EQ(w.step, 3);
    EXPECT_EQ(w.values, std::vector<int32_t>{256});
    EXPECT_EQ(decode({0xB8, 0xFF, 0xFE}).values, std::vector<int32_t>{-2});
    EXPECT_EQ(decode({0xB0, 0xFF}).values, std::vector<int32_t>{255});

    std::vector<uint8_t> b8 = {0xB7, 1, 2, 3, 4, 5, 6, 7, 8};
    Step pb = decode(b8);
    EXPECT_EQ(pb.text, "PUSHB[111]");
    EXPECT_EQ(pb.step, 9);
    EXPECT_EQ(pb.values.size(), 8u);
    std::vector<uint8_t> w8(17, 0);
    w8[0] = 0xBF;
    EXPECT_EQ(decode(w8).step, 17);

    // A count of zero uses two bytes and leaves 0x2F for the next call.
    Step empty = decode({0x40, 0x00, 0x2F});
    EXPECT_EQ(empty.text, "NPUSHB[0]");
    EXPECT_EQ(empty.step, 2);
    EXPECT_TRUE(empty.values.empty());

    // At the limit: nothing is stored, the step is whole.
    Step full = decode({0x41, 3, 0, 1, 0, 2, 0, 3}, 2048, 2048);
    EXPECT_EQ(full.text, "NPUSHW[3]");
    EXPECT_EQ(full.step, 8);
    EXPECT_TRUE(full.values.empty());
}

TEST(Instructions, PushesCutByTheEndOfTheBlock)
{
    // The text keeps the announced count of 10, but only the four bytes present are stored and the
    // pointer stops at the end.
    Step cut = decode({0x40, 10, 1, 2, 3, 4});
    EXPECT_EQ(cut.text, "NPUSHB[10]");
    EXPECT_EQ(cut.step, 6);
    EXPECT_EQ(cut.values, (std::vector<int32_t>{1, 2, 3, 4}));
    // Two words are announced and three bytes remain: the odd last byte is skipped without giving
    // a value.
    Step word = decode({0xB9, 0x01, 0x02, 0x03});
    EXPECT_EQ(word.step, 4);
    EXPECT_EQ(word.values, std::vector<int32_t>{0x0102});
    EXPECT_EQ(decode({0x41}).step, 1);
}

TEST(Instructions, ListingOfAKnownProgram)
{
    // A typical glyph program: push, move direct relative point, interpolate.
    const std::vector<uint8_t> program = {0xB1, 0x02, 0x05, 0x2E, 0xC1, 0x40, 0x02, 0x07, 0x09, 0x39, 0x30, 0x28};
    std::vector<std::string> listing;
    const uint8_t* p = program.data();
    const uint8_t* end = p + program.size();
    while (p < end) {
        std::vector<int32_t> values(2048);
        int32_t count = 0;
        std::string text = SfntInstructionMnemonic(&p, end, values.data(), &count, 2048);
        for (int32_t i = 0; i < count; ++i)
            text += " " + std::to_string(values[i]);
        listing.push_back(text);
    }
    EXPECT_EQ(listing, (std::vector<std::string>{"PUSHB[001] 2 5", "MDAP[0]", "MDRP[00001]", "NPUSHB[2] 7 9",
                                                 "IP[]", "IUP[0]", "UNKOWN: 0x28"}));
}

} // namespace
