/*
 * Decodes, draws and edits TrueType 'glyf' data and reads and writes 'loca' tables. SfntInitGlyph
 * unpacks a glyph into an allocated SfntGlyph with a simple or a composite part, while the
 * SfntGlyf functions query or patch the raw bytes directly. Both routes find composite records
 * through one bounds-checked walk, componentOffsets. Decoded points hold deltas, which
 * SfntGlyphDrawContours sums into positions for an outline buffer; SfntOutlineToGlyf goes from
 * such a buffer to glyph bytes. SfntLocaCount validates a loca table before SfntInitLoca expands
 * it to byte offsets, and SfntIntExtLoca packs those again.
 */
#include "sfnt/sfnt_glyf.h"

#include "sfnt/sfnt_instructions.h"
#include "glyphrepo/tth_encode.h"
#include "outline/pxb_build.h"
#include "outline/pxb_glyph_records.h"
#include "sfnt/sfnt_cursor.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Five 16-bit words: the contour count and the four sides of the bounding box.
constexpr uint32_t kHeaderSize = 10;

// The program gets its own copy of the bytes. Even a count of 0 allocates one byte, so a null
// pointer here means out of memory and nothing else.
bool copyProgram(SfntProgram& program, const uint8_t* bytes, uint32_t count)
{
    program.count = uint16_t(count);
    program.bytes = static_cast<uint8_t*>(SfntCalloc(count ? count : 1));
    if (!program.bytes)
        return false;
    if (count)
        std::memcpy(program.bytes, bytes, count);
    return true;
}

// Offsets of the component records of a composite glyph, within length.
// False when a record runs past the end.
bool componentOffsets(const uint8_t* bytes, uint32_t length, std::vector<uint32_t>& offsets, bool* instructions)
{
    offsets.clear();
    if (instructions)
        *instructions = false;
    // Null, too short and simple glyphs count as success with an empty list, so callers see them
    // as having no components.
    if (!bytes || length < kHeaderSize || int16_t(SfntGetUShort(bytes)) >= 0)
        return true;
    uint32_t at = kHeaderSize;
    for (;;) {
        // Flags and glyph index must be present before the record's size can be worked out from
        // the flags. The sum is made in 64 bits so that it can't wrap.
        if (uint64_t(at) + 4 > length)
            return false;
        uint32_t size = SfntGlyfComponentSize(bytes + at);
        if (uint64_t(at) + size > length)
            return false;
        uint16_t flags = SfntGetUShort(bytes + at);
        // Offsets found before a broken record stay in the list. Callers that ignore the result,
        // such as SfntGlyfComponentCount, work with those complete records.
        offsets.push_back(at);
        if (instructions && (flags & SFNT_WE_HAVE_INSTRUCTIONS))
            *instructions = true;
        // Each record is at least 6 bytes, so the walk ends at `length` even if the flags keep
        // announcing more components.
        at += size;
        if (!(flags & SFNT_MORE_COMPONENTS))
            return true;
    }
}

// For one component with byte arguments and no scale this is 10 + 6 = 16. The records must have
// passed componentOffsets, since the last one's flags are read again.
uint32_t componentsEnd(const uint8_t* bytes, const std::vector<uint32_t>& offsets)
{
    return offsets.empty() ? kHeaderSize : offsets.back() + SfntGlyfComponentSize(bytes + offsets.back());
}

// The position of the glyph's instructionLength word, when the glyph has one
// inside length (a composite only with WE_HAVE_INSTRUCTIONS).
bool instructionWord(const uint8_t* bytes, uint32_t length, uint64_t* at)
{
    int16_t contours = SfntGlyfNumberOfContours(bytes, length);
    if (!bytes || length < kHeaderSize)
        return false;
    // In a simple glyph the word follows the contour end points, 2 bytes each: with 3 contours it
    // is at 10 + 6 = 16.
    if (contours >= 0) {
        *at = kHeaderSize + 2 * uint64_t(contours);
    } else {
        std::vector<uint32_t> offsets;
        bool instructions = false;
        if (!componentOffsets(bytes, length, offsets, &instructions) || !instructions)
            return false;
        *at = componentsEnd(bytes, offsets);
    }
    // Just the word itself is checked against the length. Whether the instructions it counts fit
    // is left to the callers.
    return *at + 2 <= length;
}

// Expects `c` right behind the glyph header. On failure the arrays allocated so far stay attached
// to the glyph, and SfntInitGlyph releases them.
SfntResult decodeSimple(SfntGlyph* glyph, SfntCursor& c)
{
    auto* s = static_cast<SfntSimpleGlyph*>(SfntCalloc(sizeof(SfntSimpleGlyph)));
    if (!s)
        return SFNT_ERR_MEMORY;
    glyph->simple = s;
    uint32_t contours = uint32_t(glyph->numberOfContours);
    // Checked before the allocation, so a false contour count is refused without reserving memory
    // for it.
    if (!c.has(2 * uint64_t(contours)))
        return SFNT_ERR_BAD_DATA;
    s->contours = static_cast<SfntGlyphContour*>(SfntCalloc(sizeof(SfntGlyphContour) * (contours ? contours : 1)));
    if (!s->contours)
        return SFNT_ERR_MEMORY;
    s->contourCount = uint16_t(contours);
    // Starting at -1 makes the first contour begin at point 0. End points 3 and 7 give the
    // contours 0 to 3 and 4 to 7, and 8 points in all.
    int32_t previous = -1;
    uint32_t points = 0;
    for (uint32_t i = 0; i < contours; ++i) {
        uint16_t end = c.u16();
        s->contours[i] = {int16_t(previous + 1), int16_t(end)};
        previous = end;
        points = uint32_t(end) + 1;
    }
    uint16_t instructionLength = c.u16();
    const uint8_t* instructions = c.peek(instructionLength);
    if (!c.ok() || (!instructions && instructionLength))
        return SFNT_ERR_BAD_DATA;
    c.skip(instructionLength);
    if (!copyProgram(s->instructions, instructions, instructionLength))
        return SFNT_ERR_MEMORY;
    // An end point of 0xFFFF would mean 65536 points, one more than pointCount can hold.
    if (points > 0xFFFF)
        return SFNT_ERR_BAD_DATA;
    s->points = static_cast<SfntGlyphPoint*>(SfntCalloc(sizeof(SfntGlyphPoint) * (points ? points : 1)));
    if (!s->points)
        return SFNT_ERR_MEMORY;
    s->pointCount = uint16_t(points);
    for (uint32_t i = 0; i < points;) {
        uint8_t flag = c.u8();
        // The repeat byte counts extra copies: a flag with repeat 3 covers four points. Copies
        // beyond the last point are dropped by the loop below.
        uint32_t repeat = flag & SFNT_FLAG_REPEAT ? c.u8() : 0;
        if (!c.ok())
            return SFNT_ERR_BAD_DATA;
        for (uint32_t k = 0; k <= repeat && i < points; ++k)
            s->points[i++].flags = flag;
    }
    // All x deltas are stored before the first y delta, hence two passes. A short delta is one
    // unsigned byte whose sign is the SAME bit: byte 5 means 5 with the bit set and -5 with it
    // clear. Without the short bit, SAME means no movement, so dx keeps its zero.
    for (uint32_t i = 0; i < points; ++i) {
        uint8_t f = s->points[i].flags;
        if (f & SFNT_FLAG_X_SHORT)
            s->points[i].dx = int16_t(f & SFNT_FLAG_X_SAME ? c.u8() : -int16_t(c.u8()));
        else if (!(f & SFNT_FLAG_X_SAME))
            s->points[i].dx = c.s16();
    }
    for (uint32_t i = 0; i < points; ++i) {
        uint8_t f = s->points[i].flags;
        if (f & SFNT_FLAG_Y_SHORT)
            s->points[i].dy = int16_t(f & SFNT_FLAG_Y_SAME ? c.u8() : -int16_t(c.u8()));
        else if (!(f & SFNT_FLAG_Y_SAME))
            s->points[i].dy = c.s16();
    }
    // The coordinate loops don't check each read; a read past the end shows up here.
    return c.ok() ? SfntResult(SFNT_OK) : SfntResult(SFNT_ERR_BAD_DATA);
}

// Takes the raw bytes instead of the header's cursor because componentOffsets gives offsets from
// the start of the glyph.
SfntResult decodeComposite(SfntGlyph* glyph, const uint8_t* bytes, uint32_t length)
{
    auto* comp = static_cast<SfntCompositeGlyph*>(SfntCalloc(sizeof(SfntCompositeGlyph)));
    if (!comp)
        return SFNT_ERR_MEMORY;
    glyph->composite = comp;
    std::vector<uint32_t> offsets;
    bool instructions = false;
    if (!componentOffsets(bytes, length, offsets, &instructions) || offsets.size() > 0xFFFF)
        return SFNT_ERR_BAD_DATA;
    comp->components = static_cast<SfntGlyphComponent*>(
        SfntCalloc(sizeof(SfntGlyphComponent) * (offsets.empty() ? 1 : offsets.size())));
    if (!comp->components)
        return SFNT_ERR_MEMORY;
    comp->componentCount = uint16_t(offsets.size());
    for (size_t i = 0; i < offsets.size(); ++i) {
        // componentOffsets has already confirmed that this record fits, so the reads below need no
        // check of their own.
        SfntCursor c(bytes + offsets[i], length - offsets[i]);
        SfntGlyphComponent& k = comp->components[i];
        k.flags = c.u16();
        k.glyphIndex = c.u16();
        if (k.flags & SFNT_ARG_1_AND_2_ARE_WORDS) {
            k.argument1 = c.s16();
            k.argument2 = c.s16();
        } else {
            k.argument1 = c.s8();
            k.argument2 = c.s8();
        }
        // 0x4000 is 1.0 in the 2.14 fixed-point format, so a component without scale words gets
        // the identity matrix.
        k.xx = k.yy = 0x4000;
        // The order of these tests must match SfntGlyfComponentSize, or a record with several
        // scale bits set would be read with a different size from the one the walk used.
        if (k.flags & SFNT_WE_HAVE_A_SCALE) {
            k.xx = k.yy = c.s16();
        } else if (k.flags & SFNT_WE_HAVE_AN_X_AND_Y_SCALE) {
            k.xx = c.s16();
            k.yy = c.s16();
        } else if (k.flags & SFNT_WE_HAVE_A_TWO_BY_TWO) {
            k.xx = c.s16();
            k.xy = c.s16();
            k.yx = c.s16();
            k.yy = c.s16();
        }
    }
    if (instructions) {
        uint32_t end = componentsEnd(bytes, offsets);
        if (!copyProgram(comp->instructions, bytes + end, length - end))
            return SFNT_ERR_MEMORY;
        if (length - end > 0xFFFF)
            return SFNT_ERR_BAD_DATA;
    }
    return SFNT_OK;
}

} // namespace

// The glyph must be zeroed or already initialised, since its old arrays are freed first. Empty
// data is valid and gives an empty glyph, as for a space. After an error the glyph is empty again,
// with nothing left to free.
SfntResult SfntInitGlyph(SfntGlyph* glyph, const uint8_t* bytes, uint32_t length)
{
    if (!glyph)
        return SFNT_ERR_BAD_DATA;
    SfntClearGlyph(glyph);
    if (!bytes || length == 0)
        return SFNT_OK;
    SfntCursor c(bytes, length);
    glyph->numberOfContours = c.s16();
    glyph->xMin = c.s16();
    glyph->yMin = c.s16();
    glyph->xMax = c.s16();
    glyph->yMax = c.s16();
    SfntResult r = c.ok() ? SfntResult(SFNT_OK) : SfntResult(SFNT_ERR_BAD_DATA);
    // The simple decoder goes on from the cursor behind the header, while the composite one starts
    // again from the glyph's first byte.
    if (r == SFNT_OK)
        r = glyph->numberOfContours >= 0 ? decodeSimple(glyph, c) : decodeComposite(glyph, bytes, length);
    if (r != SFNT_OK)
        SfntClearGlyph(glyph);
    return r;
}

// On success the caller owns the glyph and releases it with SfntFreeGlyph. On failure `*glyph` is
// null.
SfntResult SfntExtIntGlyph(const uint8_t* bytes, uint32_t length, SfntGlyph** glyph)
{
    if (!glyph)
        return SFNT_ERR_BAD_DATA;
    *glyph = static_cast<SfntGlyph*>(SfntCalloc(sizeof(SfntGlyph)));
    if (!*glyph)
        return SFNT_ERR_MEMORY;
    SfntResult r = SfntInitGlyph(*glyph, bytes, length);
    if (SfntFailed(r))
        SfntFreeGlyph(glyph);
    return r;
}

// Empties the glyph but keeps the structure itself. Resetting the pointers makes a repeated call
// harmless and lets SfntInitGlyph reuse the structure.
void SfntClearGlyph(SfntGlyph* glyph)
{
    if (!glyph)
        return;
    if (glyph->simple) {
        std::free(glyph->simple->contours);
        std::free(glyph->simple->points);
        SfntClearProgram(&glyph->simple->instructions);
        std::free(glyph->simple);
    }
    if (glyph->composite) {
        std::free(glyph->composite->components);
        SfntClearProgram(&glyph->composite->instructions);
        std::free(glyph->composite);
    }
    *glyph = SfntGlyph{};
}

void SfntFreeGlyph(SfntGlyph** glyph)
{
    if (!glyph || !*glyph)
        return;
    SfntClearGlyph(*glyph);
    std::free(*glyph);
    *glyph = nullptr;
}

// Matrix values are 2.14 fixed point, so a stored 8192 becomes 0.5. A null component gives the
// identity, and null outputs are skipped.
SfntResult SfntGlyphComponentTransform(const SfntGlyphComponent* component, float* xx, float* xy, float* yx,
                                       float* yy, float* dx, float* dy)
{
    float v[6] = {1, 0, 0, 1, 0, 0};
    if (component) {
        v[0] = component->xx / 16384.0f;
        v[1] = component->xy / 16384.0f;
        v[2] = component->yx / 16384.0f;
        v[3] = component->yy / 16384.0f;
        // Without this flag the arguments are point numbers to be matched, not distances, so the
        // offset stays 0.
        if (component->flags & SFNT_ARGS_ARE_XY_VALUES) {
            v[4] = component->argument1;
            v[5] = component->argument2;
        }
    }
    float* out[6] = {xx, xy, yx, yy, dx, dy};
    for (int i = 0; i < 6; ++i)
        if (out[i])
            *out[i] = v[i];
    return SFNT_OK;
}

SfntResult SfntGlyphDrawContours(PXB_BUFFER* buffer, const SfntSimpleGlyph* simple)
{
    if (!simple || !simple->points)
        return SFNT_OK;
    std::vector<float> x(simple->pointCount), y(simple->pointCount);
    float px = 0, py = 0;
    // Positions are summed over the whole glyph first, because the deltas run on across contours:
    // a contour's first point is relative to the last point of the one before.
    for (uint32_t i = 0; i < simple->pointCount; ++i) {
        px += simple->points[i].dx;
        py += simple->points[i].dy;
        x[i] = px;
        y[i] = py;
    }
    for (uint32_t c = 0; c < simple->contourCount; ++c) {
        int32_t first = simple->contours[c].firstPoint, last = simple->contours[c].lastPoint;
        // A range outside the points ends the drawing but keeps the contours already drawn, and
        // the result is still SFNT_OK. End points above 32767 were stored as negative numbers and
        // stop here too.
        if (last < first || last >= int32_t(simple->pointCount) || first < 0)
            break;
        pxb_move_to(buffer, x[first], y[first]);
        for (int32_t i = first + 1; i <= last; ++i) {
            if (simple->points[i].flags & SFNT_FLAG_ON_CURVE)
                pxb_line_to(buffer, x[i], y[i]);
            else
                pxb_append_control(buffer, x[i], y[i]);
        }
        // Repeating the first point, as a line end or as a control point according to its flag,
        // brings the contour back to its start.
        if (simple->points[first].flags & SFNT_FLAG_ON_CURVE)
            pxb_line_to(buffer, x[first], y[first]);
        else
            pxb_append_control(buffer, x[first], y[first]);
    }
    return SFNT_OK;
}

// The outputs are cleared first, so they are empty after a failure. On success the caller owns the
// bytes.
SfntResult SfntOutlineToGlyf(PXB_BUFFER* buffer, uint8_t** bytes, uint32_t* length)
{
    if (bytes)
        *bytes = nullptr;
    if (length)
        *length = 0;
    if (!bytes || !length)
        return SFNT_ERR_BAD_DATA;
    PXB_GLYPH_DESC* desc = nullptr;
    PXB_HINT_SET* hints = nullptr;
    int status = pxb_make_glyph_records(buffer, &hints, &desc);
    if (status == 0) {
        TTH_GLYPH_RESULT result{};
        status = tthEncodeGlyph(desc, hints, 0, &result);
        if (status == 0) {
            *bytes = result.bytes;
            *length = result.length;
        } else {
            // The encoder's result is released even when it reports an error, so a partial buffer
            // isn't leaked.
            std::free(result.bytes);
        }
    }
    pxb_free_glyph_records(&hints, &desc);
    return SfntResult(status);
}

// Returns 0 when there is no word to read, so an absent glyph looks like one with no contours.
// Negative values mark a composite.
int16_t SfntGlyfNumberOfContours(const uint8_t* bytes, uint32_t length)
{
    return bytes && length >= 2 ? int16_t(SfntGetUShort(bytes)) : 0;
}

uint32_t SfntGlyfNumberOfPoints(const uint8_t* bytes, uint32_t length)
{
    int16_t contours = SfntGlyfNumberOfContours(bytes, length);
    if (contours <= 0)
        return 0;
    // The last end point gives the highest point number. With 3 contours it is at 10 + 4 = 14, and
    // a value of 7 there means 8 points.
    uint64_t at = kHeaderSize + 2 * uint64_t(contours - 1);
    if (at + 2 > length)
        return 0;
    return uint32_t(SfntGetUShort(bytes + at)) + 1;
}

void SfntGlyfBoundingBox(const uint8_t* bytes, uint32_t length, int16_t* xMin, int16_t* yMin, int16_t* xMax,
                         int16_t* yMax)
{
    bool ok = bytes && length >= kHeaderSize;
    int16_t* out[4] = {xMin, yMin, xMax, yMax};
    for (int i = 0; i < 4; ++i)
        if (out[i])
            *out[i] = ok ? int16_t(SfntGetUShort(bytes + 2 + 2 * i)) : 0;
}

// Returns a pointer into the glyph, not a copy. A glyph with an instruction count of 0 still gives
// a non-null pointer, so callers must look at the count.
const uint8_t* SfntGlyfInstructions(const uint8_t* bytes, uint32_t length, uint16_t* count)
{
    if (count)
        *count = 0;
    uint64_t at;
    if (!instructionWord(bytes, length, &at))
        return nullptr;
    uint16_t n = SfntGetUShort(bytes + at);
    if (at + 2 + n > length)
        return nullptr;
    if (count)
        *count = n;
    return bytes + at + 2;
}

uint32_t SfntGlyfComponentSize(const uint8_t* component)
{
    uint16_t flags = SfntGetUShort(component);
    // Flags and glyph index take 4 bytes, and the two arguments take 2 or 4 more. Word arguments
    // with a two-by-two matrix make 8 + 8 = 16 bytes.
    uint32_t size = flags & SFNT_ARG_1_AND_2_ARE_WORDS ? 8 : 6;
    if (flags & SFNT_WE_HAVE_A_SCALE)
        size += 2;
    else if (flags & SFNT_WE_HAVE_AN_X_AND_Y_SCALE)
        size += 4;
    else if (flags & SFNT_WE_HAVE_A_TWO_BY_TWO)
        size += 8;
    return size;
}

// Walks the records from the start on each call. To visit all components in turn,
// SfntGlyfNextComponent avoids the repeated walks.
const uint8_t* SfntGlyfComponent(const uint8_t* bytes, uint32_t length, uint32_t index)
{
    std::vector<uint32_t> offsets;
    componentOffsets(bytes, length, offsets, nullptr);
    return index < offsets.size() ? bytes + offsets[index] : nullptr;
}

const uint8_t* SfntGlyfNextComponent(const uint8_t* component, const uint8_t* end)
{
    if (!component || component + 4 > end || !(SfntGetUShort(component) & SFNT_MORE_COMPONENTS))
        return nullptr;
    const uint8_t* next = component + SfntGlyfComponentSize(component);
    // The first test makes sure the flags can be read before SfntGlyfComponentSize uses them in
    // the second.
    if (next + 4 > end || next + SfntGlyfComponentSize(next) > end)
        return nullptr;
    return next;
}

uint32_t SfntGlyfComponentCount(const uint8_t* bytes, uint32_t length)
{
    std::vector<uint32_t> offsets;
    componentOffsets(bytes, length, offsets, nullptr);
    return uint32_t(offsets.size());
}

uint16_t SfntGlyfComponentGlyph(const uint8_t* component)
{
    return component ? SfntGetUShort(component + 2) : 0;
}

// Returns the first match; a glyph may use the same component several times.
const uint8_t* SfntGlyfFindComponent(const uint8_t* bytes, uint32_t length, uint16_t glyph)
{
    std::vector<uint32_t> offsets;
    componentOffsets(bytes, length, offsets, nullptr);
    for (uint32_t at : offsets)
        if (SfntGetUShort(bytes + at + 2) == glyph)
            return bytes + at;
    return nullptr;
}

SfntResult SfntGlyfSetComponentGlyph(uint8_t* bytes, uint32_t length, uint32_t index, uint16_t glyph)
{
    const uint8_t* component = SfntGlyfComponent(bytes, length, index);
    if (!component)
        return SFNT_ERR_BAD_DATA;
    // The lookup returns a const pointer, so its offset is applied to the writable bytes. Just the
    // index word behind the flags changes, and the glyph keeps its size.
    SfntPutUShort(glyph, bytes + (component - bytes) + 2);
    return SFNT_OK;
}

// Works in place and lowers `*length`. A glyph without instructions is left as it is and still
// gives SFNT_OK.
SfntResult SfntGlyfRemoveInstructions(uint8_t* bytes, uint32_t* length)
{
    if (!bytes || !length)
        return SFNT_ERR_BAD_DATA;
    uint64_t word;
    if (!instructionWord(bytes, *length, &word))
        return SFNT_OK;
    uint16_t n = SfntGetUShort(bytes + word);
    if (n == 0)
        return SFNT_OK;
    if (word + 2 + n > *length)
        return SFNT_ERR_BAD_DATA;  // the count runs past the glyph
    uint32_t at = uint32_t(word + 2);
    uint32_t L = *length;
    // In a simple glyph the tail holds the point flags and coordinates, which must move down to
    // close the gap.
    uint32_t tail = L - at - n;
    std::memmove(bytes + at, bytes + at + n, tail);
    L -= n;
    SfntPutUShort(0, bytes + at - 2);
    if (SfntGlyfNumberOfContours(bytes, L) < 0) {
        // The component records lie before the removed bytes, so they can still be walked.
        // Clearing the flag on each one matters because any of them can announce instructions, and
        // the length word is about to go.
        std::vector<uint32_t> offsets;
        componentOffsets(bytes, L, offsets, nullptr);
        for (uint32_t o : offsets)
            SfntPutUShort(uint16_t(SfntGetUShort(bytes + o) & ~SFNT_WE_HAVE_INSTRUCTIONS), bytes + o);
        // Drop the instructionLength word too.
        std::memmove(bytes + at - 2, bytes + at, L - at);
        L -= 2;
    }
    // Keeps the length even, as short loca offsets need. A 40-byte simple glyph losing 5
    // instruction bytes shrinks to 35 and is padded to 36.
    if (L & 1)
        bytes[L++] = 0;  // within the bytes freed above
    *length = L;
    return SFNT_OK;
}

// The array has one entry for each program byte, so this must run while `count` still has the
// value the lines were made with.
void SfntFreeInstructionMnemonics(SfntProgram* program)
{
    if (!program || !program->lines)
        return;
    for (uint32_t i = 0; i < program->count; ++i)
        std::free(program->lines[i]);
    std::free(program->lines);
    program->lines = nullptr;
}

void SfntClearProgram(SfntProgram* program)
{
    if (!program)
        return;
    // Must come before `count` is set to 0, or the single lines would not be freed.
    SfntFreeInstructionMnemonics(program);
    std::free(program->bytes);
    program->bytes = nullptr;
    program->count = 0;
}

SfntResult SfntMakeInstructionMnemonics(SfntProgram* program)
{
    if (!program)
        return SFNT_ERR_BAD_DATA;
    SfntFreeInstructionMnemonics(program);
    if (!program->bytes || program->count == 0)
        return SFNT_OK;
    uint32_t n = program->count;
    program->lines = static_cast<char**>(SfntCalloc(sizeof(char*) * n));
    if (!program->lines)
        return SFNT_ERR_MEMORY;
    // The size must match the limit of 2048 passed to SfntInstructionMnemonic below.
    std::vector<int32_t> values(2048);
    const uint8_t* begin = program->bytes;
    const uint8_t* end = begin + n;
    bool ok = true;
    auto setLine = [&](uint32_t i, const std::string& text) {
        // The first text set for a byte stays; later ones for the same line are ignored.
        if (i >= n || program->lines[i])
            return;
        program->lines[i] = static_cast<char*>(SfntCalloc(text.size() + 1));
        if (!program->lines[i]) {
            ok = false;
            return;
        }
        // The terminating zero comes from the zeroed allocation, which is one byte longer than the
        // text.
        std::memcpy(program->lines[i], text.c_str(), text.size());
    };
    auto format = [](const char* pattern, int value) {
        char text[64];
        std::snprintf(text, sizeof text, pattern, value);
        return std::string(text);
    };
    const uint8_t* p = begin;
    while (p < end && ok) {
        uint32_t i = uint32_t(p - begin);
        uint8_t opcode = *p;
        int32_t count = 0;
        // Moves `p` past the instruction and its data, so the bytes from i up to e belong to this
        // instruction.
        std::string text = SfntInstructionMnemonic(&p, end, values.data(), &count, 2048);
        uint32_t e = uint32_t(p - begin);
        setLine(i, "instruction " + text);
        uint32_t k = i + 1;
        if (count > 0) {
            // Opcodes 0x40 and 0x41 have a count byte before their data; 0x41 and 0xB8 to 0xBF
            // push two-byte words.
            bool counted = opcode == 0x40 || opcode == 0x41;
            bool wordValues = opcode == 0x41 || (opcode >= 0xB8 && opcode <= 0xBF);
            if (counted && k < e)
                setLine(k++, format("push count parameter %d", count));
            for (int32_t v = 0; v < count; ++v) {
                // Both halves of a word show the whole value. Testing `k < e` before each line
                // keeps a push cut off by the program's end from labelling bytes it doesn't have.
                if (wordValues) {
                    if (k < e)
                        setLine(k++, format("high byte of data word %d", values[v]));
                    if (k < e)
                        setLine(k++, format("low byte of data word %d", values[v]));
                } else if (k < e) {
                    setLine(k++, format("data byte %d", values[v]));
                }
            }
            for (; k < e; ++k)
                setLine(k, "unidentified data byte");
        } else {
            for (; k < e; ++k)
                setLine(k, "unidentified instruction byte");
        }
    }
    // Either all lines are made or none, so callers never find a half-labelled program.
    if (!ok) {
        SfntFreeInstructionMnemonics(program);
        return SFNT_ERR_MEMORY;
    }
    return SFNT_OK;
}

SfntResult SfntLocaCount(const uint8_t* bytes, uint32_t length, int16_t format, uint32_t* glyphCount)
{
    if (glyphCount)
        *glyphCount = 0;
    uint32_t size = format == 0 ? 2 : 4;
    if (!bytes || (format != 0 && format != 1) || length % size != 0)
        return SFNT_ERR_BAD_DATA;
    uint32_t entries = length / size;
    // At most 65536 entries are examined, enough for 65535 glyphs and the end offset. A longer
    // table is accepted with a warning.
    uint32_t looked = entries < 65536 ? entries : 65536;
    if (looked <= 1)
        return SFNT_ERR_BAD_DATA;
    auto offset = [&](uint32_t i) -> uint32_t {
        return format == 0 ? 2 * uint32_t(SfntGetUShort(bytes + 2 * i)) : SfntGetULong(bytes + 4 * i);
    };
    uint32_t kept = looked;
    for (uint32_t i = 1; i < looked; ++i) {
        // Offsets may not fall. Two equal ones are fine and mean a glyph without data.
        if (offset(i) >= offset(i - 1))
            continue;
        // A short table padded to 4 bytes may end in a zero entry.
        if (format == 0 && length % 4 == 0 && i == looked - 1) {
            // Short entries 0, 10, 20, 0 fill 8 bytes; the last is taken as padding, which leaves
            // 3 entries and thus 2 glyphs.
            kept = looked - 1;
            break;
        }
        return SFNT_ERR_BAD_DATA;
    }
    if (kept <= 1)
        return SFNT_ERR_BAD_DATA;
    if (glyphCount)
        *glyphCount = kept - 1;
    return entries > 65536 ? SfntResult(SFNT_WARN_LOCA_SIZE) : SfntResult(SFNT_OK);
}

// Tries the short format first, then the long one if that gives anything but SFNT_OK. Long offsets
// 0, 100, 200 seen as short words are 0, 0, 0, 100, 0, 200; the fall from 100 to 0 rules the short
// format out. The outputs are written just on success or a size warning.
SfntResult SfntLocaDetectFormat(const uint8_t* bytes, uint32_t length, uint32_t* glyphCount, int16_t* format)
{
    uint32_t count = 0;
    int16_t found = 0;
    SfntResult r = SfntLocaCount(bytes, length, 0, &count);
    if (r != SFNT_OK) {
        found = 1;
        r = SfntLocaCount(bytes, length, 1, &count);
    }
    if (r == SFNT_OK || r == SFNT_WARN_LOCA_SIZE) {
        if (glyphCount)
            *glyphCount = count;
        if (format)
            *format = found;
    }
    return r;
}

void SfntClearLoca(SfntLoca* loca)
{
    if (!loca)
        return;
    std::free(loca->offsets);
    *loca = SfntLoca{};
}

// The structure must be zeroed or initialised, since its old offsets are freed. A format other
// than 0 or 1 asks for detection, and loca->format then holds the one found. Empty data gives an
// empty table.
SfntResult SfntInitLoca(SfntLoca* loca, const uint8_t* bytes, uint32_t length, int16_t format)
{
    if (!loca)
        return SFNT_ERR_BAD_DATA;
    SfntClearLoca(loca);
    loca->format = format;
    if (!bytes || length == 0)
        return SFNT_OK;
    uint32_t glyphs = 0;
    SfntResult r;
    if (format != 0 && format != 1) {
        r = SfntLocaDetectFormat(bytes, length, &glyphs, &loca->format);
    } else {
        r = SfntLocaCount(bytes, length, format, &glyphs);
    }
    if (SfntFailed(r)) {
        SfntClearLoca(loca);
        return r;
    }
    loca->offsets = static_cast<uint32_t*>(SfntCalloc(sizeof(uint32_t) * (glyphs + 1)));
    if (!loca->offsets) {
        SfntClearLoca(loca);
        return SFNT_ERR_MEMORY;
    }
    // The count includes the closing entry that marks the end of the last glyph, so it is one more
    // than the number of glyphs.
    loca->count = glyphs + 1;
    // Short entries hold half the offset. Doubling them here lets users of the table work in bytes
    // whatever the format.
    for (uint32_t i = 0; i <= glyphs; ++i)
        loca->offsets[i] = loca->format == 0 ? 2 * uint32_t(SfntGetUShort(bytes + 2 * i)) : SfntGetULong(bytes + 4 * i);
    return r;
}

SfntResult SfntExtIntLoca(const uint8_t* bytes, uint32_t length, int16_t format, SfntLoca** loca)
{
    if (!loca)
        return SFNT_ERR_BAD_DATA;
    *loca = static_cast<SfntLoca*>(SfntCalloc(sizeof(SfntLoca)));
    if (!*loca)
        return SFNT_ERR_MEMORY;
    SfntResult r = SfntInitLoca(*loca, bytes, length, format);
    // A size warning isn't a failure: the table is kept and the warning is passed on.
    if (SfntFailed(r))
        SfntFreeLoca(loca);
    return r;
}

// A short entry stores half the offset in 16 bits, so it can express just even offsets up to 2 *
// 0xFFFF = 0x1FFFE.
bool SfntLocaNeedsLong(const SfntLoca* loca)
{
    for (uint32_t i = 0; loca && loca->offsets && i < loca->count; ++i)
        if ((loca->offsets[i] & 1) || loca->offsets[i] >= 0x20000)
            return true;
    return false;
}

SfntResult SfntIntExtLoca(SfntLoca* loca, uint8_t** block, uint32_t* length)
{
    if (block)
        *block = nullptr;
    if (length)
        *length = 0;
    if (!loca || !block || !length || (loca->count && !loca->offsets))
        return SFNT_ERR_BAD_DATA;
    // A long table stays long, while any other becomes long just when its offsets demand it. The
    // choice is written back to loca->format, which tells the caller how the block was packed.
    if (loca->format != 1)
        loca->format = SfntLocaNeedsLong(loca) ? 1 : 0;
    uint64_t size = (loca->format == 1 ? 4 : 2) * uint64_t(loca->count);
    // Leaves room for rounding the size up to a multiple of 4.
    if (size > UINT32_MAX - 4)
        return SFNT_ERR_BAD_DATA;
    // The block is padded with zeros but `*length` reports the unpadded size: 3 short entries give
    // a length of 6 in an 8-byte block.
    auto* out = static_cast<uint8_t*>(SfntCalloc(static_cast<size_t>(size ? SfntPad4(size) : 4)));
    if (!out)
        return SFNT_ERR_MEMORY;
    for (uint32_t i = 0; i < loca->count; ++i) {
        if (loca->format == 1)
            SfntPutULong(loca->offsets[i], out + 4 * uint64_t(i));
        else
            SfntPutUShort(uint16_t(loca->offsets[i] / 2), out + 2 * uint64_t(i));
    }
    *block = out;
    *length = uint32_t(size);
    return SFNT_OK;
}

void SfntFreeLoca(SfntLoca** loca)
{
    if (!loca || !*loca)
        return;
    SfntClearLoca(*loca);
    std::free(*loca);
    *loca = nullptr;
}
