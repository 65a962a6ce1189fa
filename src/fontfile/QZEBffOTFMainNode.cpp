#include "fontfile/QZEBffOTFMainNode.h"

#include "app/freetypeLibrary.h"
#include "app/postMessage.h"
#include "datatree/QZEBClipboard.h"
#include "datatree/QZEBffSelection.h"
#include "datatree/zebnode.h"
#include "dumper/dump_frame.h"
#include "dumper/dump_glyphnames.h"
#include "fontfile/QZEBffOTF.h"
#include "fontfile/QZEBffOTFDirHeader.h"
#include "fontfile/QZEBffOTFTDList.h"
#include "fontfile/QZEBffOTFTabNode.h"
#include "fontfile/QZEBffOTFTableFactory.h"
#include "fontfile/QZEBffOTFCharLayout.h"
#include "fontfile/QZEBffOTFGlyphSource.h"
#include "sfnt/sfnt_cmap.h"
#include "sfnt/sfnt_font.h"

#include <QRegularExpression>

#include <cstdio>
#include <cstdlib>
#include <cstring>

QZEBffOTFMainNode::QZEBffOTFMainNode(SfntFont* font, QZEBffNode* parent, const char* name, int access)
    : QZEBffNode(parent, name, access)
    , pointKinds(new int16_t[maxOutlinePoints])
    , pointX(new float[maxOutlinePoints])
    , pointY(new float[maxOutlinePoints])
    , m_font(font)
{
    invalidateChildren();
    fontGlyphName(0);
    codeOfGlyph(0);
}

QZEBffOTFMainNode::~QZEBffOTFMainNode()
{
    closeFace();
    freeGlyphNames();
    std::free(m_codes);
    m_codes = nullptr;
}

unsigned QZEBffOTFMainNode::fontIndex() const
{
    const QByteArray own = name();
    unsigned number = 0;
    if (std::sscanf(own.constData(), "OTF%u", &number) == 1 && number > 0)
        return number - 1;
    return 0;
}

void QZEBffOTFMainNode::setFont(SfntFont* font)
{
    m_font = font;
    invalidateChildren();
    m_outlineFlags = 0;
    closeFace();
}

// --- Tree ---

void QZEBffOTFMainNode::load()
{
    prepareUpdate();
    if (m_font && m_font->directory) {
        QZEBffNode* existing = childNamed("TDHeader");
        if (auto* header = qobject_cast<QZEBffOTFDirHeader*>(existing)) {
            header->setDirectory(m_font->directory);
            updateChild(header);
        } else {
            new QZEBffOTFDirHeader(this, "TDHeader", 0, m_font->directory);
        }
        existing = childNamed("TDEntry");
        if (auto* list = qobject_cast<QZEBffOTFTDList*>(existing)) {
            list->setFont(m_font);
            updateChild(list);
        } else {
            new QZEBffOTFTDList(m_font, this, 0);
        }
        // The count and array are read again on every step: a node's
        // construction may not change them, but nothing here relies on it.
        for (uint16_t i = 0; m_font->directory && m_font->directory->entries && i < m_font->directory->numTables;
             ++i)
            createTableNode(m_font->directory->entries[i]);
    }
    finishUpdate();
}

QZEBffNode* QZEBffOTFMainNode::childNamed(const char* childName) const
{
    if (!record)
        return nullptr;
    zebnode* entry = record->children.value(QByteArray(childName), nullptr);
    return entry ? entry->node : nullptr;
}

void QZEBffOTFMainNode::createTableNode(const SfntTableEntry& entry)
{
    char nodeName[5];
    QZEBffOTFTableFactory::nodeName(entry.tag, nodeName);
    if (auto* existing = qobject_cast<QZEBffOTFTabNode*>(childNamed(nodeName))) {
        updateChild(existing);
        return;
    }
    QZEBffOTFTableFactory::create(entry.tag, this, 0);
}

QZEBffOTFTabNode* QZEBffOTFMainNode::kglNode()
{
    if (!loaded)
        load();
    if (auto* cff = qobject_cast<QZEBffOTFTabNode*>(childNamed("CFF ")))
        return cff;
    return qobject_cast<QZEBffOTFTabNode*>(childNamed("glyf"));
}

uint32_t QZEBffOTFMainNode::outlineFormat()
{
    // Read from the font record: the outline tables' own nodes come with
    // the glyph repository, and the kind only depends on the stored tables.
    SfntTableEntry* entry = nullptr;
    if (m_font && SfntFindTable(m_font, SfntStringToTag("CFF "), &entry))
        m_outlineFlags = cffIsCidKeyed(entry->data, entry->length) ? OTFOutlineCid : OTFOutlineCff;
    else if (m_font && SfntFindTable(m_font, SfntStringToTag("glyf"), &entry))
        m_outlineFlags = OTFOutlineTrueType;
    else
        m_outlineFlags = OTFOutlineNone;
    return m_outlineFlags;
}

unsigned QZEBffOTFMainNode::cidOfGlyph(unsigned glyph)
{
    SfntTableEntry* entry = nullptr;
    if (!m_font || !SfntFindTable(m_font, SfntStringToTag("CFF "), &entry))
        return glyph;
    uint32_t cid = glyph;
    if (cffCharsetCode(entry->data, entry->length, glyph, &cid))
        return cid;
    return glyph;
}

void QZEBffOTFMainNode::updateDirectory()
{
    if (!m_font || !m_font->directory || !m_font->directory->entries)
        return;
    SfntDirectory* dir = m_font->directory;
    uint64_t offset = 12 + 16 * uint64_t(dir->numTables);
    for (uint16_t i = 0; i < dir->numTables; ++i) {
        SfntTableEntry& e = dir->entries[i];
        e.checkSum = SfntCalcTableChecksum(e.data, e.length);
        e.offset = uint32_t(offset);
        offset += SfntPad4(e.length);
    }
}

// --- Table-level editing ---

bool QZEBffOTFMainNode::canPaste(QZEBClipboard* clipboard, const QZEBffSelection&)
{
    if (!clipboard || clipboard->count() == 0 || !(access() & 2))
        return false;
    const QByteArray own = QZEBffOTF::fontRelativePath(nodePath());
    const QByteArray source = QZEBffOTF::fontRelativePath(parentPath(clipboard->lastFormat(), true));
    return own == source;
}

void QZEBffOTFMainNode::doPaste(QZEBClipboard* clipboard, const QZEBffSelection&)
{
    if (!clipboard || clipboard->count() == 0)
        return;
    const char* format = clipboard->lastFormat();
    const QByteArray ownPath = nodePath();
    auto* existing = qobject_cast<QZEBffOTFTabNode*>(
        findNode((ownPath + "/" + QByteArray(baseName(format))).constData()));
    const char* bytes = nullptr;
    unsigned length = 0;
    clipboard->lastData(&bytes, &length);
    const uint32_t tag = QZEBffOTF::tableTagOfPath(format);
    if (tag == 0 || (!bytes && length != 0))
        return;
    auto* block = static_cast<uint8_t*>(SfntCalloc(size_t(SfntPad4(length)) + (length == 0 ? 4 : 0)));
    if (!block) {
        postMessage(tr("[ERROR] Not enough memory to paste clipboard data \"%1\".").arg(QString::fromLatin1(format)),
                    true);
        return;
    }
    if (length)
        std::memcpy(block, bytes, length);
    const SfntResult rc = m_font ? QZEBffOTF::replaceTable(this, tag, block, length) : SFNT_ERR_BAD_DATA;
    if (rc != SFNT_OK) {
        postMessage(tr("[ERROR] SfntAddTable() failed with error code %1.").arg(int(rc)), true);
        std::free(block);
        return;
    }
    if (existing) {
        existing->freeIntern();
        existing->invalidateChildren();
        existing->changed = false;
    }
    resetGlyphCaches();
}

void QZEBffOTFMainNode::doRemoveChild(const char* childPath, int fixupLevel, bool notify)
{
    auto* table = qobject_cast<QZEBffOTFTabNode*>(childNamed(baseName(childPath)));
    if (!table) {
        QZEBffNode::doRemoveChild(childPath, fixupLevel, notify);
        return;
    }
    if (m_font)
        QZEBffOTF::removeTable(this, table->tag());
    doFixup(fixupLevel);
    if (notify && fixupLevel > 0)
        notifyFormatChanged(nodePath().constData());
}

void QZEBffOTFMainNode::doFixup(int fixupLevel)
{
    if (fixupLevel > 0)
        updateDirectory();
}

void QZEBffOTFMainNode::notifyFormatChanged(const char* changedPath)
{
    const QByteArray own = nodePath();
    if ((changedPath && own == changedPath) || (!changedPath && own.isEmpty())) {
        invalidateChildren();
        resetGlyphCaches();
    }
    if (changedPath) {
        static const QRegularExpression cmapPath(QStringLiteral("cmap/List#([0-9]+)/GlyphMapping|cmap/List$"));
        if (cmapPath.match(QString::fromLatin1(changedPath)).hasMatch())
            m_codesLoaded = false;
    }
    QZEBffNode::notifyFormatChanged(changedPath);
}

// --- Dumps, imports, exports ---

void QZEBffOTFMainNode::dumpText(const char* fileName)
{
    int rc = SFNT_ERR_BAD_DATA;
    if (m_font) {
        rc = dumpListingHeader(m_font, fileName);
        if (rc == 0)
            rc = dumpTableDirectory(m_font, fileName);
    }
    if (rc != 0)
        postMessage(tr("[ERROR] Node \"%1\" : ttdump(...,\"%2\") failed with error code %3.")
                        .arg(QString::fromLatin1(nodePath()))
                        .arg(QString::fromLocal8Bit(fileName))
                        .arg(rc & 0xffff),
                    true);
}

bool QZEBffOTFMainNode::importFrom(const QString& path, const char* format)
{
    if (format && std::strcmp(format, "cha") == 0 && parent)
        return parent->importFrom(path, format);
    return false;
}

bool QZEBffOTFMainNode::exportTo(const QString& path, const char* format)
{
    if (!format)
        return false;
    if (std::strcmp(format, "cha") == 0)
        return writeCharacterLayout(path);
    if (std::strcmp(format, "n2g") == 0)
        return writeNameToGidFile(path);
    return false;
}

// --- FreeType ---

FT_Face QZEBffOTFMainNode::face()
{
    if (m_face || m_faceFailed)
        return m_face;
    QZEBffFile* fileNode = file;
    if (!fileNode || !freetypeLibrary)
        return nullptr;
    // FreeType reads the file as saved: a font file that was never saved
    // under its path (or whose save failed) still shows its stored glyphs.
    if (FT_New_Face(freetypeLibrary, fileNode->localPath.constData(), FT_Long(fontIndex()), &m_face) != 0) {
        m_face = nullptr;
        m_faceFailed = true;
    }
    return m_face;
}

void QZEBffOTFMainNode::closeFace()
{
    if (m_face)
        FT_Done_Face(m_face);
    m_face = nullptr;
    m_faceFailed = false;
}

// --- Glyph names and codes ---

void QZEBffOTFMainNode::resetGlyphCaches()
{
    m_codesLoaded = false;
    m_namesLoaded = false;
}

unsigned QZEBffOTFMainNode::glyphCountFromFont()
{
    SfntTableEntry* entry = nullptr;
    if (!m_font || !SfntFindTable(m_font, SfntStringToTag("maxp"), &entry) || entry->length < 6)
        return 0;
    return SfntGetUShort(entry->data + 4);
}

void QZEBffOTFMainNode::loadCmap()
{
    std::free(m_codes);
    m_codes = nullptr;
    m_codeCount = 0;
    m_bmpSubtable = -1;
    m_fullSubtable = -1;
    m_codesLoaded = true;
    const unsigned glyphs = glyphCountFromFont();
    SfntCmap* cmap = loadCmapRecord(m_font);
    if (!cmap)
        return;
    findUnicodeSubtables(cmap, &m_bmpSubtable, &m_fullSubtable);
    if (glyphs) {
        m_codes = static_cast<uint32_t*>(SfntCalloc(sizeof(uint32_t) * glyphs));
        if (m_codes)
            m_codeCount = glyphs;
    }
    // The full repertoire first, so that its codes win over the BMP's.
    for (int index : {m_bmpSubtable, m_fullSubtable}) {
        if (index < 0 || !m_codes)
            continue;
        const SfntCmapMapping& map = cmap->subtables[index].mapping;
        for (uint32_t i = 0; i < map.count; ++i) {
            const SfntCmapMapItem& item = map.items[i];
            if (item.glyph < m_codeCount && item.glyph != 0 && m_codes[item.glyph] == 0)
                m_codes[item.glyph] = item.code;
        }
    }
    SfntFreeCmap(&cmap);
}

const uint32_t* QZEBffOTFMainNode::codeTable(unsigned* count)
{
    if (!m_codesLoaded)
        loadCmap();
    if (count)
        *count = m_codeCount;
    return m_codes;
}

uint32_t QZEBffOTFMainNode::codeOfGlyph(unsigned glyph)
{
    if (!m_codesLoaded)
        loadCmap();
    return glyph < m_codeCount ? m_codes[glyph] : 0;
}

int QZEBffOTFMainNode::glyphOfCode(uint32_t code)
{
    if (!m_codesLoaded)
        loadCmap();
    for (unsigned i = 0; i < m_codeCount; ++i)
        if (m_codes[i] == code && code != 0)
            return int(i);
    return -1;
}

bool QZEBffOTFMainNode::cmapEncodingCodes(int subtable, int* count, SfntCmapMapItem** records, int* codeClass,
                                          int* selectorClass, int* glyphIdClass)
{
    SfntCmap* cmap = loadCmapRecord(m_font);
    if (!cmap) {
        postMessage(tr("[ERROR] Font has no valid 'cmap' table."), true);
        return false;
    }
    bool ok = false;
    if (subtable >= 0 && subtable < cmap->numTables) {
        const SfntCmapSubtable& sub = cmap->subtables[subtable];
        auto* copy = static_cast<SfntCmapMapItem*>(
            std::malloc(sizeof(SfntCmapMapItem) * (sub.mapping.count ? sub.mapping.count : 1)));
        if (copy) {
            if (sub.mapping.count)
                std::memcpy(copy, sub.mapping.items, sizeof(SfntCmapMapItem) * sub.mapping.count);
            *records = copy;
            *count = int(sub.mapping.count);
            *codeClass = sub.format == 0 ? 1 : sub.format == 14 ? 3 : (sub.format == 4 || sub.format == 6) ? 2 : 4;
            *selectorClass = sub.format == 14 ? 3 : 0;
            *glyphIdClass = sub.format == 0 ? 1 : 2;
            ok = true;
        }
    } else {
        postMessage(tr("[ERROR] 'cmap' subtable %1 does not exist.").arg(subtable), true);
    }
    SfntFreeCmap(&cmap);
    return ok;
}

void QZEBffOTFMainNode::freeGlyphNames()
{
    if (m_glyphNames)
        for (unsigned i = 0; i < m_nameCount; ++i)
            std::free(m_glyphNames[i]);
    std::free(m_glyphNames);
    m_glyphNames = nullptr;
    m_nameCount = 0;
}

void QZEBffOTFMainNode::loadGlyphNames()
{
    freeGlyphNames();
    m_namesLoaded = true;
    const unsigned glyphs = glyphCountFromFont();
    if (!glyphs || !m_font)
        return;
    m_glyphNames = static_cast<char**>(SfntCalloc(sizeof(char*) * glyphs));
    if (!m_glyphNames)
        return;
    m_nameCount = glyphs;
    if (!readFontGlyphNames(m_font, m_glyphNames, glyphs))
        freeGlyphNames();
}

const char* QZEBffOTFMainNode::fontGlyphName(unsigned glyph)
{
    if (!m_namesLoaded)
        loadGlyphNames();
    return glyph < m_nameCount && m_glyphNames ? m_glyphNames[glyph] : nullptr;
}

const char* QZEBffOTFMainNode::glyphName(unsigned glyph)
{
    if (glyph == unsigned(-1)) {
        std::snprintf(m_nameBuffer, sizeof m_nameBuffer, ".noindex.");
        return m_nameBuffer;
    }
    if (const char* own = fontGlyphName(glyph))
        if (*own)
            return own;
    const uint32_t code = codeOfGlyph(glyph);
    if (code != 0 && code <= 0xFFFF)
        std::snprintf(m_nameBuffer, sizeof m_nameBuffer, "uni%04X", unsigned(code));
    else if (code > 0xFFFF)
        std::snprintf(m_nameBuffer, sizeof m_nameBuffer, "uni%08X", unsigned(code));
    else
        std::snprintf(m_nameBuffer, sizeof m_nameBuffer, "GID%d", int(glyph));
    return m_nameBuffer;
}

bool QZEBffOTFMainNode::dumpNameSource(void* context, int32_t glyph, char* buffer, size_t capacity)
{
    auto* main = static_cast<QZEBffOTFMainNode*>(context);
    const char* name = main->fontGlyphName(unsigned(glyph));
    if (!name || !*name || std::strlen(name) >= capacity)
        return false;
    std::memcpy(buffer, name, std::strlen(name) + 1);
    return true;
}

int16_t QZEBffOTFMainNode::fillDumpGlyphNames(QZEBffOTFMainNode* main)
{
    return fillDumpGlyphNamesFrom(main ? dumpNameSource : nullptr, main);
}

void QZEBffOTFMainNode::releaseDumpGlyphNames()
{
    freeDumpGlyphNames();
}

bool QZEBffOTFMainNode::writeCharacterLayout(const QString& path)
{
    return QZEBffOTFCharLayout::write(this, path);
}

bool QZEBffOTFMainNode::writeNameToGidFile(const QString& path)
{
    return QZEBffOTFCharLayout::writeNameToGid(this, path);
}
