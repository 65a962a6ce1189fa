#include "glyphrepo/QZEBffKGLNode.h"

#include "app/postMessage.h"
#include "datatree/QZEBff.h"
#include "fontfile/QZEBffOTF.h"
#include "fontfile/QZEBffOTFMainNode.h"
#include "glyphrepo/QZEBffCffCIDFontInfoStruct.h"
#include "glyphrepo/QZEBffCffEncodingList.h"
#include "glyphrepo/QZEBffCffT1FontInfoStruct.h"
#include "glyphrepo/QZEBffKGLGlyfList.h"
#include "glyphrepo/kgl_cff_writer.h"
#include "glyphrepo/kgl_cff_font.h"
#include "glyphrepo/kgl_draw.h"
#include "glyphrepo/kgl_glyf_writer.h"
#include "glyphrepo/kgl_glyphs.h"
#include "glyphrepo/kgl_repository.h"
#include "glyphview/QZEBffOutline.h"
#include "outline/pxb_buffer.h"
#include "outline/pxb_convert.h"
#include "sfnt/sfnt_font.h"
#include "fontfile/namedChild.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr uint32_t kTagGlyf = 0x676C7966;  // 'glyf'
constexpr uint32_t kTagLoca = 0x6C6F6361;  // 'loca'
constexpr const char* kLocaFormatPath = "head/Struct/indexToLocFormat";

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

// Find-or-create of a child bound to the repository, inside the running update.
template <class Child>
void updateRepositoryChild(QZEBffNode* node, const char* name, KglRepository* repository)
{
    if (auto* child = namedchild::as<Child>(node, name)) {
        child->setIntern(repository);
        node->updateChild(child);
    } else {
        new Child(repository, node, 0);
    }
}

} // namespace

QZEBffKGLNode::QZEBffKGLNode(QZEBffNode* parent, const char* name, int access)
    : QZEBffOTFTabNode(parent, name, access)
{
    setTagFromName(name);
}

QZEBffKGLNode::~QZEBffKGLNode()
{
    freeIntern();
}

void* QZEBffKGLNode::intern()
{
    return repository_;
}

void QZEBffKGLNode::freeIntern()
{
    kglFreeAll(&repository_);
}

void QZEBffKGLNode::load()
{
    if (!repository_)
        externToIntern();
    prepareUpdate();
    switch (repository_ ? kglGetType(repository_) : KGL_SOURCE_NONE) {
    case KGL_SOURCE_GLYF:
        updateRepositoryChild<QZEBffKGLGlyfList>(this, "List", repository_);
        break;
    case KGL_SOURCE_CFF:
        updateRepositoryChild<QZEBffCffT1FontInfoStruct>(this, "FontInfo", repository_);
        updateRepositoryChild<QZEBffCffEncodingList>(this, "Encoding", repository_);
        break;
    case KGL_SOURCE_CFF_CID:
        updateRepositoryChild<QZEBffCffCIDFontInfoStruct>(this, "FontInfo", repository_);
        break;
    default:
        break;
    }
    finishUpdate();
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
    // 'CFF ' is one table: the base conversion reads it through parseTable.
    if (tag() != kTagGlyf)
        return QZEBffOTFTabNode::externToIntern();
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
        rc = SfntResult(kglReadGlyf(glyf, int32_t(glyfLength), loca, int32_t(locaLength), format, &repository_));
        if (rc != SFNT_OK) {
            postMessage(tr("[ERROR] Extern to intern conversion of 'glyf' and 'loca' tables failed with eror code %1.")
                            .arg(int(rc)),
                        true);
            setStatus(StatusFailed);
        } else {
            postMessage(tr("[NOTE] Extern to intern conversion of 'glyf' and 'loca' tables successfully done."), true);
        }
    }
    invalidateChildren();
    return rc;
}

SfntResult QZEBffKGLNode::internToExtern()
{
    if (tag() != kTagGlyf)
        return QZEBffOTFTabNode::internToExtern();
    HeapBlock glyf;
    HeapBlock loca;
    int32_t glyfLength = 0;
    int32_t locaLength = 0;
    int16_t format = -1;
    SfntResult rc = SFNT_ERR_BAD_DATA;
    if (repository_)
        rc = SfntResult(kglWriteGlyf(repository_, &glyf.bytes, &glyfLength, &loca.bytes, &locaLength, &format));
    if (rc != SFNT_OK) {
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
    if (tag() == kTagGlyf)
        return SFNT_ERR_BAD_DATA;
    freeIntern();
    return SfntResult(uint16_t(kglReadCff(bytes, length, &repository_)));
}

SfntResult QZEBffKGLNode::buildTable(uint8_t** bytes, uint32_t* length)
{
    *bytes = nullptr;
    *length = 0;
    if (!repository_)
        return SFNT_ERR_BAD_DATA;
    if (tag() != kTagGlyf) {
        int32_t cffLength = 0;
        const int rc = kglWriteCff(repository_, bytes, &cffLength);
        *length = rc == 0 ? uint32_t(cffLength) : 0;
        return SfntResult(rc);
    }
    // The whole-table copy of a changed node takes the 'glyf' bytes alone.
    uint8_t* loca = nullptr;
    int32_t glyfLength = 0;
    int32_t locaLength = 0;
    int16_t format = -1;
    const int rc = kglWriteGlyf(repository_, bytes, &glyfLength, &loca, &locaLength, &format);
    std::free(loca);
    *length = rc == 0 ? uint32_t(glyfLength) : 0;
    return SfntResult(rc);
}

void QZEBffKGLNode::notifyFormatChanged(const char* path)
{
    const char* last = QZEBff::baseName(path);
    if (last && (std::strcmp(last, "List") == 0 || std::strcmp(last, "GlyphInfo") == 0)) {
        if (QZEBffOTFMainNode* main = QZEBffOTF::mainNodeOf(this, 0)) {
            main->resetGlyphCaches();
            if (repository_)
                QZEBff::setIntegerAt(main, "maxp/Struct/numGlyphs", int(kglGlyphCount(repository_)));
            if (QZEBffNode* loca = namedchild::named(main, "loca"))
                loca->invalidateChildren();
        }
    }
    QZEBffOTFTabNode::notifyFormatChanged(path);
    setLoadLevel(1);
}

int QZEBffKGLNode::outlineType() const
{
    return repository_ ? kglGetType(repository_) : 0;
}

int QZEBffKGLNode::cffCharsetKind() const
{
    return repository_ ? kglCffCharsetKind(repository_) : 0;
}

int QZEBffKGLNode::cffEncodingKind() const
{
    return repository_ ? kglCffEncodingKind(repository_) : 0;
}

int QZEBffKGLNode::cidOfGlyph(int glyph) const
{
    if (outlineType() == KGL_SOURCE_CFF_CID)
        return kglGetGlyphCid(repository_, glyph);
    return glyph;
}

bool QZEBffKGLNode::glyphPoints(int glyph, int capacity, int16_t* count, float* x, float* y, int16_t* kinds)
{
    *count = 0;
    if (!repository_)
        return false;
    PXB_BUFFER* buffer = kglGetPxb(repository_, glyph);
    PXB_BUFFER* own = nullptr;
    if (!buffer) {
        own = pxb_new();
        if (!own || kglDrawGlyph(repository_, glyph, own) != 0 || pxb_add_implied_points(own) != 0 ||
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
    const QByteArray path = nodePath() + (tag() == kTagGlyf ? "/List#" : "/GlyphInfo#") + QByteArray::number(glyph);
    notifyFormatChanged(path.constData());
}

bool QZEBffKGLNode::setGlyphOutline(int glyph, QZEBffOutline* outline)
{
    const int rc = repository_ && outline ? kglSetPxb(repository_, glyph, outline->buffer()) : 1;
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
    const int rc = repository_ ? kglRevertGlyph(repository_, glyph) : 1;
    if (rc == -1)
        return true;
    if (rc != 0) {
        postMessage(tr("[ERROR] kglRevertGlyph() failed with error code %1.").arg(rc), true);
        return false;
    }
    announceGlyph(glyph);
    return true;
}

int QZEBffKGLNode::findEditedGlyph(int glyph, int direction)
{
    return repository_ ? kglFindEditedGlyph(repository_, glyph, direction) : -1;
}

bool QZEBffKGLNode::removeGlyphs(uint32_t first, uint32_t last)
{
    if (!repository_)
        return false;
    return kglDeleteGlyphs(repository_, first, last) == 0;
}
