/*
 * Builds a glyph program by keeping what is pushed apart from what is executed. The x pass and
 * then the y pass append to two stores, one of values in the order the instructions take them and
 * one of opcodes. The values are then packed as pushes at the head of the program and the opcodes
 * are copied behind them. Both orders must agree throughout, since one missing value shifts the
 * operands of the instructions after it.
 */
#include "glyphrepo/tth_generate.h"

#include "glyphrepo/tth_hint_steps.h"
#include "glyphrepo/tth_point_analysis.h"

#include <cstdlib>
#include <cstring>

namespace {

// Every store holds this much per description point.
constexpr int32_t kStorePerPoint = 20;
constexpr int16_t kDefaultMinimumDistance = 64;   // one pixel in 26.6
constexpr int32_t kMaxRun = 255;
constexpr int32_t kShortPush = 8;                 // PUSHB/PUSHW carry at most 8 values

// PUSHB extends its bytes with zeros, so -1 or 256 has to travel as a word.
bool isByte(int16_t v)
{
    return v >= 0 && v <= 255;
}

// Releases the stores on every way out.
struct Stores {
    TthStores s;
    uint8_t* program = nullptr;
    ~Stores()
    {
        std::free(s.values);
        std::free(s.code);
        std::free(program);
    }
};

} // namespace

// Walks the values backwards and starts a new push whenever the size changes. The values {5, 300,
// 7, 8} become a byte push of 8 and 7, a word push of 300 and a byte push of 5, which leaves 5 on
// top.
int16_t tthPackPushes(const int16_t* values, int32_t count, uint8_t* program, const uint8_t* programEnd,
                      int32_t* length)
{
    int32_t at = count - 1;
    while (at >= 0) {
        const bool bytes = isByte(values[at]);
        int32_t run = 0;
        // NPUSHB and NPUSHW count in one byte, so 300 byte values split into runs of 255 and 45.
        while (run < kMaxRun && at - run >= 0 && isByte(values[at - run]) == bytes)
            ++run;
        const int32_t headerSize = run <= kShortPush ? 1 : 2;
        const int64_t room = programEnd - (program + *length);
        if (room < headerSize)
            return TTH_ERR_CODE_FULL;
        if (room < headerSize + int64_t(run) * (bytes ? 1 : 2))
            return TTH_ERR_VALUES_FULL;
        uint8_t* out = program + *length;
        if (run <= kShortPush) {
            *out++ = uint8_t((bytes ? TTH_PUSHB_1 : TTH_PUSHW_1) + run - 1);
        } else {
            *out++ = bytes ? TTH_NPUSHB : TTH_NPUSHW;
            *out++ = uint8_t(run);
        }
        for (int32_t k = 0; k < run; ++k, --at) {
            const uint16_t v = uint16_t(values[at]);
            if (!bytes)
                *out++ = uint8_t(v >> 8);
            *out++ = uint8_t(v);
        }
        *length = int32_t(out - program);
    }
    return TTH_OK;
}

int16_t tthAppendCode(const uint8_t* code, int32_t codeLength, uint8_t* program, const uint8_t* programEnd,
                      int32_t* length)
{
    if (codeLength < 0 || programEnd - (program + *length) < codeLength)
        return TTH_ERR_CODE_FULL;
    if (codeLength)
        std::memcpy(program + *length, code, size_t(codeLength));
    *length += codeLength;
    return TTH_OK;
}

namespace {

int16_t appendValue(TthStores* s, int16_t v)
{
    if (s->valueCount >= s->valueCapacity)
        return TTH_ERR_VALUES_FULL;
    s->values[s->valueCount++] = v;
    return TTH_OK;
}

int16_t appendOp(TthStores* s, uint8_t op)
{
    if (s->codeLength >= s->codeCapacity)
        return TTH_ERR_CODE_FULL;
    s->code[s->codeLength++] = op;
    return TTH_OK;
}

int16_t setMinimumDistance(TthStores* s, int16_t distance)
{
    int16_t status = appendValue(s, distance);
    return status ? status : appendOp(s, TTH_SMD);
}

// Both directions, the switch between them and the closing interpolation
// into the stores.
int16_t writeCode(TthGlyphState* state, const PXB_HINT_SET* h, TthStores* s)
{
    // The four direction settings sit in items directly behind the stem entries, and the two
    // cut-ins likewise behind the stems in stem_slots, which may be absent and then gives 0.
    const int16_t sc = h->stem_count;
    const int16_t ySingleWidth = h->items[sc], xSingleWidth = h->items[sc + 1];
    const int16_t yMinDistance = h->items[sc + 2], xMinDistance = h->items[sc + 3];
    const int16_t yCutIn = h->stem_slots ? h->stem_slots[sc] : 0;
    const int16_t xCutIn = h->stem_slots ? h->stem_slots[sc + 1] : 0;
    int16_t status = TTH_OK;
    // 64 is the rasterizer's own starting value, so it is written only to undo another one: with x
    // at 80 and y at 64, 80 goes before the x pass and 64 before the y pass.
    if (xMinDistance != kDefaultMinimumDistance && (status = setMinimumDistance(s, xMinDistance)))
        return status;
    if ((status = tthDirectionCode(state, TTH_DIRECTION_X, xSingleWidth, xCutIn, s)))
        return status;
    // The x pass needs no axis instruction because a glyph program starts with its vectors on the
    // x axis; the y pass has to switch.
    if (h->height_count) {
        if ((status = appendValue(s, TTH_FN_Y_AXIS)) || (status = appendOp(s, TTH_CALL)))
            return status;
    } else if ((status = appendOp(s, TTH_SVTCA_Y))) {
        return status;
    }
    // The x distance stays set through the y pass unless it is replaced.
    if ((xMinDistance != kDefaultMinimumDistance || yMinDistance != kDefaultMinimumDistance) &&
        (status = setMinimumDistance(s, yMinDistance)))
        return status;
    if ((status = tthDirectionCode(state, TTH_DIRECTION_Y, ySingleWidth, yCutIn, s)))
        return status;
    // Asking for both bytes at once lets the two appends below go without a status check.
    if (s->codeCapacity - s->codeLength < 2)
        return TTH_ERR_CODE_FULL;
    appendOp(s, TTH_IUP_X);
    appendOp(s, TTH_IUP_Y);
    return TTH_OK;
}

} // namespace

int16_t tthGenerateInstructions(PXB_HINT_SET* hintSet, PXB_GLYPH_DESC* description, uint8_t** program,
                                TthGlyphRecord* record)
{
    if (program)
        *program = nullptr;
    if (record) {
        record->stackElements = 0;
        record->instructionLength = 0;
    }
    // Nothing to hint is not an error: the caller gets success, a null program where it can be
    // returned, and zero counts.
    if (!description || !program || !record || !description->hint_table)
        return TTH_OK;
    // A glyph holds at most 32767 points; larger counts cannot be numbered.
    if (description->point_count > 32767 || int16_t(description->point_count) <= 0)
        return TTH_OK;
    // Has to pass before the state is built, because the later steps index arrays with the table's
    // point numbers and do not check them again.
    if (int16_t status = tthCheckDescription(hintSet, description))
        return status;

    TthGlyphState state;
    if (!tthGlyphStateInit(&state, hintSet, description))
        return TTH_ERR_MEMORY;
    tthAnalyzePoints(&state);

    // At most 32767 * 20 = 655340 entries, well within 32 bits.
    const int32_t capacity = int32_t(description->point_count) * kStorePerPoint;
    Stores stores;
    stores.s.values = static_cast<int16_t*>(std::malloc(sizeof(int16_t) * size_t(capacity)));
    stores.s.code = static_cast<uint8_t*>(std::malloc(size_t(capacity)));
    stores.program = static_cast<uint8_t*>(std::malloc(size_t(capacity)));
    if (!stores.s.values || !stores.s.code || !stores.program)
        return TTH_ERR_MEMORY;
    stores.s.valueCapacity = stores.s.codeCapacity = capacity;

    int16_t status = writeCode(&state, hintSet, &stores.s);
    int32_t length = 0;
    const uint8_t* programEnd = stores.program + capacity;
    if (!status)
        status = tthPackPushes(stores.s.values, stores.s.valueCount, stores.program, programEnd, &length);
    if (!status)
        status = tthAppendCode(stores.s.code, stores.s.codeLength, stores.program, programEnd, &length);
    // Runs before the status is looked at, so that the marks also go when a store was full.
    tthClearPointMarks(&state);
    // The glyph format counts its instructions in 16 bits.
    if (!status && length > 0xFFFF)
        status = TTH_ERR_CODE_FULL;
    if (status)
        return status;
    // SVTCA[0] and the two IUP alone do nothing the rasterizer would not.
    if (length < 4)
        return TTH_OK;
    // If realloc fails, the old block still belongs to stores and is freed there; after success
    // that pointer must be dropped, or the block would be freed under the caller.
    uint8_t* trimmed = static_cast<uint8_t*>(std::realloc(stores.program, size_t(length)));
    if (!trimmed)
        return TTH_ERR_MEMORY;
    stores.program = nullptr;
    *program = trimmed;
    record->instructionLength = uint16_t(length);
    // Fits 16 bits because each value takes at least one program byte and the length was held to
    // 65535.
    record->stackElements = uint16_t(stores.s.valueCount);
    return TTH_OK;
}
