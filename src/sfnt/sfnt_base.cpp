#include "sfnt/sfnt_base.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>

void* zebmalloc(int32_t size)
{
    size_t n = size > 0 ? static_cast<size_t>(size) : 1;
    void* p = std::calloc(1, n);
    if (!p)
        std::fprintf(stderr, "<zebmalloc> malloc failed for %d bytes\n", static_cast<int>(size));
    return p;
}

void* SfntCalloc(size_t size)
{
    return std::calloc(1, size ? size : 1);
}

void SfntPutUShort(uint16_t value, uint8_t* dest)
{
    dest[0] = static_cast<uint8_t>(value >> 8);
    dest[1] = static_cast<uint8_t>(value);
}

void SfntPutULong(uint32_t value, uint8_t* dest)
{
    dest[0] = static_cast<uint8_t>(value >> 24);
    dest[1] = static_cast<uint8_t>(value >> 16);
    dest[2] = static_cast<uint8_t>(value >> 8);
    dest[3] = static_cast<uint8_t>(value);
}

uint16_t SfntGetUShort(const uint8_t* src)
{
    return static_cast<uint16_t>((src[0] << 8) | src[1]);
}

uint32_t SfntGetULong(const uint8_t* src)
{
    return (uint32_t(src[0]) << 24) | (uint32_t(src[1]) << 16) | (uint32_t(src[2]) << 8) | src[3];
}

char* SfntTagToString(uint32_t tag, char* buffer)
{
    for (int i = 0; i < 4; ++i)
        buffer[i] = static_cast<char>(tag >> (24 - 8 * i));
    buffer[4] = '\0';
    return buffer;
}

char* SfntShortToString(uint16_t code, char* buffer)
{
    buffer[0] = static_cast<char>(code >> 8);
    buffer[1] = static_cast<char>(code);
    buffer[2] = '\0';
    return buffer;
}

// Copies at most n characters over a buffer of blanks, read big-endian.
static uint32_t blankPadded(const char* text, int n)
{
    uint8_t buf[4] = {' ', ' ', ' ', ' '};
    for (int i = 0; i < n && text && text[i]; ++i)
        buf[i] = static_cast<uint8_t>(text[i]);
    uint32_t v = 0;
    for (int i = 0; i < n; ++i)
        v = (v << 8) | buf[i];
    return v;
}

uint32_t SfntStringToTag(const char* text) { return blankPadded(text, 4); }

int16_t SfntStringToShort(const char* text) { return static_cast<int16_t>(blankPadded(text, 2)); }

uint32_t SfntTagToLower(uint32_t tag)
{
    uint32_t out = 0;
    for (int shift = 24; shift >= 0; shift -= 8) {
        uint8_t c = static_cast<uint8_t>(tag >> shift);
        if (c >= 'A' && c <= 'Z')
            c = static_cast<uint8_t>(c - 'A' + 'a');
        out |= uint32_t(c) << shift;
    }
    return out;
}

int SfntCompareTags(uint32_t first, uint32_t second)
{
    for (int shift = 24; shift >= 0; shift -= 8) {
        int a = static_cast<uint8_t>(first >> shift), b = static_cast<uint8_t>(second >> shift);
        if (a != b)
            return a - b;
    }
    return 0;
}

bool SfntIsPrintableByte(uint8_t byte) { return byte >= 0x20 && byte <= 0x7E; }

bool SfntIsPrintableShort(uint16_t code)
{
    return SfntIsPrintableByte(static_cast<uint8_t>(code >> 8)) && SfntIsPrintableByte(static_cast<uint8_t>(code));
}

bool SfntIsPrintableTag(uint32_t tag)
{
    return SfntIsPrintableShort(static_cast<uint16_t>(tag >> 16)) && SfntIsPrintableShort(static_cast<uint16_t>(tag));
}

double SfntF2Dot14ToDouble(int16_t value) { return value / 16384.0; }

double SfntFixedToDouble(int32_t value) { return value / 65536.0; }

int16_t SfntDoubleToF2Dot14(double x)
{
    const double hi = 0x7FFF / 16384.0;
    if (x > hi)
        x = hi;
    if (x < -2.0)
        x = -2.0;
    return static_cast<int16_t>(x * 16384.0);
}

int32_t SfntDoubleToFixed(double x)
{
    const double hi = 0x7FFFFFFF / 65536.0;
    if (x > hi)
        x = hi;
    if (x < -32768.0)
        x = -32768.0;
    return static_cast<int32_t>(x * 65536.0);
}

namespace {

// The sum of big-endian words equals the sum of each byte lane shifted to
// its place, so bytes are summed by lane in native 64-bit loads with 16-bit
// counters (no byte swap per word; the compiler widens the loop). Adds the
// lane sums of `groups` 8-byte groups to lanes.
[[gnu::always_inline]] inline void sumByteLanes(const uint8_t* bytes, uint32_t groups, uint64_t lanes[8])
{
    constexpr uint64_t kLowBytes = 0x00FF00FF00FF00FFull;
    // 255 * 256 still fits a 16-bit counter.
    constexpr uint32_t kChunkWords = 256;
    for (uint32_t done = 0; done < groups;) {
        const uint32_t n = std::min(kChunkWords, groups - done);
        const uint8_t* chunk = bytes + 8 * uint64_t(done);
        uint64_t even = 0, odd = 0;
        for (size_t i = 0; i < n; ++i) {
            uint64_t word;
            std::memcpy(&word, chunk + 8 * i, 8);
            even += word & kLowBytes;
            odd += (word >> 8) & kLowBytes;
        }
        for (int k = 0; k < 4; ++k) {
            lanes[2 * k] += (even >> (16 * k)) & 0xFFFF;
            lanes[2 * k + 1] += (odd >> (16 * k)) & 0xFFFF;
        }
        done += n;
    }
}

#if defined(__GNUC__) && defined(__x86_64__)
// The same loop in 256-bit registers where the processor has them: tables
// run to many megabytes and every table of a saved font is summed.
[[gnu::target("avx2")]] void sumByteLanesWide(const uint8_t* bytes, uint32_t groups, uint64_t lanes[8])
{
    sumByteLanes(bytes, groups, lanes);
}

bool haveWideLanes()
{
    static const bool have = __builtin_cpu_supports("avx2");
    return have;
}
#endif

} // namespace

uint32_t SfntCalcTableChecksum(const uint8_t* bytes, uint32_t length)
{
    // Nothing past length is read, so a block without its padding is safe;
    // a final partial word counts as if zero padded, as it stands in a file.
    uint64_t lanes[8] = {};  // byte sums by position in an 8-byte group
    const uint32_t groups = length / 8;
#if defined(__GNUC__) && defined(__x86_64__)
    if (haveWideLanes())
        sumByteLanesWide(bytes, groups, lanes);
    else
        sumByteLanes(bytes, groups, lanes);
#else
    sumByteLanes(bytes, groups, lanes);
#endif
    // In a little-endian load lane k of a group is byte k of the file,
    // which weighs 24 - 8 * (k % 4) bits in its word.
    static_assert(std::endian::native == std::endian::little, "byte lanes are counted little-endian");
    uint32_t sum = 0;
    for (int k = 0; k < 8; ++k)
        sum += uint32_t(lanes[k]) << (24 - 8 * (k % 4));
    uint32_t last = 0;
    for (uint32_t i = 8 * groups; i < length; ++i)
        last += uint32_t(bytes[i]) << (24 - 8 * (i % 4));
    return sum + last;
}
