// A font collection built byte by byte whose fonts name their glyph 1
// differently, for window titles that must take the names of the font shown.
#pragma once

#include "support/SfntBuilder.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace two_names {

// A collection of two fonts whose glyph 1 has a name of its own in each:
// "A.mono" in font 0, "A" in font 1 ('post' version 2).
inline std::vector<uint8_t> collection()
{
    using vorna::test::Bytes;
    using vorna::test::SfntBuilder;
    auto fontNaming = [](const char* name) {
        Bytes post;
        post.u32(0x00020000).u32(0).s16(-100).s16(50).u32(0).u32(0).u32(0).u32(0).u32(0);
        post.u16(2).u16(0);
        const size_t length = std::strlen(name);
        if (std::strcmp(name, "A") == 0) {
            post.u16(36);  // the standard Macintosh name "A"
        } else {
            post.u16(258);
            post.u8(uint32_t(length));
            for (size_t i = 0; i < length; ++i)
                post.u8(uint8_t(name[i]));
        }
        Bytes loca, hmtx;
        for (int i = 0; i < 3; ++i)
            loca.u32(0);
        for (int i = 0; i < 2; ++i)
            hmtx.u16(500).s16(0);
        SfntBuilder font;
        font.add("head", SfntBuilder::minimalHead(1000, 1))
            .add("hhea", SfntBuilder::minimalHhea(2))
            .add("maxp", SfntBuilder::minimalMaxp(2, true))
            .add("hmtx", hmtx)
            .add("loca", loca)
            .add("glyf", {0, 0, 0, 0})
            .add("post", post)
            .sortTags(true);
        return font;
    };
    return vorna::test::buildCollection({fontNaming("A.mono"), fontNaming("A")}, false);
}

} // namespace two_names
