// Feeds arbitrary bytes to the CFF reader as a bare 'CFF ' table: every
// glyph through the charstring interpreter (with and without flex and
// metrics entries), and, for fonts that read, a write of the glyphs read
// back through the reader again.
#include "cff/cff_memstreams.h"
#include "cff/cff_reader.h"
#include "cff/cff_records.h"
#include "cff/cff_writer.h"

#include <cstddef>
#include <cstdint>

// Each input goes through two passes. The first reads glyphs by tag into callbacks that write what
// they receive to a volatile sink, and again into the metrics callbacks. If the touching reads all
// succeed, the second pass sends the reader's glyphs into a writer and opens the writer's output
// with a new reader. Errors on the input just end the work early, while output that was reported
// good but does not read back traps.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

// Touches every delivered value, so that the sanitizers see each one.
volatile float sink;
int begin(CffGlyphCallbacks* cb, CffGlyphInfo* info)
{
    sink = float(info->tag + info->cid + info->iFD);
    if (info->gname.ptr)
        for (const char* p = info->gname.ptr; *p; ++p)
            sink = sink + *p;
    // The count ends the walk after 300 entries, so a very long or circular chain cannot hang the
    // run.
    int guard = 0;
    for (const CffEncoding* e = &info->encoding; e && guard < 300; e = e->next, ++guard)
        sink = sink + float(e->code);
    return CFF_GLYPH_CONTINUE;
}
void width(CffGlyphCallbacks*, double w) { sink = w; }
void point(CffGlyphCallbacks*, double x, double y) { sink = x + y; }
void curve(CffGlyphCallbacks*, double a, double b, double c, double d, double e, double f) { sink = a + b + c + d + e + f; }
void stem(CffGlyphCallbacks*, int flags, double a, double b) { sink = float(flags) + a + b; }
void genop(CffGlyphCallbacks*, int cnt, const double* args, int op)
{
    for (int i = 0; i < cnt; ++i)
        sink = args[i] + float(op);
}
void seac(CffGlyphCallbacks*, double a, double b, int c, int d) { sink = a + b + float(c + d); }
void end(CffGlyphCallbacks*) {}

const CffGlyphCallbacks kTouch = {nullptr, nullptr, nullptr, begin, width, point, point, curve,
                                  stem,    nullptr, genop,   seac,  end};

void writeAndReadBack(CffReader* reader, const CffTopDictRecord* top)
{
    CffMemStreams streams(nullptr, 0);
    CffWriter* writer = CffWriteNew(nullptr, &streams.callbacks, CFF_WRITE_VERSION);
    if (!writer)
        return;
    CffGlyphCallbacks cb = CffWriteGlyphCallbacks;
    // The callbacks are a local copy, so setting the context ties them to this writer and leaves
    // the shared table unchanged.
    cb.direct_ctx = writer;
    int r = CffWriteBeginSet(writer, CFF_WRITE_KEEP_ORDER | CFF_WRITE_OMIT_DEFAULTS | CFF_WRITE_HINTS);
    if (r == CFF_OK)
        r = CffWriteBeginFont(writer, nullptr);
    if (r == CFF_OK) {
        // The caller has already fetched glyphs by tag, so the reader is reset before it iterates
        // over them.
        CffReadResetGlyphs(reader);
        r = CffReadIterateGlyphs(reader, &cb);
    }
    if (r == CFF_OK)
        r = CffWriteEndFont(writer, top);
    if (r == CFF_OK)
        r = CffWriteEndSet(writer);
    // Freed before the result is checked, so both the failed and the successful path release the
    // writer.
    CffWriteFree(writer);
    if (r != CFF_OK)
        return;
    // What the writer made must read again, every glyph of it.
    CffMemStreams again(streams.output.data(), streams.output.length);
    CffReader* second = CffReadNew(nullptr, &again.callbacks, CFF_READ_VERSION);
    CffTopDictRecord* secondTop = nullptr;
    if (second && CffReadBeginFont(second, 0, 0, &secondTop) == CFF_OK) {
        CffGlyphCallbacks touch = kTouch;
        if (CffReadIterateGlyphs(second, &touch) != CFF_OK)
            __builtin_trap();
        CffReadEndFont(second);
    } else {
        __builtin_trap();
    }
    CffReadFree(second);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CffMemStreams streams(data, size);
    CffReader* reader = CffReadNew(nullptr, &streams.callbacks, CFF_READ_VERSION);
    CffTopDictRecord* top = nullptr;
    if (!reader)
        return 0;
    if (CffReadBeginFont(reader, 0, 0, &top) == CFF_OK) {
        uint32_t n = uint32_t(top->glyphCount);
        bool allRead = true;
        CffGlyphCallbacks touch = kTouch;
        CffGlyphMetrics metrics{};
        CffGlyphCallbacks measure = CffGlyphMetricsCallbacks;
        measure.direct_ctx = &metrics;
        // The cap bounds the time per input: a count of 5000 reads tags 0 to 4095, and a negative
        // count, huge once unsigned, stops there too.
        for (uint32_t g = 0; g < n && g < 4096; ++g) {
            touch.flex = (g & 1) ? nullptr : kTouch.flex;
            if (CffReadGetGlyphByTag(reader, uint16_t(g), &touch) != CFF_OK)
                allRead = false;
            CffReadGetGlyphByTag(reader, uint16_t(g), &measure);
        }
        // One tag past the last glyph: with 3 glyphs the loop reads 0 to 2 and this asks for 3.
        // The result is ignored.
        CffReadGetGlyphByTag(reader, uint16_t(n), &touch);
        for (int i = 0; i < top->FDArray.cnt; ++i)
            if (top->FDArray.array[i].FontName.ptr)
                sink = float(top->FDArray.array[i].FontName.ptr[0]);
        // The round trip needs every glyph to have been read without error, since a failure on
        // reading back traps. Above 4096 glyphs the loop has not tried them all.
        if (allRead && n <= 4096)
            writeAndReadBack(reader, top);
        CffReadEndFont(reader);
    }
    CffReadFree(reader);
    return 0;
}
