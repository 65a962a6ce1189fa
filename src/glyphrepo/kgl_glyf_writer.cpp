#include "glyphrepo/kgl_glyf_writer.h"

#include "outline/pxb_buffer.h"
#include "outline/pxb_convert.h"

#include <cstdlib>
#include <cstring>

int kglEncodeEditedGlyph(KglRepository* repository, int32_t glyph)
{
    KglGlyph* g = kglGlyph(repository, glyph);
    if (!g || !g->edited)
        return 1;
    uint8_t* bytes = nullptr;
    uint32_t length = 0;
    int rc;
    PXB_BUFFER* copy = pxb_clone(g->edited);
    if (!copy) {
        rc = 1;
    } else {
        rc = pxb_remove_implied_points(copy);
        // The encoder refuses (7006) what the glyph format cannot hold.
        if (rc == 0)
            rc = SfntOutlineToGlyf(copy, &bytes, &length);
        pxb_delete(&copy);
    }
    if (rc != 0) {
        std::free(bytes);
        bytes = nullptr;
        length = 0;
    }
    kglSetWriteBuffer(repository, bytes, length);
    return rc;
}

int kglGetGlyphBytes(KglRepository* repository, int32_t glyph, const uint8_t** bytes, uint32_t* length)
{
    const uint8_t* b = nullptr;
    uint32_t n = 0;
    int rc;
    KglGlyph* g = kglGlyph(repository, glyph);
    if (!g) {
        rc = 1;
    } else if (g->edited) {
        rc = kglEncodeEditedGlyph(repository, glyph);
        b = repository->writeBuffer;
        n = repository->writeBufferLength;
    } else {
        KglGlyfData* data = kglGlyfSource(repository, g->sourceIndex);
        rc = data && g->sourceGlyph >= 0 ? kglGlyfDataGlyph(data, uint32_t(g->sourceGlyph), &b, &n) : 1;
    }
    if (bytes)
        *bytes = b;
    if (length)
        *length = n;
    return rc;
}

int kglGetGlyphLocation(KglRepository* repository, int32_t glyph, int32_t* sourceIndex, uint32_t* offset,
                        uint32_t* length)
{
    uint32_t off = 0, len = 0;
    int rc;
    KglGlyph* g = kglGlyph(repository, glyph);
    if (!g) {
        rc = 1;
    } else if (g->edited) {
        rc = kglEncodeEditedGlyph(repository, glyph);
        if (rc == 0)
            len = repository->writeBufferLength;
    } else {
        KglGlyfData* data = kglGlyfSource(repository, g->sourceIndex);
        if (!data) {
            rc = -1;
        } else {
            const uint8_t* b = nullptr;
            rc = g->sourceGlyph >= 0 ? kglGlyfDataGlyph(data, uint32_t(g->sourceGlyph), &b, &len) : 1;
            if (rc == 0)
                off = data->loca.offsets[g->sourceGlyph];
            else
                len = 0;
        }
    }
    if (sourceIndex)
        *sourceIndex = rc == 0 ? g->sourceIndex : -1;
    if (offset)
        *offset = off;
    if (length)
        *length = len;
    return rc;
}

int kglGetGlyfGlyph(KglRepository* repository, int32_t glyph, SfntGlyph* record)
{
    if (!record)
        return 1;
    const uint8_t* bytes = nullptr;
    uint32_t length = 0;
    int rc = kglGetGlyphBytes(repository, glyph, &bytes, &length);
    if (rc)
        return rc;
    return SfntInitGlyph(record, bytes, length);
}

int kglBuildGlyf(KglRepository* repository, uint32_t count, const int32_t* list, int32_t options, uint8_t** glyf,
                 int32_t* glyfLength, uint8_t** loca, int32_t* locaLength, int16_t* locaFormat)
{
    SfntLoca record{};
    int16_t format = (options & KGL_GLYF_LONG_LOCA) ? 1 : 0;
    SfntInitLoca(&record, nullptr, 0, format);
    record.format = format;
    *glyf = nullptr;
    *glyfLength = 0;
    *loca = nullptr;
    *locaLength = 0;
    *locaFormat = -1;
    if (!repository || (list && count == 0)) {
        *locaFormat = format;
        return 0;
    }
    repository->writeOptions = options;
    if (!list)
        count = repository->glyphCount;
    auto glyphAt = [&](uint32_t place) { return list ? list[place] : int32_t(place); };

    int rc = 0;
    uint64_t total = 0;
    for (uint32_t i = 0; i < count && !rc; ++i) {
        uint32_t n = 0;
        rc = kglGetGlyphBytes(repository, glyphAt(i), nullptr, &n);
        total += n;
    }
    // The table length goes out as int32; a sum beyond it cannot be written.
    if (!rc && total > 0x7FFFFFFFu)
        rc = SFNT_ERR_BAD_DATA;
    uint8_t* block = nullptr;
    uint32_t* offsets = nullptr;
    if (!rc) {
        block = static_cast<uint8_t*>(std::calloc(total ? size_t(total) : 1, 1));
        if (!block)
            rc = 2;
    }
    if (!rc) {
        offsets = static_cast<uint32_t*>(std::calloc(size_t(count) + 1, sizeof(uint32_t)));
        if (!offsets)
            rc = 3;
    }
    for (uint32_t i = 0; i < count && !rc; ++i) {
        const uint8_t* bytes = nullptr;
        uint32_t n = 0;
        rc = kglGetGlyphBytes(repository, glyphAt(i), &bytes, &n);
        // An edit encodes to the same bytes twice; a second length beyond
        // the first would not fit the block.
        if (!rc && uint64_t(offsets[i]) + n > total)
            rc = SFNT_ERR_BAD_DATA;
        if (!rc) {
            if (n)
                std::memcpy(block + offsets[i], bytes, n);
            offsets[i + 1] = offsets[i] + n;
        }
    }
    uint8_t* locaBytes = nullptr;
    uint32_t locaBytesLength = 0;
    if (!rc) {
        record.count = count + 1;
        record.offsets = offsets;
        offsets = nullptr;
        rc = SfntIntExtLoca(&record, &locaBytes, &locaBytesLength);
    }
    if (rc) {
        std::free(block);
        std::free(locaBytes);
    } else {
        *glyf = block;
        *glyfLength = int32_t(total);
        *loca = locaBytes;
        *locaLength = int32_t(locaBytesLength);
        *locaFormat = record.format;
    }
    std::free(offsets);
    SfntClearLoca(&record);
    repository->writeOptions = 0;
    return rc;
}

int kglWriteGlyf(KglRepository* repository, uint8_t** glyf, int32_t* glyfLength, uint8_t** loca, int32_t* locaLength,
                 int16_t* locaFormat)
{
    return kglBuildGlyf(repository, 0, nullptr, 0, glyf, glyfLength, loca, locaLength, locaFormat);
}
