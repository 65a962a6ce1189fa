/*
 * Turns repository glyphs, or one whole CFF source, into CFF bytes by streaming them through the
 * writer's glyph callbacks. kglBuildCff fills an information record for each glyph, then plays
 * either its edited outline or its source charstring into the writer of the first CFF source, and
 * takes the result from that source's output stream. The index of the glyph being written is kept
 * in the repository, because the begin callback finds the record through it. A set is begun before
 * its font and ended after it, and the bytes are taken only once the set has ended.
 */
#include "glyphrepo/kgl_cff_writer.h"

#include "glyphrepo/kgl_cff_font.h"
#include "outline/pxb_buffer.h"
#include "sfnt/sfnt_base.h"
#include "sfnt/sfnt_malloc_holder.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr long kSetOptions = CFF_WRITE_KEEP_ORDER | CFF_WRITE_OMIT_DEFAULTS | CFF_WRITE_HINTS;
// These texts are plain char arrays because the name fields take char*. They are static and must
// never be freed through a record that points to them.
char kNotNotdef[] = ".not.notdef";
char kNotdef[] = ".notdef";
char kFreshFontName[] = "KGLGlyphRepository";

void printError(const char* text) { std::printf("[ERROR] %s\n", text); }

// Code -1 marks a record without a code. Zeroing alone would leave code 0, which
// buildEncodingChains would take for a real one.
void resetInfo(CffGlyphInfo* info)
{
    std::memset(info, 0, sizeof(*info));
    info->encoding.code = -1;
}

// Codes of a name-keyed write: each glyph carries its codes in rising order.
void buildEncodingChains(KglRepository* r)
{
    // Pool nodes are handed out from the start again on each write, so chains left by an earlier
    // write must have been cut by resetInfo before this runs.
    int pool = 0;
    for (int code = 0; code < KGL_ENCODING_SIZE; ++code) {
        int32_t glyph = r->encoding[code];
        if (glyph < 0 || uint32_t(glyph) >= r->glyphCount)
            continue;
        CffEncoding* node = &r->glyphs[glyph].cffInfo.encoding;
        // The first code goes into the record itself and later ones take pool nodes. With codes 32
        // and 160 both on glyph 3, 32 sits in the record and 160 in encodingPool[0].
        if (node->code == -1) {
            node->code = code;
            continue;
        }
        bool done = false;
        // Walks to the last node. Codes are visited in rising order, so appending there keeps the
        // chain sorted.
        for (;;) {
            if (node->code == code || node->code == -1) {
                node->code = code;
                done = true;
                break;
            }
            if (!node->next)
                break;
            node = node->next;
        }
        if (done || pool >= KGL_ENCODING_SIZE)
            continue;
        CffEncoding* added = &r->encodingPool[pool++];
        added->next = nullptr;
        added->code = code;
        node->next = added;
    }
}

// Pads the output stream to a multiple of 4.
bool padOutput(KglMemStream* out)
{
    // A length of 10 gives 2 missing bytes; a length of 12 gives 4, which the outer remainder
    // turns into 0.
    uint32_t missing = (4 - out->length % 4) % 4;
    if (!missing)
        return true;
    static const uint8_t zeros[3] = {0, 0, 0};
    // The stream may stand anywhere after the writer is done, so it is moved to the end before the
    // zeros are written.
    return kglStreamSeek(out, out->length) == 0 && kglStreamWrite(out, missing, zeros) == missing;
}

// Pads the finished output and passes its buffer to the caller, who then owns it. The stream is
// left empty for the next write.
int takeOutput(KglMemStream* out, uint8_t** bytes, int32_t* length)
{
    if (!padOutput(out)) {
        std::printf("[ERROR] Failed to add CFF padding bytes.\n");
        return 1;
    }
    const uint8_t* borrowed = nullptr;
    SfntMallocHolder<uint8_t> owned;
    uint32_t n = 0;
    kglStreamTake(out, &borrowed, owned.out(), &n);
    // The length goes out as a signed 32-bit number. A larger result is refused, and the holder
    // frees the buffer.
    if (n > 0x7FFFFFFFu)
        return 1;
    *bytes = owned.release();
    *length = int32_t(n);
    return 0;
}

// Makes the top dictionary of a subset: default values and one font dictionary, with nothing taken
// over from the source font.
int makeFreshTop(CffTopDictRecord** out)
{
    SfntMallocHolder<CffTopDictRecord> top(
        static_cast<CffTopDictRecord*>(std::calloc(1, sizeof(CffTopDictRecord))));
    SfntMallocHolder<CffFontDictRecord> fd(
        static_cast<CffFontDictRecord*>(std::calloc(1, sizeof(CffFontDictRecord))));
    if (!top || !fd)
        return 1;
    CffInitTopDict(top.get());
    CffInitFontDict(fd.get());
    fd->FontName.ptr = kFreshFontName;
    fd->FontName.impl = -1;
    // The array now owns the font dictionary; kglTopDictRelease frees it together with the record.
    top->FDArray = CffFontDictArray{1, fd.release()};
    *out = top.release();
    return 0;
}

} // namespace

// Fits only records from makeFreshTop, since it frees the font dictionary array and the record but
// nothing those point to.
void kglTopDictRelease(CffTopDictRecord** top)
{
    if (!top || !*top)
        return;
    // The FontName of a fresh dictionary is a constant text.
    std::free((*top)->FDArray.array);
    std::free(*top);
    *top = nullptr;
}

// Ignores the record the reader passes in and hands the writer the current repository glyph's own,
// so the name, CID, FD and codes set by kglBuildCff are the ones written. Without a current glyph
// it answers failure.
int kglCffWriteGlyphBegin(CffGlyphCallbacks* block, CffGlyphInfo*)
{
    auto* r = static_cast<KglRepository*>(block->indirect_ctx);
    KglGlyph* g = kglGlyph(r, r ? r->currentGlyph : -1);
    if (!g)
        return CFF_GLYPH_FAIL;
    return CffWriteGlyphCallbacks.beg(block, &g->cffInfo);
}

// Plays an edited outline through a callback block in the order a reader would: begin, width,
// path, end. It returns true only when begin answers quit or fail; any other refusal just leaves
// the glyph out.
bool kglCffWriteOutline(PXB_BUFFER* buffer, CffGlyphInfo* info, CffGlyphCallbacks* block)
{
    int n = pxb_point_count(buffer);
    int answer = block->beg(block, info);
    if (answer == CFF_GLYPH_CONTINUE || answer == CFF_GLYPH_WIDTH_ONLY)
        block->width(block, float(pxb_advance_width(buffer)));
    if (answer == CFF_GLYPH_CONTINUE) {
        const int16_t* k = pxb_point_kinds(buffer);
        const float* x = pxb_x_coords(buffer);
        const float* y = pxb_y_coords(buffer);
        int i = 0;
        while (i < n) {
            // A start point followed by another start, or by the end of the outline, draws
            // nothing, so its move is dropped.
            if (k[i] == PXB_KIND_START) {
                if (i + 1 < n && k[i + 1] != PXB_KIND_START)
                    block->move(block, x[i], y[i]);
                ++i;
            } else if (k[i] == PXB_KIND_CONTROL && i > 0 && n - i > 2 && k[i + 1] == PXB_KIND_CONTROL &&
                       k[i + 2] != PXB_KIND_CONTROL) {
                // Two control points and the point after them make one cubic curve. For the kinds
                // start, control, control, line, the start gives a move and i then goes from 1 to
                // 4 with a single curve.
                block->curve(block, x[i], y[i], x[i + 1], y[i + 1], x[i + 2], y[i + 2]);
                i += 3;
            } else {
                // An outline that does not open with a start point still needs a move before any
                // line. Control points that do not form a pair are drawn as line ends.
                if (i == 0)
                    block->move(block, x[i], y[i]);
                else
                    block->line(block, x[i], y[i]);
                ++i;
            }
        }
        block->end(block);
    } else if (answer == CFF_GLYPH_WIDTH_ONLY) {
        block->end(block);
    }
    return answer == CFF_GLYPH_QUIT || answer == CFF_GLYPH_FAIL;
}

// Writes the listed glyphs in list order, or all glyphs when the list is null. The result is 0 on
// success; on failure no bytes are handed out, and refusedGlyph names the glyph if its numbers
// were out of range.
int kglBuildCff(KglRepository* repository, uint32_t count, const int32_t* list, int32_t options, uint8_t** bytes,
                int32_t* length)
{
    *bytes = nullptr;
    *length = 0;
    // A list that is present but empty asks for no glyphs and succeeds without output, unlike a
    // null list.
    if (!repository || (list && count == 0))
        return 0;
    if (!list)
        count = repository->glyphCount;
    KglCffFont* first = kglFirstCffSource(repository);
    // Only a CFF repository has a writer and dictionaries to write with.
    if (!first || !kglCffTopDict(first))
        return 1;
    KglRepository* r = repository;
    auto glyphAt = [&](uint32_t place) { return list ? list[place] : int32_t(place); };

    // The caller's CID flag is discarded and worked out afresh: output is CID-keyed only when the
    // first source is and no subset is wanted. A subset is therefore name-keyed even from a CID
    // font.
    options &= ~KGL_CFF_CID_OUTPUT;
    if (kglCffIsCid(first) && !(options & KGL_CFF_SUBSET))
        options |= KGL_CFF_CID_OUTPUT;
    r->writeOptions = options;
    r->refusedGlyph = -1;
    bool subset = options & KGL_CFF_SUBSET;
    bool cidOutput = options & KGL_CFF_CID_OUTPUT;

    for (uint32_t i = 0; i < count; ++i)
        if (KglGlyph* g = kglGlyph(r, glyphAt(i)))
            resetInfo(&g->cffInfo);
    if (!subset && !cidOutput)
        buildEncodingChains(r);
    for (uint32_t s = 0; s < r->sourceCount; ++s)
        if (KglCffFont* font = kglCffSource(r, int32_t(s))) {
            // Glyphs may have been read before this write, so each CFF source drops its current
            // glyph and its reader starts afresh.
            kglCffForgetGlyph(font);
            CffReadResetGlyphs(kglCffReader(font));
        }

    CffWriter* writer = kglCffWriter(first);
    int rc = CffWriteBeginSet(writer, kSetOptions);
    if (rc) {
        printError(CffWriteErrorText(rc));
        r->writeOptions = 0;
        return rc;
    }
    rc = CffWriteBeginFont(writer, nullptr);
    if (rc) {
        printError(CffWriteErrorText(rc));
        // The set is already open here and must be closed, unlike after a failed CffWriteBeginSet
        // above.
        CffWriteEndSet(writer);
        r->writeOptions = 0;
        return rc;
    }

    char* glyph0Name = nullptr;
    bool glyph0Replaced = false;
    SfntRecord<CffTopDictRecord, kglTopDictRelease> freshTop;
    if (subset) {
        if (r->glyphCount) {
            glyph0Name = r->glyphs[0].name;
            // The subset opens with its own blank .notdef, so the repository's glyph 0 goes by
            // another name in case it is listed too. The old name is put back at the end of the
            // function; until then, errors must travel through rc and not return early.
            r->glyphs[0].name = kNotNotdef;
            glyph0Replaced = true;
        }
        static CffGlyphInfo blank;
        resetInfo(&blank);
        blank.gname.ptr = kNotdef;
        blank.gname.impl = -1;
        CffGlyphCallbacks own = CffWriteGlyphCallbacks;
        own.direct_ctx = writer;
        int answer = own.beg(&own, &blank);
        if (answer == CFF_GLYPH_CONTINUE) {
            // The blank .notdef has a width of 1000 and no outline.
            own.width(&own, 1000);
            own.end(&own);
        } else {
            printError(CffWriteErrorText(answer));
            rc = answer;
        }
    }

    // The highest FD index a glyph may use, kept at 0 when the source has no FD array.
    int32_t maxFd = kglCffFdCount(first) - 1;
    if (maxFd < 0)
        maxFd = 0;
    for (uint32_t place = 0; place < count && !rc; ++place) {
        int32_t index = glyphAt(place);
        KglGlyph* g = kglGlyph(r, index);
        if (!g) {
            rc = 1;
            break;
        }
        r->currentGlyph = index;
        KglCffFont* font = kglCffSource(r, g->sourceIndex);
        // Only the identity is needed here: the glyph's charstring runs once,
        // when it is streamed into the writer.
        const CffGlyphInfo* source =
            font && g->sourceGlyph >= 0 ? kglCffGlyphIdentity(font, uint16_t(g->sourceGlyph)) : nullptr;
        bool sourceIsCid = source && (source->flags & CFF_GLYPH_CID);
        const char* name = g->name;
        if (!name && source && !sourceIsCid)
            name = source->gname.ptr;
        CffGlyphInfo& info = g->cffInfo;
        if (cidOutput) {
            // A name such as CID12 takes precedence over the source's CID, so renaming a glyph
            // moves it. A glyph with neither, or with a number above 65535, ends the write.
            int cid = kglParseCidName(name);
            if (cid < 0 && sourceIsCid)
                cid = source->cid;
            if (cid < 0 || cid > 0xFFFF) {
                rc = 1;
                break;
            }
            // An override outside 0 to 255 means the source's own FD, or 0 for a source that is
            // not CID. The result is then held to the last FD: override 9 with three FDs becomes
            // 2.
            int32_t fd = g->fdOverride;
            if (fd < 0 || fd > 255)
                fd = sourceIsCid ? source->iFD : 0;
            if (fd > maxFd)
                fd = maxFd;
            info.cid = uint16_t(cid);
            info.iFD = uint8_t(fd);
            info.flags |= CFF_GLYPH_CID;
        } else {
            if (!name) {
                char generated[24];
                if (sourceIsCid)
                    std::snprintf(generated, sizeof generated, "CID%d", int(source->cid));
                else
                    std::snprintf(generated, sizeof generated, "GID%d", int(index));
                // The generated name, such as CID42 or GID5, is stored in the glyph because the
                // record keeps a pointer to it after this block's buffer is gone. The glyph keeps
                // the name after the write.
                char* copy = strdup(generated);
                if (!copy) {
                    rc = 1;
                    break;
                }
                g->name = copy;
                name = copy;
            }
            info.gname.ptr = const_cast<char*>(name);
            info.gname.impl = -1;
            info.flags &= ~CFF_GLYPH_CID;
        }
        CffGlyphCallbacks block = CffWriteGlyphCallbacks;
        // Only begin is replaced; the other callbacks stay the writer's own. They find the writer
        // through direct_ctx, while the new begin finds the repository through indirect_ctx.
        block.beg = kglCffWriteGlyphBegin;
        block.direct_ctx = writer;
        block.indirect_ctx = r;
        block.info = nullptr;
        // The block is kept in the first source even for glyphs of other sources, because all of
        // them go to that source's writer.
        kglCffSetGlyphCallbacks(first, &block);
        if (g->edited) {
            // An edited outline takes the place of the source charstring. Result 5 means the
            // writer refused it, 4 that the reader failed, and 6 that the glyph has neither an
            // outline nor a CFF source.
            if (kglCffWriteOutline(g->edited, &info, kglCffGlyphCallbacks(first)))
                rc = 5;
        } else if (g->sourceIndex < 0 || !font) {
            rc = 6;
        } else {
            kglCffForgetGlyph(font);
            int read = CffReadGetGlyphByTag(kglCffReader(font), uint16_t(g->sourceGlyph), kglCffGlyphCallbacks(first));
            if (read) {
                printError(CffReadErrorText(read));
                rc = 4;
            }
        }
        kglCffForgetGlyph(first);
        r->currentGlyph = -1;
    }
    r->currentGlyph = -1;

    if (!rc) {
        const CffTopDictRecord* top = kglCffTopDict(first);
        if (subset) {
            // freshTop is declared at function level so that the dictionary still exists when the
            // set is ended below.
            rc = makeFreshTop(freshTop.out());
            top = freshTop.get();
        }
        if (!rc) {
            rc = CffWriteEndFont(writer, top);
            if (rc)
                printError(CffWriteErrorText(rc));
            // The writer counts the places of the glyphs it was handed, the
            // subset's blank .notdef first.
            const int32_t place = rc == CFF_ERR_RANGE ? CffWriteRefusedGlyph(writer) - (subset ? 1 : 0) : -1;
            // In a subset, refused place 3 means list entry 2, since the blank .notdef holds place
            // 0. If the blank itself were refused, place would be -1 and no glyph is recorded.
            if (place >= 0 && uint32_t(place) < count)
                r->refusedGlyph = glyphAt(uint32_t(place));
            // A glyph beyond the charstring's number range is data the format
            // cannot hold, as for TrueType glyphs.
            if (rc == CFF_ERR_RANGE)
                rc = SFNT_ERR_BAD_DATA;
        }
    }
    // Runs after a failed glyph too, since the set was begun. Its own error counts only when
    // nothing failed earlier.
    int endSet = CffWriteEndSet(writer);
    if (!rc && endSet) {
        printError(CffWriteErrorText(endSet));
        rc = endSet;
    }
    if (!rc)
        rc = takeOutput(kglCffOutputStream(first), bytes, length);
    if (rc) {
        // Drops partial output, so that it cannot end up in front of the next write.
        kglStreamFree(kglCffOutputStream(first));
        *bytes = nullptr;
        *length = 0;
    }
    if (glyph0Replaced)
        r->glyphs[0].name = glyph0Name;
    r->writeOptions = 0;
    return rc;
}

// Options of 0 ask for a full write, which comes out CID-keyed or name-keyed as the first CFF
// source is.
int kglWriteCff(KglRepository* repository, uint8_t** bytes, int32_t* length)
{
    return kglBuildCff(repository, 0, nullptr, 0, bytes, length);
}

// Rewrites one font from its own reader into its own writer, without a repository. The caller's
// block may change what happens to each glyph, but its direct_ctx is always replaced by this
// font's writer.
int kglCffCopyFont(KglCffFont* font, uint8_t** bytes, int32_t* length, const CffGlyphCallbacks* block)
{
    *bytes = nullptr;
    *length = 0;
    if (!font)
        return 1;
    kglCffForgetGlyph(font);
    CffGlyphCallbacks callbacks = block ? *block : CffWriteGlyphCallbacks;
    callbacks.direct_ctx = kglCffWriter(font);
    kglCffSetGlyphCallbacks(font, &callbacks);
    CffReadResetGlyphs(kglCffReader(font));
    CffWriter* writer = kglCffWriter(font);
    int rc = CffWriteBeginSet(writer, kSetOptions);
    if (!rc)
        rc = CffWriteBeginFont(writer, nullptr);
    if (rc) {
        printError(CffWriteErrorText(rc));
        return rc;
    }
    // The reader passes its glyphs to the callbacks in one call. After a failure the set is ended
    // before the output stream it wrote to is freed.
    int read = CffReadIterateGlyphs(kglCffReader(font), kglCffGlyphCallbacks(font));
    if (read) {
        printError(CffReadErrorText(read));
        CffWriteEndSet(writer);
        kglStreamFree(kglCffOutputStream(font));
        return read;
    }
    rc = CffWriteEndFont(writer, kglCffTopDict(font));
    // The set is ended even when ending the font failed; the first error is the one reported.
    int endSet = CffWriteEndSet(writer);
    if (!rc)
        rc = endSet;
    if (rc) {
        printError(CffWriteErrorText(rc));
        kglStreamFree(kglCffOutputStream(font));
        return rc;
    }
    return takeOutput(kglCffOutputStream(font), bytes, length);
}
