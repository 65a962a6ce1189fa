#include "glyphrepo/QZEBffKGLNode.h"

#include "app/postMessage.h"
#include "datatree/QZEBff.h"
#include "fontfile/QZEBffOTF.h"
#include "fontfile/QZEBffOTFMainNode.h"
#include "datatree/QZEBClipboard.h"
#include "datatree/QZEBffSelection.h"
#include "glyphrepo/QZEBffCffCIDFontInfoStruct.h"
#include "glyphrepo/QZEBffCffEncodingList.h"
#include "glyphrepo/QZEBffCffGlyphInfoList.h"
#include "glyphrepo/QZEBffCffT1FontInfoStruct.h"
#include "glyphrepo/QZEBffKGLGlyfList.h"
#include "glyphrepo/fontWideValues.h"
#include "glyphrepo/glyphTableRenumber.h"
#include "cff/cff_query.h"
#include "glyphrepo/kgl_cff_font.h"
#include "glyphrepo/kgl_cff_writer.h"
#include "sfnt/sfnt_post.h"
#include "tables/QZEBffHmtxEntryList.h"
#include "tables/QZEBffMetricRows.h"
#include "tables/QZEBffPostNameList.h"
#include "tables/QZEBffVmtxEntryList.h"
#include "glyphrepo/kgl_draw.h"
#include "glyphrepo/kgl_glyf_writer.h"
#include "glyphrepo/kgl_glyphs.h"
#include "glyphrepo/kgl_holders.h"
#include "glyphrepo/kgl_repository.h"
#include "glyphmodel/QZEBffOutline.h"
#include "outline/pxb_buffer.h"
#include "outline/pxb_convert.h"
#include "sfnt/sfnt_cmap.h"
#include "sfnt/sfnt_font.h"
#include "sfnt/sfnt_malloc_holder.h"
#include "fontfile/namedChild.h"
#include "sfnt/sfnt_fieldpaths.h"

#include <QSet>

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

namespace {

constexpr uint32_t kTagGlyf = 0x676C7966;  // 'glyf'
constexpr uint32_t kTagLoca = 0x6C6F6361;  // 'loca'
constexpr uint32_t kTagCff = 0x43464620;   // 'CFF '
// Entries of a glyph copy: glyph records, then 'loca' and 'glyf' bytes (or
// a CFF font), then the 'post' names.
constexpr unsigned kGlyfEntries = 4;
constexpr unsigned kCffEntries = 3;
constexpr int32_t kClipboardLocaFormat = 1;

// Metric words (advance low, bearing high) as rows of 'hmtx' or 'vmtx'.
SfntHmtxMetric* rowsOfWords(const uint32_t* words, uint32_t count)
{
    auto* rows = static_cast<SfntHmtxMetric*>(std::malloc(sizeof(SfntHmtxMetric) * (count ? count : 1)));
    if (!rows)
        return nullptr;
    for (uint32_t i = 0; i < count; ++i)
        rows[i] = SfntHmtxMetric{kglMetricAdvance(words[i]), kglMetricBearing(words[i])};
    return rows;
}

// The rows of a metric list as metric words; null without rows.
uint32_t* wordsOfRows(QZEBffOTFTabList* list, uint32_t* count)
{
    *count = 0;
    auto* holder = list ? static_cast<QZEBffMetricRows*>(list->intern()) : nullptr;
    if (!holder || !holder->rows || holder->count == 0)
        return nullptr;
    auto* words = static_cast<uint32_t*>(std::malloc(sizeof(uint32_t) * holder->count));
    if (!words)
        return nullptr;
    for (uint32_t i = 0; i < holder->count; ++i)
        words[i] = kglMetricWord(holder->rows[i].advanceWidth, holder->rows[i].lsb);
    *count = holder->count;
    return words;
}
constexpr const char* kLocaFormatPath = SfntPath::kHeadIndexToLocFormat;
constexpr const char* kNumGlyphsPath = SfntPath::kMaxpNumGlyphs;
constexpr const char* kUnitsPerEmPath = SfntPath::kHeadUnitsPerEm;

// Owns a C-heap block until it is handed on.
struct HeapBlock {
    uint8_t* bytes = nullptr;
    ~HeapBlock() { std::free(bytes); }
    // The font record checksums whole 4-byte words: the block grows to the
    // next multiple of 4, zero-filled; the table keeps its own length.
    bool pad(uint32_t length)
    {
        const size_t padded = (size_t(length) + 3) & ~size_t(3);
        auto* grown = static_cast<uint8_t*>(std::realloc(bytes, padded ? padded : 4));
        if (!grown)
            return false;
        std::memset(grown + length, 0, padded - length);
        bytes = grown;
        return true;
    }
    uint8_t* release()
    {
        uint8_t* b = bytes;
        bytes = nullptr;
        return b;
    }
};

// Find-or-create of a child bound to the repository (unbound with null),
// inside the running update.
template <class Child>
Child* updateRepositoryChild(QZEBffNode* node, const char* name, KglRepository* repository)
{
    return namedchild::rebind<Child>(node, name, repository, [&] { return new Child(repository, node, 0); });
}

} // namespace

QZEBffKGLNode::QZEBffKGLNode(QZEBffNode* parent, const char* name, int access)
    : QZEBffOTFTabNode(parent, name, access)
{
    setTagFromName(name);
}

void* QZEBffKGLNode::intern()
{
    return repository_.get();
}

void QZEBffKGLNode::freeIntern()
{
    repository_.reset();
    sharedTable_ = nullptr;
    readFailed_ = false;
}

bool QZEBffKGLNode::releaseStoredBytes()
{
    if (!sharedTable_)
        return true;
    if (repository_.get() && kglOwnCffBytes(repository_.get()) != 0)
        return false;
    sharedTable_ = nullptr;
    return true;
}

bool QZEBffKGLNode::sharedTableGone() const
{
    if (!sharedTable_)
        return false;
    QZEBffOTFMainNode* main = QZEBffOTF::mainNodeOf(const_cast<QZEBffKGLNode*>(this), 0);
    SfntTableEntry* entry = nullptr;
    return !main || !main->font() || !SfntFindTable(main->font(), kTagCff, &entry) || entry->data != sharedTable_;
}

void QZEBffKGLNode::load()
{
    // A 'CFF ' node names its children from the table's top dictionary and
    // leaves them unbound: the glyphs are read when one of them is first
    // opened, not when the font's tables are listed. A 'glyf' node, or a CFF
    // table whose top dictionary cannot be read (the read reports why), is
    // read now.
    uint32_t glyphs = 0;
    int kind = repository_.get() ? kglGetType(repository_.get()) : KGL_SOURCE_NONE;
    if (!repository_.get() && !readFailed_) {
        kind = isCff() ? storedCffKind(&glyphs) : KGL_SOURCE_NONE;
        if (kind == KGL_SOURCE_NONE && readRepository() == SFNT_OK && repository_.get())
            kind = kglGetType(repository_.get());
    }
    KglRepository* bound = repository_.get();
    prepareUpdate();
    // The update order is the order the children are shown in.
    switch (kind) {
    case KGL_SOURCE_GLYF:
        updateRepositoryChild<QZEBffKGLGlyfList>(this, "List", bound);
        break;
    case KGL_SOURCE_CFF: {
        updateRepositoryChild<QZEBffCffT1FontInfoStruct>(this, "FontInfo", bound);
        QZEBffCffGlyphInfoList* info = loadGlyphInfo(false, bound);
        auto* encoding = updateRepositoryChild<QZEBffCffEncodingList>(this, "Encoding", bound);
        if (!bound) {
            info->setCount(glyphs);
            encoding->setCount(KGL_ENCODING_SIZE);
        }
        break;
    }
    case KGL_SOURCE_CFF_CID: {
        updateRepositoryChild<QZEBffCffCIDFontInfoStruct>(this, "FontInfo", bound);
        QZEBffCffGlyphInfoList* info = loadGlyphInfo(true, bound);
        if (!bound)
            info->setCount(glyphs);
        break;
    }
    default:
        break;
    }
    finishUpdate();
}

QZEBffCffGlyphInfoList* QZEBffKGLNode::loadGlyphInfo(bool cidKeyed, KglRepository* repository)
{
    if (cidKeyed)
        return updateRepositoryChild<QZEBffCffCIDGlyphInfoList>(this, "GlyphInfo", repository);
    return updateRepositoryChild<QZEBffCffT1GlyphInfoList>(this, "GlyphInfo", repository);
}

int QZEBffKGLNode::storedCffKind(uint32_t* glyphs)
{
    *glyphs = 0;
    const uint8_t* bytes = nullptr;
    uint32_t length = 0;
    CffTopFacts facts;
    if (externTable(kTagCff, &bytes, &length) != SFNT_OK || CffQueryTop(bytes, length, &facts) != CFF_OK)
        return KGL_SOURCE_NONE;
    *glyphs = facts.glyphCount;
    return facts.cidKeyed ? KGL_SOURCE_CFF_CID : KGL_SOURCE_CFF;
}

KglRepository* QZEBffKGLNode::loadedRepository() const
{
    // Reading on first use fills a cache of the stored table: to callers the
    // node is the same before and after, hence const.
    auto* self = const_cast<QZEBffKGLNode*>(this);
    // A repository reading the stored table in place cannot outlive it:
    // when the table was replaced behind the node, the repository goes and
    // the new table is read.
    if (repository_.get() && self->sharedTableGone()) {
        self->freeIntern();
        self->invalidateChildren();
    }
    if (!repository_.get() && !readFailed_) {
        // The children were named from a table that cannot be read: the
        // next load lists none.
        if (self->readRepository() != SFNT_OK || !repository_.get())
            self->invalidateChildren();
    }
    return repository_.get();
}

KglRepository* QZEBffKGLNode::repositoryOf(QZEBffNode* child)
{
    const auto* node = qobject_cast<QZEBffKGLNode*>(child ? child->parentNode() : nullptr);
    return node ? node->loadedRepository() : nullptr;
}

int16_t QZEBffKGLNode::locaFormat(bool* found)
{
    *found = false;
    QZEBffOTFMainNode* main = QZEBffOTF::mainNodeOf(this, 0);
    if (!main)
        return -1;
    bool ok = false;
    const int value = QZEBff::integerAt(main, kLocaFormatPath, &ok);
    *found = ok;
    return ok ? int16_t(value) : int16_t(-1);
}

SfntResult QZEBffKGLNode::externToIntern()
{
    const SfntResult rc = readRepository();
    invalidateChildren();
    return rc;
}

SfntResult QZEBffKGLNode::readRepository()
{
    const SfntResult rc = tag() == kTagGlyf ? readGlyf() : decodeExtern();
    readFailed_ = rc != SFNT_OK || !repository_.get();
    // Once per read: from then on 'hmtx'/'vmtx' edits reach the repository
    // through setHMetrics/setVMetrics, and glyph list changes hand its words
    // back (replaceMetricRows).
    if (!readFailed_)
        loadMetrics();
    return rc;
}

SfntResult QZEBffKGLNode::readGlyf()
{
    freeIntern();
    const uint8_t* glyf = nullptr;
    const uint8_t* loca = nullptr;
    uint32_t glyfLength = 0;
    uint32_t locaLength = 0;
    SfntResult rc = externTable(kTagGlyf, &glyf, &glyfLength);
    if (rc == SFNT_OK)
        rc = externTable(kTagLoca, &loca, &locaLength);
    if (rc == SFNT_OK) {
        bool found = false;
        const int16_t format = locaFormat(&found);
        std::vector<uint8_t> completed;
        if (completeLoca(format, loca, locaLength, &completed)) {
            loca = completed.data();
            locaLength = uint32_t(completed.size());
        }
        rc = SfntResult(kglReadGlyf(glyf, int32_t(glyfLength), loca, int32_t(locaLength), format, repository_.out()));
        if (rc != SFNT_OK) {
            postMessage(tr("[ERROR] Extern to intern conversion of 'glyf' and 'loca' tables failed with eror code %1.")
                            .arg(int(rc)),
                        true);
            setStatus(StatusFailed);
        } else {
            postMessage(tr("[NOTE] Extern to intern conversion of 'glyf' and 'loca' tables successfully done."), true);
        }
    }
    return rc;
}

bool QZEBffKGLNode::completeLoca(int16_t format, const uint8_t* loca, uint32_t length, std::vector<uint8_t>* completed)
{
    // Bitmap-only fonts carry an empty 'glyf' and a 'loca' with fewer offsets
    // than glyphs. Readers take the glyphs without an offset as empty ones:
    // the last offset repeats up to the glyph count of 'maxp'.
    QZEBffOTFMainNode* main = QZEBffOTF::mainNodeOf(this, 0);
    if (!main || (format != 0 && format != 1))
        return false;
    bool ok = false;
    const int glyphs = QZEBff::integerAt(main, kNumGlyphsPath, &ok);
    const uint32_t entrySize = format == 0 ? 2 : 4;
    const uint64_t wanted = (uint64_t(uint16_t(glyphs)) + 1) * entrySize;
    if (!ok || (loca == nullptr && length != 0) || length % entrySize != 0 || length >= wanted)
        return false;
    completed->assign(loca, loca + length);
    std::vector<uint8_t> last(entrySize, 0);
    if (length)
        last.assign(loca + length - entrySize, loca + length);
    while (completed->size() < wanted)
        completed->insert(completed->end(), last.begin(), last.end());
    postMessage(tr("[WARNING] The 'loca' table holds %1 of the %2 glyph offsets that 'maxp' asks for: the glyphs "
                   "without an offset are read as empty glyphs.")
                    .arg(length / entrySize)
                    .arg(wanted / entrySize),
                true);
    return true;
}

SfntResult QZEBffKGLNode::internToExtern()
{
    // The font-wide values follow the edited glyphs before the tables that
    // hold them store (the main node stores them after this one).
    followEditedGlyphs(QZEBffOTF::mainNodeOf(this, 0), repository_.get());
    // A 'CFF ' table is one table: the base node writes what buildTable gives.
    // The stored table it replaces is freed, so the glyphs still read from it
    // move to a copy first.
    if (tag() != kTagGlyf) {
        if (!releaseStoredBytes()) {
            postMessage(tr("[ERROR] Not enough memory to keep the glyphs of the 'CFF ' table while it is written."),
                        true);
            setStatus(StatusFailed);
            return SFNT_ERR_MEMORY;
        }
        return QZEBffOTFTabNode::internToExtern();
    }
    HeapBlock glyf;
    HeapBlock loca;
    int32_t glyfLength = 0;
    int32_t locaLength = 0;
    int16_t format = -1;
    SfntResult rc = SFNT_ERR_BAD_DATA;
    if (repository_.get())
        rc = SfntResult(kglWriteGlyf(repository_.get(), &glyf.bytes, &glyfLength, &loca.bytes, &locaLength, &format));
    if (rc != SFNT_OK) {
        reportRefusedGlyph();
        postMessage(tr("[ERROR] Intern to extern conversion of 'glyf' and 'loca' tables failed with error code %1.")
                        .arg(int(rc)),
                    true);
        setStatus(StatusFailed);
        return rc;
    }
    postMessage(tr("[NOTE] Intern to extern conversion of 'glyf' and 'loca' tables successfully done."), true);
    const bool hasGlyf = glyf.bytes && glyfLength > 0;
    const bool hasLoca = loca.bytes && locaLength > 0;
    if (!hasGlyf || !hasLoca) {
        if (hasGlyf || hasLoca)
            postMessage(tr("[ERROR] Cannot save 'glyf' and 'loca' tables because '%1' table is empty.")
                            .arg(hasLoca ? QStringLiteral("glyf") : QStringLiteral("loca")),
                        true);
        else
            postMessage(tr("[ERROR] Cannot save 'glyf' and 'loca' tables because both tables are empty."), true);
        setStatus(StatusFailed);
        return SFNT_ERR_BAD_DATA;
    }

    if (!glyf.pad(uint32_t(glyfLength)) || !loca.pad(uint32_t(locaLength))) {
        setStatus(StatusFailed);
        return SFNT_ERR_MEMORY;
    }

    // The two tables only make sense together: when 'loca' cannot be
    // replaced, the old 'glyf' goes back in, so the font never pairs new
    // glyph data with old offsets.
    const uint8_t* oldBytes = nullptr;
    uint32_t oldLength = 0;
    HeapBlock oldGlyf;
    if (externTable(kTagGlyf, &oldBytes, &oldLength) == SFNT_OK && oldLength > 0) {
        oldGlyf.bytes = static_cast<uint8_t*>(std::malloc(oldLength));
        if (!oldGlyf.bytes || !oldGlyf.pad(oldLength)) {
            setStatus(StatusFailed);
            return SFNT_ERR_MEMORY;
        }
        std::memcpy(oldGlyf.bytes, oldBytes, oldLength);
    }
    rc = replaceExternTable(kTagGlyf, glyf.bytes, uint32_t(glyfLength));
    if (rc != SFNT_OK)
        return rc;
    glyf.release();
    rc = replaceExternTable(kTagLoca, loca.bytes, uint32_t(locaLength));
    if (rc != SFNT_OK) {
        if (oldGlyf.bytes && replaceExternTable(kTagGlyf, oldGlyf.bytes, oldLength) == SFNT_OK)
            oldGlyf.release();
        return rc;
    }
    loca.release();

    // Only a different format is written, so that an unchanged save leaves
    // 'head' untouched.
    bool found = false;
    const int16_t current = locaFormat(&found);
    if (QZEBffOTFMainNode* main = QZEBffOTF::mainNodeOf(this, 0); main && (!found || current != format))
        QZEBff::setIntegerAt(main, kLocaFormatPath, format);
    return SFNT_OK;
}

SfntResult QZEBffKGLNode::parseTable(const uint8_t* bytes, uint32_t length)
{
    // Outlines of a 'glyf' node come from two tables: externToIntern reads them.
    if (tag() != kTagCff)
        return SFNT_ERR_BAD_DATA;
    // Read in place: copying a table of many megabytes cost more than
    // everything else the first painted glyph waits for. The bytes are
    // copied only before the stored table is replaced (internToExtern).
    KglRepositoryHolder read;
    const SfntResult rc = SfntResult(uint16_t(kglReadCffShared(bytes, length, read.out())));
    repository_ = std::move(read);
    if (rc == SFNT_OK)
        sharedTable_ = bytes;
    return rc;
}

SfntResult QZEBffKGLNode::buildTable(uint8_t** bytes, uint32_t* length)
{
    *bytes = nullptr;
    *length = 0;
    if (!repository_.get())
        return SFNT_ERR_BAD_DATA;
    if (tag() == kTagCff) {
        int32_t cffLength = 0;
        const int rc = kglWriteCff(repository_.get(), bytes, &cffLength);
        if (rc != 0) {
            reportRefusedGlyph();
            std::free(*bytes);
            *bytes = nullptr;
            return SfntResult(uint16_t(rc));
        }
        *length = uint32_t(cffLength);
        return SFNT_OK;
    }
    SfntMallocHolder<uint8_t> loca;
    int32_t glyfLength = 0;
    int32_t locaLength = 0;
    int16_t format = -1;
    const int rc = kglWriteGlyf(repository_.get(), bytes, &glyfLength, loca.out(), &locaLength, &format);
    *length = rc == 0 ? uint32_t(glyfLength) : 0;
    return SfntResult(rc);
}

void QZEBffKGLNode::reportRefusedGlyph()
{
    KglRepository* repository = repository_.get();
    const int32_t glyph = repository ? repository->refusedGlyph : -1;
    if (glyph < 0)
        return;
    // The user can find and mend the glyph; the table's error code alone
    // leaves every change to the font unsavable without a clue.
    const char* name = nullptr;
    kglGetGlyphInfo(repository, glyph, nullptr, nullptr, &name, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                    nullptr);
    const QString which = name && *name ? QStringLiteral("%1 (%2)").arg(glyph).arg(QString::fromLatin1(name))
                                        : QString::number(glyph);
    postMessage(tr("[ERROR] Glyph %1 cannot be saved: its points leave the range the font's outlines can hold.")
                    .arg(which),
                true);
}

void QZEBffKGLNode::notifyFormatChanged(const char* path)
{
    const char* last = QZEBff::baseName(path);
    if (last && (std::strcmp(last, "List") == 0 || std::strcmp(last, "GlyphInfo") == 0)) {
        if (QZEBffOTFMainNode* main = QZEBffOTF::mainNodeOf(this, 0)) {
            main->resetGlyphCaches();
            if (repository_.get()) {
                QZEBff::setIntegerAt(main, kNumGlyphsPath, int(kglGlyphCount(repository_.get())));
                replaceMetricRows(main);
            }
            if (QZEBffNode* loca = namedchild::named(main, "loca"))
                loca->invalidateChildren();
        }
    }
    QZEBffOTFTabNode::notifyFormatChanged(path);
    setLoadLevel(1);
}

void QZEBffKGLNode::replaceMetricRows(QZEBffOTFMainNode* main)
{
    struct Kind {
        int (*get)(KglRepository*, uint32_t**, uint32_t*);
        QZEBffMetricEntryList* list;
    } kinds[] = {
        {kglGetHMetrics, qobject_cast<QZEBffHmtxEntryList*>(findNodeQuietly(main, "hmtx/List"))},
        {kglGetVMetrics, qobject_cast<QZEBffVmtxEntryList*>(findNodeQuietly(main, "vmtx/List"))},
    };
    for (const Kind& kind : kinds) {
        if (!kind.list)
            continue;
        SfntMallocHolder<uint32_t> words;
        uint32_t count = 0;
        // Without the new rows the list keeps its old ones rather than a
        // row count that no array backs.
        if (kind.get(repository_.get(), words.out(), &count) == 0) {
            if (SfntHmtxMetric* rows = rowsOfWords(words.get(), count))
                kind.list->replaceItems(rows, count);
        }
    }
}

QZEBffNode* QZEBffKGLNode::findNodeQuietly(QZEBffNode* root, const char* path)
{
    // A font without the table, or whose table did not decode, is no error here.
    return root ? root->findNode(path) : nullptr;
}

int QZEBffKGLNode::outlineType() const
{
    const KglRepository* repository = loadedRepository();
    return repository ? kglGetType(repository) : 0;
}

int QZEBffKGLNode::cffCharsetKind() const
{
    KglRepository* repository = loadedRepository();
    return repository ? kglCffCharsetKind(repository) : 0;
}

int QZEBffKGLNode::cffEncodingKind() const
{
    KglRepository* repository = loadedRepository();
    return repository ? kglCffEncodingKind(repository) : 0;
}

int QZEBffKGLNode::cidOfGlyph(int glyph) const
{
    if (outlineType() == KGL_SOURCE_CFF_CID)
        return kglGetGlyphCid(repository_.get(), glyph);
    return glyph;
}

bool QZEBffKGLNode::cidMappings(int* count, SfntCmapMapItem** records, int* codeClass, int* selectorClass)
{
    *count = 0;
    *records = nullptr;
    *codeClass = 2;
    *selectorClass = 2;
    loadedRepository();
    if (!repository_.get() || outlineType() != KGL_SOURCE_CFF_CID)
        return false;
    const uint32_t glyphs = kglGlyphCount(repository_.get());
    if (glyphs == 0)
        return false;
    auto* out = new (std::nothrow) SfntCmapMapItem[glyphs];
    if (!out)
        return false;
    int n = 0;
    for (uint32_t g = 0; g < glyphs; ++g) {
        // The glyph record's CID: a pasted or new glyph has one the source
        // table does not know yet.
        // Only the identity: no charstring runs for the list.
        int32_t cid = -1;
        kglGetGlyphInfo(repository_.get(), int32_t(g), nullptr, nullptr, nullptr, &cid, nullptr, nullptr, nullptr,
                        nullptr, nullptr, nullptr);
        if (cid != -1)
            out[n++] = SfntCmapMapItem{uint32_t(cid), 0, uint16_t(g)};
    }
    *count = n;
    *records = out;
    return true;
}

bool QZEBffKGLNode::glyphPoints(int glyph, int capacity, int16_t* count, float* x, float* y, int16_t* kinds)
{
    *count = 0;
    loadedRepository();
    if (!repository_.get())
        return false;
    PXB_BUFFER* buffer = kglGetPxb(repository_.get(), glyph);
    PXB_BUFFER* own = nullptr;
    if (!buffer) {
        own = pxb_new();
        // A glyph cut by a limit of its component tree is not shown in part.
        if (!own || kglDrawWholeGlyph(repository_.get(), glyph, own) != 0 || pxb_add_implied_points(own) != 0 ||
            pxb_mark_smooth_points(own) != 0) {
            pxb_delete(&own);
            return false;
        }
        buffer = own;
    }
    const int points = pxb_point_count(buffer);
    const bool fits = points >= 0 && points <= capacity && points <= 0x7FFF;
    if (fits) {
        *count = int16_t(points);
        if (points > 0) {
            std::memcpy(x, pxb_x_coords(buffer), sizeof(float) * size_t(points));
            std::memcpy(y, pxb_y_coords(buffer), sizeof(float) * size_t(points));
            std::memcpy(kinds, pxb_point_kinds(buffer), sizeof(int16_t) * size_t(points));
        }
    }
    pxb_delete(&own);
    return fits;
}

void QZEBffKGLNode::announceGlyph(int glyph)
{
    const QByteArray path = nodePath() + (isCff() ? "/GlyphInfo#" : "/List#") + QByteArray::number(glyph);
    notifyFormatChanged(path.constData());
}

bool QZEBffKGLNode::setGlyphOutline(int glyph, QZEBffOutline* outline)
{
    loadedRepository();
    const int rc = repository_.get() && outline ? kglSetPxb(repository_.get(), glyph, outline->buffer()) : 1;
    if (rc == -1)
        return true;
    if (rc != 0) {
        postMessage(tr("[ERROR] kglSetPxb() failed with error code %1.").arg(rc), true);
        return false;
    }
    announceGlyph(glyph);
    return true;
}

bool QZEBffKGLNode::revertGlyph(int glyph)
{
    loadedRepository();
    const int rc = repository_.get() ? kglRevertGlyph(repository_.get(), glyph) : 1;
    if (rc == -1)
        return true;
    if (rc != 0) {
        postMessage(tr("[ERROR] kglRevertGlyph() failed with error code %1.").arg(rc), true);
        return false;
    }
    announceGlyph(glyph);
    return true;
}

int QZEBffKGLNode::storedGlyphIndex(int glyph)
{
    // Until the repository is read no glyph has moved: it is not read here,
    // since every glyph drawn asks and reading a CFF table runs every
    // charstring.
    if (!repository_.get())
        return glyph;
    const KglGlyph* record = kglGlyph(repository_.get(), glyph);
    // The table the repository was read from is its first source.
    constexpr int32_t storedSource = 0;
    return record && record->sourceIndex == storedSource ? record->sourceGlyph : -1;
}

int QZEBffKGLNode::findEditedGlyph(int glyph, int direction)
{
    return repository_.get() ? kglFindEditedGlyph(repository_.get(), glyph, direction) : -1;
}

bool QZEBffKGLNode::isCff() const
{
    return tag() == kTagCff;
}

KglStemInfo* QZEBffKGLNode::stemInfo(int glyph)
{
    KglStemInfoHolder info;
    loadedRepository();
    if (!repository_.get() || !isCff() || kglGetStemInfo(repository_.get(), glyph, info.out()) != 0)
        return nullptr;
    return info.release();
}

void QZEBffKGLNode::setHMetrics(uint32_t first, const uint32_t* words, uint32_t n)
{
    kglSetHMetrics(repository_.get(), first, words, n);
}

void QZEBffKGLNode::setVMetrics(uint32_t first, const uint32_t* words, uint32_t n)
{
    kglSetVMetrics(repository_.get(), first, words, n);
}

bool QZEBffKGLNode::glyphBox(int glyph, int32_t box[4], uint32_t words[2], bool hasWords[2])
{
    KglRepository* repository = loadedRepository();
    KglGlyph* g = repository ? kglGlyph(repository, glyph) : nullptr;
    if (!g)
        return false;
    kglGetGlyphInfo(repository, glyph, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &box[0], &box[1],
                    &box[2], &box[3]);
    words[0] = g->hMetric;
    words[1] = g->vMetric;
    hasWords[0] = hasHMetrics_;
    hasWords[1] = hasVMetrics_;
    return true;
}

bool QZEBffKGLNode::loadMetrics()
{
    QZEBffOTFMainNode* main = QZEBffOTF::mainNodeOf(this, 0);
    if (!main)
        return false;
    auto* hmtx = qobject_cast<QZEBffOTFTabList*>(findNodeQuietly(main, "hmtx/List"));
    auto* vmtx = qobject_cast<QZEBffOTFTabList*>(findNodeQuietly(main, "vmtx/List"));
    hasHMetrics_ = hmtx != nullptr;
    hasVMetrics_ = vmtx != nullptr;
    kglRecalcMetrics(repository_.get(), (hmtx ? 0 : KGL_METRICS_H) | (vmtx ? 0 : KGL_METRICS_V));
    uint32_t count = 0;
    if (const SfntMallocHolder<uint32_t> words(wordsOfRows(hmtx, &count)); words)
        kglSetHMetrics(repository_.get(), 0, words.get(), count);
    if (const SfntMallocHolder<uint32_t> words(wordsOfRows(vmtx, &count)); words)
        kglSetVMetrics(repository_.get(), 0, words.get(), count);
    return true;
}

bool QZEBffKGLNode::removeGlyphs(uint32_t first, uint32_t last)
{
    if (!loadedRepository())
        return false;
    int32_t user = -1;
    int32_t component = -1;
    if (kglFindComponentUser(repository_.get(), first, last, &user, &component)) {
        postMessage(tr("[ERROR] Cannot remove glyph %1 because glyph %2 uses it as a component.")
                        .arg(component)
                        .arg(user),
                    true);
        return false;
    }
    // Every other table that names glyphs is renumbered before anything
    // changes, so that a table that cannot follow leaves the font as it was.
    const SfntGlyphRemap remap = SfntGlyphRemap::removal(kglGlyphCount(repository_.get()), first, last);
    std::vector<RenumberedTable> renumbered;
    const QString action = tr("Cannot remove glyphs %1 - %2").arg(remap.position).arg(remap.position + remap.count - 1);
    if (remap.count && !prepareGlyphRenumbering(QZEBffOTF::mainNodeOf(this, 0), remap, action, &renumbered))
        return false;
    if (kglDeleteGlyphs(repository_.get(), first, last) != 0)
        return false;
    commitGlyphRenumbering(QZEBffOTF::mainNodeOf(this, 0), &renumbered);
    return removePostNames(first, last);
}

QByteArray QZEBffKGLNode::glyphFormat()
{
    return nodePath() + (isCff() ? "/GlyphInfo" : "/List");
}

bool QZEBffKGLNode::copyGlyphs(QZEBClipboard* clipboard, uint32_t first, uint32_t last)
{
    if (!loadedRepository() || !clipboard || last < first || (tag() != kTagGlyf && !isCff()))
        return false;
    // A copy never reaches past the last glyph.
    const uint32_t count = kglClampRange(kglGlyphCount(repository_.get()), &first, &last);
    if (count == 0)
        return false;
    const QByteArray format = glyphFormat();
    std::vector<int32_t> list(count);
    for (uint32_t i = 0; i < count; ++i)
        list[i] = int32_t(first + i);
    // The records go out with their scalar words only: the name, outline
    // and encoding pointers mean nothing outside this repository, and
    // heap addresses have no business on a clipboard.
    std::vector<KglGlyph> copied;
    if (const KglGlyph* stored = kglGlyph(repository_.get(), int32_t(first))) {
        copied.resize(count);
        for (uint32_t i = 0; i < count; ++i) {
            const KglGlyph& from = stored[i];
            KglGlyph& to = copied[i];
            std::memset(&to, 0, sizeof to);
            to.fdOverride = from.fdOverride;
            to.hMetric = from.hMetric;
            to.vMetric = from.vMetric;
            to.sourceGlyph = from.sourceGlyph;
            to.sourceIndex = from.sourceIndex;
            to.cffInfo.flags = from.cffInfo.flags;
            to.cffInfo.tag = from.cffInfo.tag;
            to.cffInfo.cid = from.cffInfo.cid;
            to.cffInfo.iFD = from.cffInfo.iFD;
            to.cffInfo.supBegin = from.cffInfo.supBegin;
            to.cffInfo.supEnd = from.cffInfo.supEnd;
        }
    }
    const KglGlyph* records = copied.empty() ? nullptr : copied.data();
    const int recordBytes = int(count) * kglGlyphRecordSize();
    if (isCff()) {
        HeapBlock cff;
        int32_t cffLength = 0;
        const int rc = kglBuildCff(repository_.get(), count, list.data(), KGL_CFF_SUBSET, &cff.bytes, &cffLength);
        if (rc == 0 && cff.bytes && cffLength > 0 && records) {
            clipboard->setData(records, recordBytes, format.constData(), 0);
            clipboard->setData(cff.bytes, cffLength, format.constData(), 1);
            copyPostNames(clipboard, first, last, format.constData(), 2);
        }
        return rc == 0;
    }
    HeapBlock glyf;
    HeapBlock loca;
    int32_t glyfLength = 0;
    int32_t locaLength = 0;
    int16_t locaFormat = -1;
    const int rc = kglBuildGlyf(repository_.get(), count, list.data(), KGL_GLYF_LONG_LOCA | 1, &glyf.bytes, &glyfLength,
                                &loca.bytes, &locaLength, &locaFormat);
    if (rc == 0 && loca.bytes && locaLength > 0 && (glyf.bytes || glyfLength == 0) && records) {
        clipboard->setData(records, recordBytes, format.constData(), 0);
        clipboard->setData(loca.bytes, locaLength, format.constData(), 1);
        clipboard->setData(glyf.bytes, glyfLength, format.constData(), 2);
        copyPostNames(clipboard, first, last, format.constData(), 3);
    }
    return rc == 0;
}

bool QZEBffKGLNode::insertClipboardGlyphs(QZEBClipboard* clipboard, uint32_t position, uint32_t* added,
                                          unsigned* nameEntry)
{
    *added = 0;
    const unsigned expected = isCff() ? kCffEntries : tag() == kTagGlyf ? kGlyfEntries : 0;
    if (expected == 0 || clipboard->count() != expected)
        return false;
    *nameEntry = expected - 1;
    const char* records = nullptr;
    unsigned recordLength = 0;
    clipboard->data(&records, &recordLength, 0);
    const unsigned recordSize = unsigned(kglGlyphRecordSize());
    const uint32_t count = records && recordLength % recordSize == 0 ? recordLength / recordSize : 0;
    const uint32_t before = kglGlyphCount(repository_.get());
    const char* data = nullptr;
    unsigned dataLength = 0;
    int rc = 0;
    if (isCff()) {
        clipboard->data(&data, &dataLength, 1);
        rc = kglInsertCff(repository_.get(), position, reinterpret_cast<const uint8_t*>(data), dataLength, records,
                          count);
    } else {
        const char* loca = nullptr;
        unsigned locaLength = 0;
        clipboard->data(&loca, &locaLength, 1);
        clipboard->data(&data, &dataLength, 2);
        rc = kglInsertGlyf(repository_.get(), position, reinterpret_cast<const uint8_t*>(data), int32_t(dataLength),
                           reinterpret_cast<const uint8_t*>(loca), int32_t(locaLength), kClipboardLocaFormat,
                           records, count);
    }
    // As many glyphs as the glyph data held: the record entry is only the
    // clipboard's word for it and need not agree.
    *added = kglGlyphCount(repository_.get()) - before;
    return rc == 0;
}

bool QZEBffKGLNode::pasteGlyphs(QZEBClipboard* clipboard, const QZEBffSelection& selection)
{
    if (!loadedRepository() || !clipboard)
        return false;
    const uint32_t position = selection.hasRange() ? selection.first() : uint32_t(-1);
    const uint32_t before = kglGlyphCount(repository_.get());
    uint32_t added = 0;
    unsigned nameEntry = 0;
    if (!insertClipboardGlyphs(clipboard, position, &added, &nameEntry))
        return false;
    // The names go where the glyphs went (a position past the end appends).
    const uint32_t at = position < before ? position : before;
    if (!renumberForInsertion(before, at, added)) {
        // Another table cannot follow: the pasted glyphs go again.
        kglDeleteGlyphs(repository_.get(), at, at + added - 1);
        return false;
    }
    pastePostNames(clipboard, at, added, nameEntry);
    keepPastedNamesUnique(at, added);
    return true;
}

bool QZEBffKGLNode::growGlyphs(uint32_t first, uint32_t last)
{
    QZEBClipboard scratch;
    if (!copyGlyphs(&scratch, first, last))
        return false;
    const uint32_t before = kglGlyphCount(repository_.get());
    const uint32_t behind = last < before ? last + 1 : before;
    const QByteArray format = glyphFormat();
    if (!pasteGlyphs(&scratch, QZEBffSelection(format.constData(), behind, behind)))
        return false;
    kglFollowInsertionInCopies(repository_.get(), behind, kglGlyphCount(repository_.get()) - before);
    return true;
}

bool QZEBffKGLNode::replaceGlyphs(QZEBClipboard* clipboard, uint32_t first, uint32_t last)
{
    if (!loadedRepository() || !clipboard)
        return false;
    const uint32_t before = kglGlyphCount(repository_.get());
    const uint32_t replaced = kglClampRange(before, &first, &last);
    // A range past the last glyph replaces nothing: the glyphs are appended.
    if (replaced == 0)
        return pasteGlyphs(clipboard, QZEBffSelection());
    // The pasted glyphs go in behind the replaced ones first, so that
    // nothing that names a replaced glyph has moved yet when they take its
    // place.
    const uint32_t behind = last + 1;
    uint32_t added = 0;
    unsigned nameEntry = 0;
    if (!insertClipboardGlyphs(clipboard, behind, &added, &nameEntry) || added == 0) {
        if (added)
            kglDeleteGlyphs(repository_.get(), behind, behind + added - 1);
        return false;
    }
    const auto takeBack = [&] { kglDeleteGlyphs(repository_.get(), behind, behind + added - 1); };
    const uint32_t kept = replaced < added ? replaced : added;
    int32_t user = -1;
    int32_t component = -1;
    if (kept < replaced &&
        kglFindComponentUserOutside(repository_.get(), first + kept, last, first, behind + added - 1, &user,
                                    &component)) {
        // The user is named as the font numbers it now, before the paste.
        const int32_t shown = uint32_t(user) > last ? user - int32_t(added) : user;
        postMessage(tr("[ERROR] Cannot remove glyph %1 because glyph %2 uses it as a component.")
                        .arg(component)
                        .arg(shown),
                    true);
        takeBack();
        return false;
    }
    // Only the net change renumbers the other tables: replaced glyphs left
    // over are removed, pasted glyphs left over are inserted behind the
    // places taken.
    QZEBffOTFMainNode* main = QZEBffOTF::mainNodeOf(this, 0);
    std::vector<RenumberedTable> renumbered;
    bool prepared = true;
    if (kept < replaced) {
        const SfntGlyphRemap remap = SfntGlyphRemap::removal(before, first + kept, last);
        prepared = prepareGlyphRenumbering(main, remap,
                                           tr("Cannot remove glyphs %1 - %2").arg(first + kept).arg(last),
                                           &renumbered);
    } else if (kept < added) {
        const uint32_t at = first + replaced;
        const SfntGlyphRemap remap = insertionRemap(main, before, at, added - kept, behind + kept);
        prepared = prepareGlyphRenumbering(main, remap, tr("Cannot insert glyphs at %1").arg(at), &renumbered);
    }
    if (!prepared || kglSettleReplacement(repository_.get(), first, replaced, added) != 0) {
        takeBack();
        return false;
    }
    commitGlyphRenumbering(main, &renumbered);
    removePostNames(first, last);
    pastePostNames(clipboard, first, added, nameEntry);
    keepPastedNamesUnique(first, added);
    return true;
}

void QZEBffKGLNode::keepPastedNamesUnique(uint32_t first, uint32_t count)
{
    if (!repository_.get() || count == 0 || kglGetType(repository_.get()) != KGL_SOURCE_CFF)
        return;
    const uint32_t n = kglGlyphCount(repository_.get());
    const auto nameOf = [&](uint32_t glyph, int32_t* fd) {
        const char* name = nullptr;
        kglGetGlyphInfo(repository_.get(), int32_t(glyph), nullptr, nullptr, &name, nullptr, fd, nullptr, nullptr,
                        nullptr, nullptr, nullptr);
        return QByteArray(name ? name : "");
    };
    QSet<QByteArray> taken;
    for (uint32_t g = 0; g < n; ++g)
        if (g < first || g - first >= count)
            taken.insert(nameOf(g, nullptr));
    for (uint32_t g = first; g < n && g - first < count; ++g) {
        int32_t fd = -1;
        const QByteArray name = nameOf(g, &fd);
        // A nameless glyph is named by its index when written.
        if (name.isEmpty())
            continue;
        QByteArray free = name;
        for (unsigned k = 1; taken.contains(free); ++k)
            free = name + '.' + QByteArray::number(k);
        if (free != name)
            kglSetGlyphName(repository_.get(), int32_t(g), free.constData(), fd);
        taken.insert(free);
    }
}

SfntGlyphRemap QZEBffKGLNode::insertionRemap(QZEBffOTFMainNode* main, uint32_t before, uint32_t at, uint32_t added,
                                             uint32_t firstAdded)
{
    SfntGlyphRemap remap = SfntGlyphRemap::insertion(before, at, added);
    bool ok = false;
    const int unitsPerEm = QZEBff::integerAt(main, kUnitsPerEmPath, &ok);
    remap.unitsPerEm = ok && unitsPerEm > 0 ? uint16_t(unitsPerEm) : 0;
    SfntMallocHolder<uint32_t> words;
    uint32_t count = 0;
    if (kglGetHMetrics(repository_.get(), words.out(), &count) == 0 && words)
        for (uint32_t i = firstAdded; i < firstAdded + added && i < count; ++i)
            remap.insertedAdvances.push_back(kglMetricAdvance(words[i]));
    return remap;
}

bool QZEBffKGLNode::renumberForInsertion(uint32_t before, uint32_t at, uint32_t added)
{
    QZEBffOTFMainNode* main = QZEBffOTF::mainNodeOf(this, 0);
    if (!main || added == 0)
        return true;
    const SfntGlyphRemap remap = insertionRemap(main, before, at, added, at);
    std::vector<RenumberedTable> renumbered;
    if (!prepareGlyphRenumbering(main, remap, tr("Cannot insert glyphs at %1").arg(at), &renumbered))
        return false;
    commitGlyphRenumbering(main, &renumbered);
    return true;
}

QZEBffPostNameList* QZEBffKGLNode::postNameList()
{
    QZEBffOTFMainNode* main = QZEBffOTF::mainNodeOf(this, 0);
    return main ? qobject_cast<QZEBffPostNameList*>(findNodeQuietly(main, "post/List")) : nullptr;
}

SfntPostNames* QZEBffKGLNode::postNameRecord()
{
    QZEBffPostNameList* list = postNameList();
    return list ? static_cast<SfntPostNames*>(list->intern()) : nullptr;
}

bool QZEBffKGLNode::copyPostNames(QZEBClipboard* clipboard, uint32_t first, uint32_t last, const char* format,
                                  unsigned entry)
{
    SfntPostNames* record = postNameRecord();
    // Without names every glyph carries an empty one.
    const uint32_t length = record ? SfntPostNamesLength(record, int32_t(first), int32_t(last)) : last - first + 1;
    clipboard->setData(nullptr, int(length), format, entry);
    char* bytes = nullptr;
    unsigned stored = 0;
    clipboard->data(&bytes, &stored, entry);
    if (bytes && record)
        SfntPostWriteNames(record, int32_t(first), int32_t(last), reinterpret_cast<uint8_t*>(bytes), stored);
    return bytes != nullptr;
}

bool QZEBffKGLNode::pastePostNames(QZEBClipboard* clipboard, uint32_t position, uint32_t count, unsigned entry)
{
    QZEBffPostNameList* list = postNameList();
    return list ? list->pasteNames(clipboard, position, count, entry) : true;
}

bool QZEBffKGLNode::removePostNames(uint32_t first, uint32_t last)
{
    QZEBffPostNameList* list = postNameList();
    return list ? list->removeNames(first, last) : true;
}
