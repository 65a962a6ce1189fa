/*
 * Turns a 'post' table into an editable record and back, and edits the glyph names in between.
 * SfntExtIntPost reads the header and then either the version 2 names or, for another version, the
 * raw bytes behind it; SfntIntExtPost writes the same parts in the same order. A glyph's name is
 * reached in two steps: the glyph number selects an entry of glyphNameIndex, and that index
 * selects a standard name or an entry of customNames. Edits can leave custom names that no glyph
 * uses; they stay until SfntPostPackNames drops them and renumbers the rest.
 */
#include "sfnt/sfnt_post.h"

#include "sfnt/sfnt_cursor.h"
#include "sfnt/sfnt_offsetbuffer.h"

#include <cstdlib>
#include <cstring>
#include <iterator>

namespace {

constexpr uint32_t kVersion2 = 0x00020000;
constexpr uint32_t kVersion25 = 0x00025000;
constexpr uint32_t kHeaderSize = SfntFieldsEnd(kSfntPostHeaderFields);

// The zero-filled extra byte ends the string, so the source needs no terminator. An empty name
// still gets an allocation, which leaves null to mean out of memory.
char* copyName(const char* name, size_t length)
{
    auto* copy = static_cast<char*>(SfntCalloc(length + 1));
    if (copy && length)
        std::memcpy(copy, name, length);
    return copy;
}

// Standard indexes exist even without a list. A custom index counts from 258: with two custom
// names, 259 passes and 260 does not.
bool hasName(const SfntPostNames* list, int32_t index)
{
    if (index < 0)
        return false;
    if (index < int32_t(SFNT_POST_STANDARD_NAMES))
        return true;
    return list && uint32_t(index) - SFNT_POST_STANDARD_NAMES < list->customCount && list->customNames;
}

bool sameString(const char* a, const char* b) { return a && b && std::strcmp(a, b) == 0; }

// Appends an owned name, growing the array geometrically; false (the name
// not taken) when memory runs out.
bool appendName(SfntPostNames* list, char* name)
{
    if (list->customCount == list->customCapacity || !list->customNames) {
        // Room grows 64, 128, 256 and so on; the doubling is done in 64 bits so that it cannot
        // wrap.
        uint64_t capacity = list->customCapacity ? uint64_t(list->customCapacity) * 2 : 64;
        if (capacity < list->customCount + 1u)
            capacity = list->customCount + 1u;
        // The result goes to a local first: when realloc fails the old array is still valid and
        // must stay reachable through the list.
        auto* names = static_cast<char**>(std::realloc(list->customNames, sizeof(char*) * capacity));
        if (!names)
            return false;
        list->customNames = names;
        list->customCapacity = uint32_t(capacity);
    }
    list->customNames[list->customCount++] = name;
    return true;
}

} // namespace

uint32_t SfntPostVersion(const SfntPost* post) { return post ? post->version : 0; }

SfntPostNames* SfntPostGlyphNames(SfntPost* post) { return post ? &post->names : nullptr; }

uint16_t SfntPostNameCount(const SfntPostNames* list) { return list ? list->numGlyphs : 0; }


// Frees what the list owns but not the list itself, which is embedded in SfntPost. The reset to an
// empty list makes a second call harmless; a failed read depends on this, since
// SfntExtIntPostNames and then SfntFreePost both come here.
void SfntPostFreeNames(SfntPostNames* list)
{
    if (!list)
        return;
    for (uint32_t i = 0; list->customNames && i < list->customCount; ++i)
        std::free(list->customNames[i]);
    std::free(list->customNames);
    std::free(list->glyphNameIndex);
    *list = SfntPostNames{};
}

SfntResult SfntPostAddCustomName(SfntPostNames* list, const char* name)
{
    // With 65278 names the last one has index 258 + 65278 - 1 = 65535, the largest that a
    // glyphNameIndex entry can hold.
    if (!list || list->customCount >= SFNT_POST_MAX_CUSTOM_NAMES)
        return SFNT_ERR_BAD_DATA;
    if (!name)
        name = "";
    char* copy = copyName(name, std::strlen(name));
    // The list owns the copy only once appendName succeeds, so until then it is freed here; free
    // accepts the null of a failed copy.
    if (!copy || !appendName(list, copy)) {
        std::free(copy);
        return SFNT_ERR_MEMORY;
    }
    return SFNT_OK;
}

// Expects an empty list, because glyphNameIndex is overwritten without being freed. A version
// other than 2 returns SFNT_OK and leaves the list as it was. Indexes are stored as read, even
// past the last custom name; lookups check them later through hasName.
SfntResult SfntExtIntPostNames(SfntPostNames* list, const uint8_t* bytes, uint32_t length)
{
    if (!list)
        return SFNT_ERR_BAD_DATA;
    SfntCursor c(bytes, length);
    if (c.u32() != kVersion2)
        return SFNT_OK;
    if (!c.seek(kHeaderSize))
        return SFNT_ERR_BAD_DATA;
    uint16_t numGlyphs = c.u16();
    // The complete index array must be present before anything is allocated, so a short table
    // cannot leave the list half filled.
    if (!c.ok() || !c.has(2 * uint64_t(numGlyphs)))
        return SFNT_ERR_BAD_DATA;
    // Zero glyphs still ask for one entry, so that a null result can only mean that memory ran
    // out.
    list->glyphNameIndex = static_cast<uint16_t*>(SfntCalloc(2 * size_t(numGlyphs ? numGlyphs : 1)));
    if (!list->glyphNameIndex)
        return SFNT_ERR_MEMORY;
    list->numGlyphs = numGlyphs;
    for (uint32_t i = 0; i < numGlyphs; ++i)
        list->glyphNameIndex[i] = c.u16();
    // Names up to the first one that does not lie wholly in the table.
    while (c.remaining() > 0) {
        // Each name is a length byte followed by that many characters, without a terminator. A
        // zero byte among them ends the name for later string functions, so it is written back
        // shorter.
        uint8_t n = c.u8();
        const uint8_t* text = c.peek(n);
        if (!text)
            break;
        c.skip(n);
        if (list->customCount >= SFNT_POST_MAX_CUSTOM_NAMES)
            break;
        char* copy = copyName(reinterpret_cast<const char*>(text), n);
        if (!copy || !appendName(list, copy)) {
            std::free(copy);
            SfntPostFreeNames(list);
            return SFNT_ERR_MEMORY;
        }
    }
    return SFNT_OK;
}

// On failure *post is null and nothing is left for the caller to free. On success the caller owns
// the record and releases it with SfntFreePost.
SfntResult SfntExtIntPost(const uint8_t* bytes, uint32_t length, SfntPost** post)
{
    if (!post)
        return SFNT_ERR_BAD_DATA;
    auto* out = static_cast<SfntPost*>(SfntCalloc(sizeof(SfntPost)));
    *post = out;
    if (!out)
        return SFNT_ERR_MEMORY;
    // No table at all gives a zeroed record rather than an error.
    if (!bytes && length == 0)
        return SFNT_OK;
    SfntResult r = SfntReadFields(bytes, length, kSfntPostHeaderFields, std::size(kSfntPostHeaderFields), out)
                       ? SfntExtIntPostNames(&out->names, bytes, length)
                       : SfntResult(SFNT_ERR_BAD_DATA);
    // Other versions keep the bytes after the header unparsed, so that they can be written back
    // unchanged: a 40-byte table with a 32-byte header leaves 8 in extra.
    if (r == SFNT_OK && out->version != kVersion2 && length > kHeaderSize) {
        out->extraLength = length - kHeaderSize;
        out->extra = static_cast<uint8_t*>(SfntCalloc(out->extraLength));
        if (!out->extra)
            r = SFNT_ERR_MEMORY;
        else
            std::memcpy(out->extra, bytes + kHeaderSize, out->extraLength);
    }
    if (r != SFNT_OK)
        SfntFreePost(post);
    return r;
}

// Works in two passes that must agree: the first validates and adds up the size, the second writes
// without any bounds checks. A change to what one branch writes needs the same change in the sum
// above it. The outputs are cleared first, so they hold null and 0 after every error.
SfntResult SfntIntExtPost(const SfntPost* post, uint8_t** block, uint32_t* length)
{
    if (block)
        *block = nullptr;
    if (length)
        *length = 0;
    if (!post || !block || !length)
        return SFNT_ERR_BAD_DATA;
    const SfntPostNames& names = post->names;
    uint64_t total = kHeaderSize;
    if (post->version == kVersion2) {
        if ((names.numGlyphs && !names.glyphNameIndex) || (names.customCount && !names.customNames))
            return SFNT_ERR_BAD_DATA;
        total += 2 + 2 * uint64_t(names.numGlyphs);
        for (uint32_t i = 0; i < names.customCount; ++i) {
            size_t n = names.customNames[i] ? std::strlen(names.customNames[i]) : 0;
            // The length byte cannot hold a longer name.
            if (n > 255)
                return SFNT_ERR_BAD_DATA;
            total += 1 + n;
        }
    } else if (post->version == kVersion25 && post->extraLength < 2) {
        // Reserves two bytes that the second pass does not touch; they stay zero from the
        // allocation.
        total += 2;
    } else {
        if (post->extraLength && !post->extra)
            return SFNT_ERR_BAD_DATA;
        total += post->extraLength;
    }
    // Leaves room for rounding up to a multiple of four within 32 bits.
    if (total > UINT32_MAX - 4)
        return SFNT_ERR_BAD_DATA;
    // The block is padded but the reported length is not. Three glyphs and one custom name of five
    // letters need 32 + 2 + 6 + 6 = 46 bytes, in a block of 48.
    auto* out = static_cast<uint8_t*>(SfntCalloc(static_cast<size_t>(SfntPad4(total))));
    if (!out)
        return SFNT_ERR_MEMORY;
    SfntWriteFields(post, kSfntPostHeaderFields, std::size(kSfntPostHeaderFields), out);
    uint8_t* p = out + kHeaderSize;
    if (post->version == kVersion2) {
        SfntPutUShort(names.numGlyphs, p);
        p += 2;
        for (uint32_t i = 0; i < names.numGlyphs; ++i, p += 2)
            SfntPutUShort(names.glyphNameIndex[i], p);
        for (uint32_t i = 0; i < names.customCount; ++i) {
            size_t n = names.customNames[i] ? std::strlen(names.customNames[i]) : 0;
            *p++ = uint8_t(n);
            if (n)
                std::memcpy(p, names.customNames[i], n);
            p += n;
        }
    } else if (!(post->version == kVersion25 && post->extraLength < 2) && post->extraLength) {
        std::memcpy(p, post->extra, post->extraLength);
    }
    *block = out;
    *length = uint32_t(total);
    return SFNT_OK;
}

void SfntFreePost(SfntPost** post)
{
    if (!post || !*post)
        return;
    SfntPostFreeNames(&(*post)->names);
    std::free((*post)->extra);
    std::free(*post);
    *post = nullptr;
}

// Returns -1 for a glyph outside the list, which SfntPostNameString turns into its fallback;
// SfntPostGlyphName chains the two and so gives null.
int32_t SfntPostGetNameIndex(const SfntPostNames* list, int32_t glyph)
{
    if (!list || glyph < 0 || glyph >= int32_t(list->numGlyphs) || !list->glyphNameIndex)
        return -1;
    return list->glyphNameIndex[glyph];
}

// The string belongs to the standard table or to the list. A custom one is valid only until the
// list is packed or freed.
const char* SfntPostNameString(const SfntPostNames* list, int32_t nameIndex, const char* fallback)
{
    if (nameIndex >= 0 && nameIndex < int32_t(SFNT_POST_STANDARD_NAMES))
        return SfntPostStandardName(nameIndex);
    if (hasName(list, nameIndex))
        return list->customNames[nameIndex - int32_t(SFNT_POST_STANDARD_NAMES)];
    return fallback;
}

const char* SfntPostGlyphName(const SfntPostNames* list, int32_t glyph)
{
    return SfntPostNameString(list, SfntPostGetNameIndex(list, glyph), nullptr);
}

// Gives 0 for a null name as well as for ".notdef". Standard names are not searched as a whole:
// only the one whose index equals the glyph number is compared, then the custom names. Glyph 3
// named "space" gets index 3, while glyph 40 with that name gets a custom entry.
int32_t SfntPostFindOrAddName(SfntPostNames* list, const char* name, int32_t glyph, bool add)
{
    if (!name || std::strcmp(name, ".notdef") == 0)
        return 0;
    if (sameString(SfntPostNameString(list, glyph, nullptr), name))
        return glyph;
    if (!list)
        return -1;
    for (uint32_t i = 0; list->customNames && i < list->customCount; ++i)
        if (sameString(list->customNames[i], name))
            return int32_t(SFNT_POST_STANDARD_NAMES + i);
    if (!add || SfntPostAddCustomName(list, name) != SFNT_OK)
        return -1;
    // The new name is the last one, so with customCount now 1 its index is 258 - 1 + 1 = 258.
    return int32_t(SFNT_POST_STANDARD_NAMES - 1 + list->customCount);
}

// A null name means that nameIndex is used as given. Otherwise nameIndex is kept only if it
// already stands for that name, and the name is looked up or added if not. An index without a
// name, or a failed addition, sets the glyph to 0, so the entry is written even when an error is
// returned.
SfntResult SfntPostSetGlyphName(SfntPostNames* list, int32_t glyph, int32_t nameIndex, const char* name)
{
    if (!list || glyph < 0 || glyph >= int32_t(list->numGlyphs) || !list->glyphNameIndex)
        return SFNT_ERR_BAD_DATA;
    SfntResult r = SFNT_OK;
    if (name && !sameString(SfntPostNameString(list, nameIndex, nullptr), name)) {
        nameIndex = SfntPostFindOrAddName(list, name, glyph, true);
        if (nameIndex < 0)
            r = SFNT_ERR_MEMORY;
    }
    list->glyphNameIndex[glyph] = hasName(list, nameIndex) ? uint16_t(nameIndex) : 0;
    return r;
}

// A positive count inserts entries and a negative one removes them. Insertion clamps the position
// into the list, while removal at a position outside it does nothing.
SfntResult SfntPostInsertGlyphs(SfntPostNames* list, int32_t position, int32_t count)
{
    if (!list)
        return SFNT_ERR_BAD_DATA;
    if (count == 0)
        return SFNT_OK;
    uint32_t size = 2 * uint32_t(list->numGlyphs);
    if (count > 0) {
        // numGlyphs is a 16-bit field: refuse rather than wrap it.
        if (uint64_t(list->numGlyphs) + uint64_t(count) > 0xFFFF)
            return SFNT_ERR_BAD_DATA;
        uint32_t at = position < 0 ? 0 : position > int32_t(list->numGlyphs) ? list->numGlyphs : uint32_t(position);
        void* grown = SfntMemSplice(list->glyphNameIndex, size, 2 * at, 2 * count);
        if (!grown)
            return SFNT_ERR_MEMORY;
        list->glyphNameIndex = static_cast<uint16_t*>(grown);
        list->numGlyphs = uint16_t(list->numGlyphs + count);
        return SFNT_OK;
    }
    if (position < 0 || position >= int32_t(list->numGlyphs))
        return SFNT_OK;
    // Widened before negation because the lowest int32_t has no positive counterpart. The removal
    // stops at the end: 10 glyphs, position 8 and count -5 remove two and leave 8.
    int64_t removal = -int64_t(count);
    if (removal > int64_t(list->numGlyphs) - position)
        removal = int64_t(list->numGlyphs) - position;
    void* shrunk = SfntMemSplice(list->glyphNameIndex, size, 2 * uint32_t(position), int32_t(-2 * removal));
    if (!shrunk)
        return SFNT_ERR_MEMORY;
    list->glyphNameIndex = static_cast<uint16_t*>(shrunk);
    list->numGlyphs = uint16_t(list->numGlyphs - removal);
    return SFNT_OK;
}

// Drops custom names that no glyph needs and closes the gaps, keeping the order of the rest. Two
// equal custom names that are both in use are not merged.
SfntResult SfntPostPackNames(SfntPostNames* list)
{
    if (!list)
        return SFNT_ERR_BAD_DATA;
    // The highest index that has a name: with two custom names 257 + 2 = 259. Clearing larger
    // entries first keeps the later array accesses within customNames.
    uint64_t highest = SFNT_POST_STANDARD_NAMES - 1 + uint64_t(list->customCount);
    if (highest > 0xFFFF)
        highest = 0xFFFF;
    for (uint32_t i = 0; i < list->numGlyphs; ++i)
        if (list->glyphNameIndex[i] > highest)
            list->glyphNameIndex[i] = 0;
    if (list->customCount && !list->customNames)
        return SFNT_ERR_BAD_DATA;
    if (!list->customCount)
        return SFNT_OK;
    // Holds a used mark for each custom name at first, then that name's new index.
    auto* renumber = static_cast<int32_t*>(SfntCalloc(sizeof(int32_t) * list->customCount));
    if (!renumber)
        return SFNT_ERR_MEMORY;
    for (uint32_t i = 0; i < list->numGlyphs; ++i) {
        uint32_t index = list->glyphNameIndex[i];
        if (index < SFNT_POST_STANDARD_NAMES)
            continue;
        const char* custom = list->customNames[index - SFNT_POST_STANDARD_NAMES];
        if (sameString(custom, ".notdef"))
            list->glyphNameIndex[i] = 0;
        else if (i < SFNT_POST_STANDARD_NAMES && sameString(custom, SfntPostStandardName(int32_t(i))))
            list->glyphNameIndex[i] = uint16_t(i);
        else
            renumber[index - SFNT_POST_STANDARD_NAMES] = 1;
    }
    // With marks 0, 1, 1 the first name is freed and the others move to slots 0 and 1 with indexes
    // 258 and 259. A name never moves to a higher slot, so no unread entry is overwritten.
    uint32_t kept = 0;
    for (uint32_t i = 0; i < list->customCount; ++i) {
        if (renumber[i]) {
            list->customNames[kept] = list->customNames[i];
            renumber[i] = int32_t(SFNT_POST_STANDARD_NAMES + kept++);
        } else {
            std::free(list->customNames[i]);
        }
    }
    list->customCount = kept;
    // Each custom index still present was marked above, so its entry holds a new index and not 0.
    for (uint32_t i = 0; i < list->numGlyphs; ++i)
        if (list->glyphNameIndex[i] >= SFNT_POST_STANDARD_NAMES)
            list->glyphNameIndex[i] = uint16_t(renumber[list->glyphNameIndex[i] - SFNT_POST_STANDARD_NAMES]);
    std::free(renumber);
    return SFNT_OK;
}

namespace {

// Buffer form: one length byte per name, at most 255 characters.
uint32_t bufferNameLength(const char* name)
{
    size_t n = std::strlen(name);
    return n > 255 ? 255 : uint32_t(n);
}

} // namespace

// Gives the buffer size that SfntPostWriteNames needs for the same range. Each glyph costs a
// length byte, and characters count up to the first glyph without a name: "A", "space" and a
// nameless glyph take 3 + 1 + 5 = 9 bytes.
uint32_t SfntPostNamesLength(const SfntPostNames* list, int32_t first, int32_t last)
{
    if (first < 0 || last < 0 || last < first)
        return 0;
    uint64_t total = uint64_t(last - first) + 1;
    for (int32_t g = first; g <= last; ++g) {
        const char* name = SfntPostGlyphName(list, g);
        if (!name)
            break;
        total += bufferNameLength(name);
    }
    return total > UINT32_MAX ? UINT32_MAX : uint32_t(total);
}

void SfntPostWriteNames(const SfntPostNames* list, int32_t first, int32_t last, uint8_t* buffer,
                        uint32_t bufferLength)
{
    if (first < 0 || last < 0 || last < first || !buffer)
        return;
    uint32_t pos = 0;
    // Once a glyph has no name, the rest get a zero length byte too, matching the sum in
    // SfntPostNamesLength.
    bool named = true;
    for (int32_t g = first; g <= last && pos < bufferLength; ++g) {
        const char* name = named ? SfntPostGlyphName(list, g) : nullptr;
        if (!name) {
            named = false;
            buffer[pos++] = 0;
            continue;
        }
        uint32_t n = bufferNameLength(name);
        // The last name is cut to fit: "space" in a 4-byte buffer becomes the length 3 and "spa".
        // The loop condition leaves at least the length byte, so the subtraction cannot go below
        // zero.
        if (uint64_t(pos) + 1 + n > bufferLength)
            n = bufferLength - pos - 1;
        buffer[pos++] = uint8_t(n);
        std::memcpy(buffer + pos, name, n);
        pos += n;
    }
}

SfntResult SfntPostInsertNamedGlyphs(SfntPostNames* list, int32_t position, int32_t count, const uint8_t* buffer,
                                     uint32_t bufferLength)
{
    if (!list)
        return SFNT_ERR_BAD_DATA;
    // Any position outside the list means the end. It is settled before the insertion because the
    // loop below uses it to address the new entries.
    if (position > int32_t(list->numGlyphs) || position < 0)
        position = list->numGlyphs;
    SfntResult r = SfntPostInsertGlyphs(list, position, count);
    if (r != SFNT_OK || count <= 0)
        return r;
    uint32_t pos = 0;
    // Holds the longest name, 255 characters, and its terminator.
    char name[256];
    for (int32_t i = 0; i < count; ++i) {
        if (!buffer || pos >= bufferLength) {
            list->glyphNameIndex[position + i] = 0;
            continue;
        }
        uint32_t n = buffer[pos++];
        if (uint64_t(pos) + n > bufferLength)
            n = bufferLength - pos;
        std::memcpy(name, buffer + pos, n);
        name[n] = 0;
        pos += n;
        // An empty string stands for a glyph without a name.
        r = n ? SfntPostSetGlyphName(list, position + i, -1, name) : SfntResult(SFNT_OK);
        // Stops at the first failure; the glyphs inserted above stay in the list.
        if (r != SFNT_OK)
            return r;
    }
    return SFNT_OK;
}
