/*
 * Reads, writes and frees font collections in which several fonts may point at one table block in
 * memory. Sharing has no reference count: entries share when their data pointers are equal, so
 * code that frees a block first looks through other fonts' entries for it. Reading takes the
 * collection header, then each font in index order, and a font borrows blocks only from fonts
 * before it. Writing keeps that order: a header pass assigns offsets and checksums and patches
 * 'head', then a table pass emits the blocks. TTCFreeTables has to run before TTCFree, because it
 * finds the blocks through the records that TTCFree releases.
 */
#include "sfnt/sfnt_ttc.h"

#include "sfnt/sfnt_io.h"
#include "sfnt/sfnt_diagnostics.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr uint32_t kTtcf = SFNT_TAG('t', 't', 'c', 'f');
constexpr uint32_t kHead = SFNT_TAG('h', 'e', 'a', 'd');

// Zero stands for a missing font, directory or entry array alike, so the loops over h->fonts[f]
// pass over empty slots without testing pointers themselves.
uint16_t tableCount(const SfntFont* f)
{
    return f && f->directory && f->directory->entries ? f->directory->numTables : 0;
}

// Whether font `index`'s block is also held by an earlier font.
bool blockOfEarlierFont(const TTCDirectory* h, uint32_t index, const uint8_t* block)
{
    for (uint32_t f = 0; f < index; ++f)
        for (uint16_t i = 0; i < tableCount(h->fonts[f]); ++i)
            if (h->fonts[f]->directory->entries[i].data == block)
                return true;
    return false;
}

// The entry of an earlier font with the same tag and block.
const SfntTableEntry* sharedEntry(const TTCDirectory* h, uint32_t index, const SfntTableEntry* entry)
{
    // Pointer identity decides, not content: equal bytes in two separate blocks do not match until
    // TTCShare has merged them. Stopping before `index` matters during writing, since only the
    // fonts already laid out have their new offsets.
    for (uint32_t f = 0; f < index; ++f)
        for (uint16_t i = 0; i < tableCount(h->fonts[f]); ++i) {
            const SfntTableEntry* o = &h->fonts[f]->directory->entries[i];
            if (o->tag == entry->tag && o->data == entry->data)
                return o;
        }
    return nullptr;
}

// Whether every entry that holds the block has this tag and length, so that
// all of them can use an equal block instead.
bool holdersMatch(const TTCDirectory* h, const uint8_t* block, uint32_t tag, uint32_t length)
{
    for (uint32_t f = 0; f < h->numFonts; ++f)
        for (uint16_t i = 0; i < tableCount(h->fonts[f]); ++i) {
            const SfntTableEntry* o = &h->fonts[f]->directory->entries[i];
            // For example, a block that one entry holds with length 100 and another with length 80
            // fails here, and TTCShare then leaves it in place.
            if (o->data == block && (o->tag != tag || o->length != length))
                return false;
        }
    return true;
}

// Frees a font record that could not be read, with the blocks it read itself.
void freeUnreadableFont(TTCDirectory* h, uint32_t index, SfntFont** font)
{
    SfntFont* f = *font;
    // The entries can mix borrowed blocks with new ones. A borrowed block stays because the
    // earlier font still uses it. The walk comes before the record is released, since the pointers
    // live in its entries.
    for (uint16_t i = 0; i < tableCount(f); ++i) {
        uint8_t* block = f->directory->entries[i].data;
        if (block && !blockOfEarlierFont(h, index, block))
            std::free(block);
    }
    SfntFreeRecord(font, false);
}

} // namespace

// Gives the size of the collection header without the font directories. Three fonts take 12 + 4 *
// 3 = 24 bytes, or 36 from version 2 on, where three more 32-bit fields follow the offsets. A null
// header counts as zero fonts and gives 12.
uint32_t TTCHeaderSize(const TTCDirectory* header)
{
    uint32_t n = header ? header->numFonts : 0;
    return 12 + 4 * n + (header && header->version >= 0x00020000 ? 12 : 0);
}

// On success the caller owns *out, with the tables loaded and the stream closed. On failure *out
// is null again and whatever had been built is released.
SfntResult TTCRead(TTCFile** out, const char* path)
{
    *out = nullptr;
    TTCFile* ttc = static_cast<TTCFile*>(SfntCalloc(sizeof(TTCFile)));
    if (!ttc)
        return SFNT_ERR_MEMORY;
    *out = ttc;
    int64_t fileSize = -1;
    SfntResult rc = SfntOpenForReading(path, &ttc->path, &ttc->stream, &fileSize);
    if (!rc && !(ttc->header = static_cast<TTCDirectory*>(SfntCalloc(sizeof(TTCDirectory)))))
        rc = SFNT_ERR_MEMORY;
    TTCDirectory* h = ttc->header;
    uint8_t buf[12];
    if (!rc && SfntReadBytes(ttc->stream, buf, 12)) {
        SfntReadFault fault;
        fault.kind = SfntReadFaultKind::ShortHeader;
        fault.fileSize = fileSize;
        SfntNoteReadFault(fault);
        rc = SFNT_ERR_READ;
    }
    if (!rc) {
        h->tag = SfntGetULong(buf);
        h->version = SfntGetULong(buf + 4);
        h->numFonts = SfntGetULong(buf + 8);
        if (h->tag != kTtcf) {
            SfntDiagnostic("bad file - ttcf tag not found \n");
            rc = SFNT_ERR_BAD_DATA;
        } else if (h->numFonts > MAXTTFS) {
            // The font slots are walked up to MAXTTFS elsewhere, so a larger count is refused
            // before it can serve as an index bound.
            SfntDiagnostic("Too many Directory Tables (>MAXTTFS)\n");
            h->numFonts = 0;
            rc = SFNT_ERR_BAD_DATA;
        }
    }
    // All offsets are read before any font, because they follow the 12 header bytes directly and
    // reading a font moves the stream position.
    for (uint32_t i = 0; !rc && i < h->numFonts; ++i) {
        if (SfntReadBytes(ttc->stream, buf, 4)) {
            SfntReadFault fault;
            fault.kind = SfntReadFaultKind::FontOffsetsPastEnd;
            fault.count = h->numFonts;
            // The fault describes the whole offset array, not the one entry that failed: with 3
            // fonts it covers 12 bytes starting at offset 12.
            fault.offset = 12;
            fault.length = 4 * uint64_t(h->numFonts);
            fault.fileSize = fileSize;
            SfntNoteReadFault(fault);
            rc = SFNT_ERR_READ;
        } else
            h->offsets[i] = SfntGetULong(buf);
    }
    for (uint32_t i = 0; !rc && i < h->numFonts; ++i) {
        // The comparison is made in 64 bits, so a file larger than 4 GB is not cut down to the
        // width of the 32-bit offset.
        if (h->offsets[i] >= uint64_t(fileSize) || SfntSeek(ttc->stream, h->offsets[i])) {
            SfntReadFault fault;
            fault.kind = SfntReadFaultKind::FontOffsetPastEnd;
            fault.offset = h->offsets[i];
            fault.fileSize = fileSize;
            fault.font = int32_t(i);
            SfntNoteReadFault(fault);
            rc = SFNT_ERR_READ;
        } else
            rc = TTCReadFontRecord(h, i, &h->fonts[i], ttc->path, ttc->stream);
    }
    if (ttc->stream) {
        std::fclose(ttc->stream);
        ttc->stream = nullptr;
    }
    if (rc) {
        // Blocks go first: once TTCFree has released the records, nothing would point at them any
        // more.
        TTCFreeTables(ttc);
        TTCFree(out);
    }
    return rc;
}

// Fonts before `index` must already be in h->fonts, as their entries are the source of shared
// blocks. The result is a complete font with its cache filled, or an error after its own new
// blocks have been freed.
SfntResult TTCReadFontRecord(TTCDirectory* h, uint32_t index, SfntFont** out, const char* path, FILE* stream)
{
    *out = nullptr;
    SfntFont* font = static_cast<SfntFont*>(SfntCalloc(sizeof(SfntFont)));
    if (!font)
        return SFNT_ERR_MEMORY;
    *out = font;
    SfntResult rc = SFNT_OK;
    font->path = strdup(path ? path : "");
    if (!font->path)
        rc = SFNT_ERR_MEMORY;
    int64_t fileSize = SfntFileSize(stream);
    if (!rc) {
        rc = SfntReadDirectory(font, stream, fileSize, h->offsets[index]);
        if (rc == SFNT_ERR_READ) {
            // The directory reader is not given the font's index, so the fault it noted is
            // fetched, completed with the index and noted again.
            SfntReadFault fault = SfntLastReadFault();
            fault.font = int32_t(index);
            SfntNoteReadFault(fault);
        }
    }
    std::vector<SfntBlockRead> blocks;
    for (uint16_t i = 0; !rc && i < tableCount(font); ++i) {
        SfntTableEntry* e = &font->directory->entries[i];
        // A table is shared when tag, offset and length all agree. If fonts 0 and 1 both list
        // 'glyf' at offset 1000 with length 500, font 1 takes font 0's pointer and the bytes are
        // read once.
        for (uint32_t f = 0; f < index && !e->data; ++f)
            for (uint16_t k = 0; k < tableCount(h->fonts[f]); ++k) {
                const SfntTableEntry* other = &h->fonts[f]->directory->entries[k];
                if (other->tag == e->tag && other->offset == e->offset && other->length == e->length) {
                    e->data = other->data;
                    break;
                }
            }
        if (e->data)
            continue;
        // Only the table's own bytes are read: the last table of several
        // shipped collections has no padding in the file, and where tables
        // are not 4-aligned the bytes after one belong to the next. The
        // block's padding stays zero, as the checksums expect.
        rc = SfntNewTableBlockFor(e, fileSize, int32_t(index));
        // Only new blocks are queued; borrowed ones were filled when their first font was read.
        if (!rc)
            blocks.push_back({e->offset, e->length, e->data});
    }
    if (!rc && SfntReadBlocks(stream, blocks.data(), blocks.size()))
        rc = SfntNoteUnreadableTables(fileSize, int32_t(index));
    // The cache is filled last, once the table bytes are in memory.
    if (!rc)
        rc = SfntFillCache(font);
    if (rc)
        freeUnreadableFont(h, index, out);
    return rc;
}

// Gives each later font its own copy of a block it shares with an earlier one, so that a table can
// be changed in one font alone. The earliest holder keeps the original block.
SfntResult TTCUnShare(TTCFile* ttc)
{
    if (!ttc || !ttc->header || ttc->header->numFonts < 2)
        return SFNT_OK;
    TTCDirectory* h = ttc->header;
    SfntResult rc = SFNT_OK;
    for (uint32_t i = 0; i < h->numFonts; ++i)
        for (uint16_t a = 0; a < tableCount(h->fonts[i]); ++a) {
            const SfntTableEntry* e = &h->fonts[i]->directory->entries[a];
            if (!e->data)
                continue;
            for (uint32_t j = i + 1; j < h->numFonts; ++j)
                for (uint16_t b = 0; b < tableCount(h->fonts[j]); ++b) {
                    SfntTableEntry* o = &h->fonts[j]->directory->entries[b];
                    if (o->tag != e->tag || o->length != e->length || o->data != e->data)
                        continue;
                    // The copy is allocated at padded size and zeroed, but only the real length is
                    // copied: a 10-byte table gets a 12-byte block whose last two bytes are zero.
                    uint64_t padded = SfntPad4(e->length);
                    auto* copy = static_cast<uint8_t*>(SfntCalloc(padded));
                    if (!copy) {
                        rc = SFNT_ERR_MEMORY;
                        // The entry keeps the shared block, which is still valid, and the other
                        // entries are still tried. The caller gets the memory error along with a
                        // partly unshared collection.
                        continue;
                    }
                    std::memcpy(copy, e->data, e->length);
                    o->data = copy;
                }
        }
    return rc;
}

// Reverses TTCUnShare by content: where a later font holds an equal table in a separate block, its
// entry moves to the earlier block. Tag and length are compared before the bytes, which keeps
// memcmp within both blocks.
SfntResult TTCShare(TTCFile* ttc)
{
    if (!ttc || !ttc->header || ttc->header->numFonts < 2)
        return SFNT_OK;
    TTCDirectory* h = ttc->header;
    for (uint32_t i = 0; i < h->numFonts; ++i)
        for (uint16_t a = 0; a < tableCount(h->fonts[i]); ++a) {
            const SfntTableEntry* e = &h->fonts[i]->directory->entries[a];
            if (!e->data)
                continue;
            for (uint32_t j = i + 1; j < h->numFonts; ++j)
                for (uint16_t b = 0; b < tableCount(h->fonts[j]); ++b) {
                    SfntTableEntry* o = &h->fonts[j]->directory->entries[b];
                    if (o->tag != e->tag || o->length != e->length || !o->data || o->data == e->data
                        || std::memcmp(o->data, e->data, e->length) != 0)
                        continue;
                    // The block may still be shared with other fonts (an
                    // unsharing that ran out of memory leaves such blocks):
                    // every entry that holds it moves over before it is freed.
                    uint8_t* old = o->data;
                    if (!holdersMatch(h, old, e->tag, e->length))
                        continue;
                    // The search starts again at font 0 and covers all fonts, because a holder of
                    // the old block may lie before font j. An entry missed here would keep a
                    // pointer to freed memory.
                    for (uint32_t k = 0; k < h->numFonts; ++k)
                        for (uint16_t c = 0; c < tableCount(h->fonts[k]); ++c)
                            if (h->fonts[k]->directory->entries[c].data == old)
                                h->fonts[k]->directory->entries[c].data = e->data;
                    std::free(old);
                }
        }
    return SFNT_OK;
}

// The result reads the other way round from the name: false means a shared block was found and
// *offset is set, true means there is none and *offset is untouched.
bool TTCFindSharedOffset(TTCFile* ttc, uint32_t index, const SfntTableEntry* entry, uint32_t* offset)
{
    const SfntTableEntry* o = sharedEntry(ttc->header, index, entry);
    if (!o)
        return true;
    *offset = o->offset;
    return false;
}

// Lays out the whole file, fills in the directories and writes them as one block. It also changes
// the fonts in memory: offsets, checksums, search values and fields of 'head'. TTCWriteTables
// depends on these, so it must run afterwards.
SfntResult TTCWriteHeader(TTCFile* ttc, FILE* stream)
{
    TTCDirectory* h = ttc->header;
    const uint32_t headerSize = TTCHeaderSize(h);
    uint64_t blockSize = headerSize;
    // Directories follow the header back to back. With two version 1 fonts of 10 tables each, the
    // header takes 20 bytes, the directories start at 20 and 192, and the tables start at 364.
    for (uint32_t f = 0; f < h->numFonts; ++f) {
        h->offsets[f] = static_cast<uint32_t>(blockSize);
        blockSize += 12 + 16 * uint64_t(tableCount(h->fonts[f]));
    }
    // Every offset the records hold must fit 32 bits.
    uint64_t total = blockSize;
    // A shared block is counted once for each entry that holds it, so the total is an upper bound
    // for the running offset used below.
    for (uint32_t f = 0; f < h->numFonts; ++f)
        for (uint16_t i = 0; i < tableCount(h->fonts[f]); ++i)
            total += SfntPad4(h->fonts[f]->directory->entries[i].length);
    if (total > UINT32_MAX)
        return SFNT_ERR_BAD_DATA;
    auto* block = static_cast<uint8_t*>(SfntCalloc(blockSize));
    if (!block)
        return SFNT_ERR_MEMORY;
    SfntPutULong(h->tag, block);
    SfntPutULong(h->version, block + 4);
    SfntPutULong(h->numFonts, block + 8);
    for (uint32_t f = 0; f < h->numFonts; ++f)
        SfntPutULong(h->offsets[f], block + 12 + 4 * f);
    // A version 2 header keeps its layout; the signature fields are written
    // as "no signature" because the tables it signed are written anew.

    uint32_t running = static_cast<uint32_t>(blockSize);
    for (uint32_t f = 0; f < h->numFonts; ++f) {
        SfntFont* font = h->fonts[f];
        SfntDirectory* dir = font->directory;
        uint8_t* p = block + h->offsets[f];
        SfntComputeSearchValues(dir->numTables, &dir->searchRange, &dir->entrySelector, &dir->rangeShift);
        SfntPutULong(dir->version, p);
        SfntPutUShort(dir->numTables, p + 4);
        SfntPutUShort(dir->searchRange, p + 6);
        SfntPutUShort(dir->entrySelector, p + 8);
        SfntPutUShort(dir->rangeShift, p + 10);
        SfntTableEntry* head = nullptr;
        SfntFindTable(font, kHead, &head);
        if (head && head->tag == kHead && head->data && head->length >= 36) {
            // Bytes 8 to 11 hold the checksum adjustment and must be zero while the sums are
            // taken. The modification date is 64 bits wide at byte 28: its high half is cleared
            // and its low half comes from the cache. This is why at least 36 bytes are required.
            SfntPutULong(0, head->data + 8);
            SfntPutULong(0, head->data + 28);
            if (font->cache)
                SfntPutULong(font->cache->modified, head->data + 32);
        } else {
            head = nullptr;
        }
        uint32_t sum = 0;
        for (uint16_t i = 0; i < dir->numTables; ++i) {
            SfntTableEntry* e = &dir->entries[i];
            uint8_t* r = p + 12 + 16 * i;
            uint32_t offset = running;
            // Earlier fonts have been laid out by now, so a match already carries its new offset,
            // and the running offset does not advance for it.
            const SfntTableEntry* earlier = sharedEntry(h, f, e);
            if (earlier) {
                offset = earlier->offset;
            } else {
                running += static_cast<uint32_t>(SfntPad4(e->length));
            }
            // A shared block is summed once; 'head' differs per font.
            if (earlier && e != head)
                e->checkSum = earlier->checkSum;
            else
                e->checkSum = e->data ? SfntCalcTableChecksum(e->data, e->length) : 0;
            e->offset = offset;
            SfntPutULong(e->tag, r);
            SfntPutULong(e->checkSum, r + 4);
            SfntPutULong(e->offset, r + 8);
            SfntPutULong(e->length, r + 12);
            sum += e->checkSum;
        }
        // The directory is summed only after its records are complete, since they are part of the
        // font's checksum. The additions wrap at 32 bits, as sfnt checksums do.
        sum += SfntCalcTableChecksum(p, 12 + 16 * dir->numTables);
        // The adjustment goes into the table in memory, not into the header block, and reaches the
        // file when TTCWriteTables writes 'head'. The record's own checksum stays the one taken
        // with this field at zero.
        if (head)
            SfntPutULong(0xB1B0AFBAu - sum, head->data + 8);
    }
    SfntResult rc = SfntWriteBytes(stream, block, blockSize) ? SFNT_ERR_WRITE : SFNT_OK;
    std::free(block);
    return rc;
}

// Fonts must be passed in index order, and tables are taken in directory order, because
// TTCWriteHeader handed out offsets in that sequence. Each block must fill its padded length for
// the next offset to be right.
SfntResult TTCWriteTables(TTCDirectory* h, uint32_t index, SfntFont* font, FILE* stream)
{
    if (!font || !font->directory || !font->directory->entries)
        return SFNT_ERR_WRITE;
    for (uint16_t i = 0; i < font->directory->numTables; ++i) {
        const SfntTableEntry* e = &font->directory->entries[i];
        bool written = false;
        // An equal tag and offset in an earlier font means that font's pass has already put the
        // block into the file.
        for (uint32_t f = 0; f < index && !written; ++f)
            for (uint16_t k = 0; k < tableCount(h->fonts[f]); ++k) {
                const SfntTableEntry* o = &h->fonts[f]->directory->entries[k];
                if (o->tag == e->tag && o->offset == e->offset) {
                    written = true;
                    break;
                }
            }
        if (!written && e->length && SfntWriteTableBlock(stream, e->data, e->length))
            return SFNT_ERR_WRITE;
    }
    return SFNT_OK;
}

// The collection is checked before the output is opened, and the result replaces nothing at `path`
// until the final commit.
SfntResult TTCWrite(TTCFile* ttc, const char* path)
{
    if (!ttc || !ttc->header)
        return SFNT_ERR_WRITE;
    TTCDirectory* h = ttc->header;
    if (h->numFonts > MAXTTFS)
        return SFNT_ERR_BAD_DATA;
    for (uint32_t f = 0; f < h->numFonts; ++f) {
        SfntFont* font = h->fonts[f];
        if (!tableCount(font))
            return SFNT_ERR_WRITE;
        SfntTableEntry* head = nullptr;
        if (!SfntFindTable(font, kHead, &head) || !head->data || head->length < 36)
            return SFNT_ERR_BAD_DATA;
        // An empty table may lack a block, but a record with a length and no data would promise
        // bytes that cannot be written.
        for (uint16_t i = 0; i < font->directory->numTables; ++i)
            if (!font->directory->entries[i].data && font->directory->entries[i].length)
                return SFNT_ERR_BAD_DATA;
    }
    SfntAtomicFile out;
    if (!SfntAtomicOpen(&out, path))
        return SFNT_ERR_WRITE;
    ttc->stream = out.stream;
    SfntResult rc = TTCWriteHeader(ttc, out.stream);
    for (uint32_t f = 0; f < h->numFonts && !rc; ++f)
        rc = TTCWriteTables(h, f, h->fonts[f], out.stream);
    // The stream belongs to the atomic file. Left set, it would be closed a second time by
    // TTCFree.
    ttc->stream = nullptr;
    if (rc) {
        SfntAtomicAbort(&out);
        return rc;
    }
    return SfntAtomicCommit(&out) ? SFNT_OK : SFNT_ERR_WRITE;
}

SfntResult TTCFreeTables(TTCFile* ttc)
{
    if (!ttc || !ttc->header)
        return SFNT_OK;
    TTCDirectory* h = ttc->header;
    // The extra MAXTTFS bound matters when a read fails on the tag, because numFonts then still
    // holds an unchecked value from the file.
    for (uint32_t f = 0; f < h->numFonts && f < MAXTTFS; ++f)
        for (uint16_t i = 0; i < tableCount(h->fonts[f]); ++i) {
            SfntTableEntry* e = &h->fonts[f]->directory->entries[i];
            if (!e->data)
                continue;
            // The pointer is kept in a local because the loop below also clears the entry it came
            // from.
            uint8_t* block = e->data;
            // Starting at font f is enough, as earlier fonts' entries are already null. Every
            // holder is cleared before the block is freed, so a block shared by three fonts is
            // freed once. Entries keep their tags but lose length, offset and checksum.
            for (uint32_t g = f; g < h->numFonts && g < MAXTTFS; ++g)
                for (uint16_t k = 0; k < tableCount(h->fonts[g]); ++k) {
                    SfntTableEntry* o = &h->fonts[g]->directory->entries[k];
                    if (o->data == block)
                        *o = SfntTableEntry{nullptr, o->tag, 0, 0, 0};
                }
            std::free(block);
        }
    return SFNT_OK;
}

// Releases the records, the header and the path, and closes a stream that is still open. A null
// pointer is accepted, and the caller's pointer is cleared.
void TTCFree(TTCFile** ttc)
{
    if (!ttc || !*ttc)
        return;
    TTCFile* t = *ttc;
    if (t->header)
        for (uint32_t f = 0; f < MAXTTFS; ++f)
            SfntFreeRecord(&t->header->fonts[f], false);
    if (t->stream)
        std::fclose(t->stream);
    std::free(t->header);
    std::free(t->path);
    std::free(t);
    *ttc = nullptr;
}
