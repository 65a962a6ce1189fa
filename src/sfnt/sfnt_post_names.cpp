// The 258 standard Macintosh glyph names of the 'post' table, with entries
// 1, 2 and 172 in their "uniXXXX" form.
#include "sfnt/sfnt_post.h"

#include "sfnt/sfnt_cursor.h"

namespace {

// The position in this array is the name index stored in font files, so entries must not be
// sorted, inserted or removed: "space" has to stay at 3 and "dcroat" at 257.
const char* const kStandardNames[] = {
    ".notdef", "uni0000", "uni000D", "space", "exclam", "quotedbl", "numbersign", "dollar", "percent",
    "ampersand", "quotesingle", "parenleft", "parenright", "asterisk", "plus", "comma", "hyphen", "period",
    "slash", "zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "colon",
    "semicolon", "less", "equal", "greater", "question", "at", "A", "B", "C", "D", "E", "F", "G", "H", "I",
    "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z", "bracketleft",
    "backslash", "bracketright", "asciicircum", "underscore", "grave", "a", "b", "c", "d", "e", "f", "g", "h",
    "i", "j", "k", "l", "m", "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z", "braceleft",
    "bar", "braceright", "asciitilde", "Adieresis", "Aring", "Ccedilla", "Eacute", "Ntilde", "Odieresis",
    "Udieresis", "aacute", "agrave", "acircumflex", "adieresis", "atilde", "aring", "ccedilla", "eacute",
    "egrave", "ecircumflex", "edieresis", "iacute", "igrave", "icircumflex", "idieresis", "ntilde", "oacute",
    "ograve", "ocircumflex", "odieresis", "otilde", "uacute", "ugrave", "ucircumflex", "udieresis", "dagger",
    "degree", "cent", "sterling", "section", "bullet", "paragraph", "germandbls", "registered", "copyright",
    "trademark", "acute", "dieresis", "notequal", "AE", "Oslash", "infinity", "plusminus", "lessequal",
    "greaterequal", "yen", "mu", "partialdiff", "summation", "product", "pi", "integral", "ordfeminine",
    "ordmasculine", "Omega", "ae", "oslash", "questiondown", "exclamdown", "logicalnot", "radical", "florin",
    "approxequal", "Delta", "guillemotleft", "guillemotright", "ellipsis", "uni00A0", "Agrave", "Atilde",
    "Otilde", "OE", "oe", "endash", "emdash", "quotedblleft", "quotedblright", "quoteleft", "quoteright",
    "divide", "lozenge", "ydieresis", "Ydieresis", "fraction", "currency", "guilsinglleft", "guilsinglright",
    "fi", "fl", "daggerdbl", "periodcentered", "quotesinglbase", "quotedblbase", "perthousand", "Acircumflex",
    "Ecircumflex", "Aacute", "Edieresis", "Egrave", "Iacute", "Icircumflex", "Idieresis", "Igrave", "Oacute",
    "Ocircumflex", "apple", "Ograve", "Uacute", "Ucircumflex", "Ugrave", "dotlessi", "circumflex", "tilde",
    "macron", "breve", "dotaccent", "ring", "cedilla", "hungarumlaut", "ogonek", "caron", "Lslash", "lslash",
    "Scaron", "scaron", "Zcaron", "zcaron", "brokenbar", "Eth", "eth", "Yacute", "yacute", "Thorn", "thorn",
    "minus", "multiply", "onesuperior", "twosuperior", "threesuperior", "onehalf", "onequarter",
    "threequarters", "franc", "Gbreve", "gbreve", "Idotaccent", "Scedilla", "scedilla", "Cacute", "cacute",
    "Ccaron", "ccaron", "dcroat",
};
// Catches a missing or additional entry at compile time, but not two entries that changed places.
static_assert(sizeof(kStandardNames) / sizeof(kStandardNames[0]) == SFNT_POST_STANDARD_NAMES);

} // namespace

// The strings are static and must not be freed, unlike custom names. The range check makes any
// int32_t acceptable, including the -1 that stands for no index elsewhere.
const char* SfntPostStandardName(int32_t index)
{
    if (index < 0 || index >= int32_t(SFNT_POST_STANDARD_NAMES))
        return nullptr;
    return kStandardNames[index];
}

const char* SfntPostPublishedName(int32_t index)
{
    switch (index) {
    case 1:
        return ".null";
    case 2:
        return "nonmarkingreturn";
    case 172:
        return "nonbreakingspace";
    default:
        return nullptr;
    }
}

// Finds one index without building a SfntPost, so nothing is allocated. The result is not compared
// with the number of names in the table; an index of 258 or more may have no string behind it.
int32_t SfntPostStoredNameIndex(const uint8_t* bytes, uint32_t length, uint32_t glyph)
{
    constexpr uint32_t kVersion1 = 0x00010000;
    constexpr uint32_t kVersion2 = 0x00020000;
    constexpr uint64_t kHeaderLength = 32;
    SfntCursor post(bytes, length);
    const uint32_t version = post.u32();
    if (!post.ok())
        return -1;
    // Version 1 stores no indexes: glyph n simply has standard name n, so glyph 36 gives 36 ("A")
    // and glyph 258 gives -1.
    if (version == kVersion1)
        return glyph < SFNT_POST_STANDARD_NAMES ? int32_t(glyph) : -1;
    // The version 2 glyph count follows the 32-byte header, and the indexes follow the count.
    if (version != kVersion2 || !post.seek(kHeaderLength))
        return -1;
    const uint16_t count = post.u16();
    // The glyph is checked against the stored count first, since bytes beyond the index array
    // belong to the name strings. Glyph 5 is then read at 32 + 2 + 2 * 5 = 44.
    if (!post.ok() || glyph >= count || !post.skip(2 * uint64_t(glyph)))
        return -1;
    const uint16_t index = post.u16();
    // The count may promise more entries than the table has, so the last read is checked as well.
    return post.ok() ? int32_t(index) : -1;
}
