#include "fontfile/QZEBffOTFMainNode.h"

#include "fontfile/QZEBffOTFGlyphStore.h"

#include "app/freetypeLibrary.h"
#include "app/postMessage.h"
#include "cff/cff_query.h"
#include "datatree/QZEBClipboard.h"
#include "datatree/QZEBffSelection.h"
#include "datatree/zebnode.h"
#include "fontfile/QZEBffOTF.h"
#include "fontfile/QZEBffOTFBitmapRecords.h"
#include "fontfile/QZEBffOTFDirHeader.h"
#include "fontfile/QZEBffOTFTDList.h"
#include "fontfile/QZEBffOTFTabNode.h"
#include "fontfile/QZEBffOTFTableFactory.h"
#include "fontfile/nodeDump.h"
#include "fonttools/cha_table.h"
#include "fontfile/QZEBffOTFGlyphSource.h"
#include "sfnt/sfnt_fieldpaths.h"
#include "sfnt/sfnt_cmap.h"
#include "sfnt/sfnt_font.h"
#include "sfnt/sfnt_io.h"
#include "sfnt/sfnt_post.h"

#include "datatree/QZEBffList.h"
#include "datatree/QZEBffValue.h"
#include "sfnt/sfnt_recalc.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <vector>

QZEBffOTFMainNode::QZEBffOTFMainNode(SfntFont* font, QZEBffNode* parent, const char* name, int access)
    : QZEBffNode(parent, name, access)
    , pointKinds(new int16_t[maxOutlinePoints])
    , pointX(new float[maxOutlinePoints])
    , pointY(new float[maxOutlinePoints])
    , m_font(font)
{
    // The glyph-name and code caches are built on their first use, not
    // here: decoding every font's 'cmap' would multiply the time to open a
    // collection, and most fonts opened are only browsed.
    invalidateChildren();
}

QZEBffOTFMainNode::~QZEBffOTFMainNode()
{
    closeFace();
    freeGlyphNames();
    clearCodeTable();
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

namespace {

// The tables whose store writes into a table, so that they store before it
// (as fontTools' table dependencies): the glyph outlines set 'head'
// indexToLocFormat and 'maxp' numGlyphs, and with edited glyphs the box and
// extents of 'head', 'maxp', 'hhea' and 'vhea'; the metric rows the
// long-metric counts of 'hhea' and 'vhea'.
struct StoreDependency {
    uint32_t table;
    uint32_t writers[3];  // 0: none
};

const StoreDependency kStoreDependencies[] = {
    {SFNT_TAG('h', 'e', 'a', 'd'), {SFNT_TAG('g', 'l', 'y', 'f'), SFNT_TAG('C', 'F', 'F', ' ')}},
    {SFNT_TAG('m', 'a', 'x', 'p'), {SFNT_TAG('g', 'l', 'y', 'f'), SFNT_TAG('C', 'F', 'F', ' ')}},
    {SFNT_TAG('h', 'h', 'e', 'a'), {SFNT_TAG('h', 'm', 't', 'x'), SFNT_TAG('g', 'l', 'y', 'f'), SFNT_TAG('C', 'F', 'F', ' ')}},
    {SFNT_TAG('v', 'h', 'e', 'a'), {SFNT_TAG('v', 'm', 't', 'x'), SFNT_TAG('g', 'l', 'y', 'f'), SFNT_TAG('C', 'F', 'F', ' ')}},
};

const StoreDependency* dependencyOf(uint32_t tag)
{
    for (const StoreDependency& d : kStoreDependencies)
        if (d.table == tag)
            return &d;
    return nullptr;
}

} // namespace

void QZEBffOTFMainNode::store()
{
    // One walk in table order, each table after the tables that write into
    // it, so that every table stores once with its final values.
    const QList<QZEBffNode*> children = childNames(ChildrenIfLoaded);
    QList<QZEBffNode*> done;
    const std::function<void(QZEBffNode*)> storeChild = [&](QZEBffNode* child) {
        if (done.contains(child))
            return;
        done.append(child);
        auto* table = qobject_cast<QZEBffOTFTabNode*>(child);
        if (const StoreDependency* dependency = table ? dependencyOf(table->tag()) : nullptr)
            for (uint32_t writer : dependency->writers)
                for (QZEBffNode* other : children)
                    if (auto* t = qobject_cast<QZEBffOTFTabNode*>(other); writer && t && t->tag() == writer)
                        storeChild(other);
        if (child->isLoaded() || (child->isChanged() && table))
            child->store();
    };
    for (QZEBffNode* child : children)
        storeChild(child);
}

QZEBffNode* QZEBffOTFMainNode::childNamed(const char* childName) const
{
    if (!nodeRecord())
        return nullptr;
    zebnode* entry = nodeRecord()->children.value(QByteArray(childName), nullptr);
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
    if (!isLoaded())
        load();
    if (auto* cff = qobject_cast<QZEBffOTFTabNode*>(childNamed("CFF ")))
        return cff;
    return qobject_cast<QZEBffOTFTabNode*>(childNamed("glyf"));
}

bool QZEBffOTFMainNode::releaseStoredBytes(uint32_t tag) const
{
    const char name[5] = {char(tag >> 24), char(tag >> 16), char(tag >> 8), char(tag), 0};
    auto* node = qobject_cast<QZEBffOTFTabNode*>(childNamed(name));
    return !node || node->releaseStoredBytes();
}

QZEBffOTFGlyphStore* QZEBffOTFMainNode::glyphStore()
{
    return dynamic_cast<QZEBffOTFGlyphStore*>(kglNode());
}

QZEBffOTFGlyphStore* QZEBffOTFMainNode::cffGlyphStore()
{
    QZEBffOTFTabNode* node = kglNode();
    return node && node->tag() == SfntStringToTag("CFF ") ? dynamic_cast<QZEBffOTFGlyphStore*>(node) : nullptr;
}

QZEBffOTFTabNode* QZEBffOTFMainNode::bitmapChild(int kind, const char* primary, const char* secondary)
{
    if (!isLoaded())
        load();
    QZEBffNode* node = nullptr;
    if (kind == BitmapAny || kind == BitmapEblc)
        node = childNamed(primary);
    if (!node && (kind == BitmapAny || kind == BitmapBloc))
        node = childNamed(secondary);
    return qobject_cast<QZEBffOTFTabNode*>(node);
}

QZEBffOTFTabNode* QZEBffOTFMainNode::eblcNode(int kind)
{
    return bitmapChild(kind, "EBLC", "bloc");
}

QZEBffOTFTabNode* QZEBffOTFMainNode::ebdtNode(int kind)
{
    return bitmapChild(kind, "EBDT", "bdat");
}

SfntEblc* QZEBffOTFMainNode::eblcIntern(int kind)
{
    auto* records = dynamic_cast<QZEBffOTFBitmapRecords*>(eblcNode(kind));
    return records ? records->bitmapLocation() : nullptr;
}

SfntEbdt* QZEBffOTFMainNode::ebdtIntern(int kind)
{
    auto* records = dynamic_cast<QZEBffOTFBitmapRecords*>(ebdtNode(kind));
    return records ? records->bitmapData() : nullptr;
}

uint32_t QZEBffOTFMainNode::outlineFormat()
{
    // Read from the font record: the outline tables' own nodes come with
    // the glyph repository, and the kind only depends on the stored tables.
    SfntTableEntry* entry = nullptr;
    if (m_font && SfntFindTable(m_font, SfntStringToTag("CFF "), &entry))
        m_outlineFlags = CffQueryIsCidKeyed(entry->data, entry->length) ? OTFOutlineCid : OTFOutlineCff;
    else if (m_font && SfntFindTable(m_font, SfntStringToTag("glyf"), &entry))
        m_outlineFlags = OTFOutlineTrueType;
    else
        m_outlineFlags = OTFOutlineNone;
    return m_outlineFlags;
}

bool QZEBffOTFMainNode::cffEncodingCodes(int* count, SfntCmapMapItem** records, int* codeClass, int* selectorClass)
{
    *count = 0;
    *records = nullptr;
    QZEBffOTFGlyphStore* store = cffGlyphStore();
    return store && store->cidMappings(count, records, codeClass, selectorClass);
}

unsigned QZEBffOTFMainNode::cidOfGlyph(unsigned glyph)
{
    SfntTableEntry* entry = nullptr;
    if (!m_font || !SfntFindTable(m_font, SfntStringToTag("CFF "), &entry))
        return glyph;
    CffTopFacts facts;
    uint32_t cid = glyph;
    if (CffQueryTop(entry->data, entry->length, &facts) == CFF_OK
        && CffQueryCharsetCode(entry->data, entry->length, facts, glyph, &cid) == CFF_OK)
        return cid;
    return glyph;
}

void QZEBffOTFMainNode::cidsOfGlyphs(unsigned count, uint32_t* cids)
{
    for (unsigned g = 0; g < count; ++g)
        cids[g] = g;
    SfntTableEntry* entry = nullptr;
    if (!m_font || !SfntFindTable(m_font, SfntStringToTag("CFF "), &entry))
        return;
    CffTopFacts facts;
    if (CffQueryTop(entry->data, entry->length, &facts) == CFF_OK)
        CffQueryCharsetCodes(entry->data, entry->length, facts, cids, std::min<uint32_t>(count, facts.glyphCount));
}

QString QZEBffOTFMainNode::cffFontName(bool* ok)
{
    if (ok)
        *ok = false;
    QZEBffOTFTabNode* cff = kglNode();
    if (!cff || cff->tag() != SfntStringToTag("CFF "))
        return QString();
    if (cff->intern()) {
        bool found = false;
        QString name = QZEBff::textAt(this, "CFF /FontInfo/FontName", &found);
        if (!found)
            name = QZEBff::textAt(this, "CFF /FontInfo/CIDFontName", &found);
        if (ok)
            *ok = found;
        return name;
    }
    // Reading every glyph for the name alone kept the name pages of a font
    // with a large table (15 MB in a CJK font) waiting.
    SfntTableEntry* entry = nullptr;
    const char* text = nullptr;
    uint32_t length = 0;
    if (!m_font || !SfntFindTable(m_font, cff->tag(), &entry) || !entry->data ||
        !CffQueryFontName(entry->data, entry->length, &text, &length))
        return QString();
    if (ok)
        *ok = true;
    return QString::fromLatin1(text, qsizetype(length));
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
    const SfntResult rc = m_font ? QZEBffOTF::replaceTable(this, tag, block, length) : SfntResult(SFNT_ERR_BAD_DATA);
    if (rc != SFNT_OK) {
        postMessage(tr("[ERROR] SfntAddTable() failed with error code %1.").arg(int(rc)), true);
        std::free(block);
        return;
    }
    if (existing) {
        existing->freeIntern();
        existing->invalidateChildren();
        existing->setChanged(false);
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
        const QString path = QString::fromLatin1(changedPath);
        // Any change in the 'cmap' node, its own store included (which
        // re-reads the table as written), drops the codes built from it.
        const QByteArray cmapNode = own + "/cmap";
        const QByteArray changed(changedPath);
        if (changed == cmapNode || changed.startsWith(cmapNode + '/')) {
            m_codesLoaded = false;
            SfntFreeCmap(&m_cmap);
        }
        // A name edited, or rows of the CFF glyph list cut, pasted or grown:
        // names read while the change was under way (a shown list asks for
        // them as the glyph count changes, before the 'CFF ' node counts as
        // changed and its list as the names' source) are stale. One glyph's
        // outline announced ("GlyphInfo#N") leaves the names alone.
        static const QRegularExpression namePath(QStringLiteral("CFF /GlyphInfo(#[0-9]+/id)?$"));
        if (namePath.match(path).hasMatch())
            m_namesLoaded = false;
    }
    QZEBffNode::notifyFormatChanged(changedPath);
}

// --- Dumps, imports, exports ---

void QZEBffOTFMainNode::dumpText(const char* fileName)
{
    dumpNodeListing(this, m_font, fileName,
                    [](SfntFont* font, const char* path) { return nodeListings()->tableDirectory(font, path); });
}

bool QZEBffOTFMainNode::importFrom(const QString& path, const char* format)
{
    // The layout applies to this font alone, also in a collection, whose
    // file node is not this node's parent.
    if (format && std::strcmp(format, "cha") == 0)
        if (QZEBffOTF* file = QZEBffOTF::fontFileOf(this))
            return file->readCharacterLayout(path.toLocal8Bit().constData(), int(fontIndex()));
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
    QZEBffFile* owner = fileNode();
    if (!owner || !freetypeLibrary)
        return nullptr;
    // FreeType reads the file as saved: a font file that was never saved
    // under its path (or whose save failed) still shows its stored glyphs.
    if (FT_New_Face(freetypeLibrary, owner->localPath.constData(), FT_Long(fontIndex()), &m_face) != 0) {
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
    bool ok = false;
    const unsigned n = QZEBffOTF::glyphCountOf(this, &ok, 0);
    return ok ? n : 0;
}

QZEBffNode* QZEBffOTFMainNode::decodedTableNode(const char* relPath)
{
    // Only tables with a node class of their own have the structure and list
    // children that paths name; a raw table would be decoded for nothing.
    const char* slash = std::strchr(relPath, '/');
    const QByteArray table = slash ? QByteArray(relPath, slash - relPath) : QByteArray(relPath);
    if (!QZEBffOTFTableFactory::isRegistered(QZEBffOTF::tableTagOfName(table.constData())))
        return nullptr;
    return findNode(relPath);
}

QZEBffNode* QZEBffOTFMainNode::glyphCountNode()
{
    // Every glyph query checks its glyph against the count, several times
    // for each cell of a grid page: the path is resolved once and its node
    // kept while it stands there (a table decoded again has new nodes).
    if (QZEBffNode* known = m_glyphCountNode.data()) {
        QZEBffNode* structure = known->parentNode();
        QZEBffNode* table = structure ? structure->parentNode() : nullptr;
        if (table && table->parentNode() == this && childNamed("maxp") == table && known->name() == "numGlyphs"
            && structure->name() == "Struct" && table->name() == "maxp")
            return known;
    }
    QZEBffNode* found = decodedTableNode(SfntPath::kMaxpNumGlyphs);
    m_glyphCountNode = found;
    return found;
}

SfntCmap* QZEBffOTFMainNode::cmapRecord()
{
    if (SfntCmap* edited = nodeCmap())
        return edited;
    if (!m_cmap)
        m_cmap = loadCmapRecord(m_font);
    return m_cmap;
}

SfntCmap* QZEBffOTFMainNode::nodeCmap()
{
    // The 'cmap' node's record holds the user's edits once the node has
    // decoded the table; before that the stored bytes are the same table.
    auto* node = qobject_cast<QZEBffOTFTabNode*>(childNamed("cmap"));
    if (!node || !node->intern())
        return nullptr;
    // Row edits reach the record when the row is stored.
    if (QZEBffNode* list = node->isLoaded() ? node->findNode("List") : nullptr; list && list->isLoaded())
        list->store();
    return static_cast<SfntCmap*>(node->intern());
}

void QZEBffOTFMainNode::clearCodeTable()
{
    SfntFreeCmap(&m_cmap);
    delete[] m_codes;
    m_codes = nullptr;
    m_codeCount = 0;
    m_bmpSubtable = -1;
    m_fullSubtable = -1;
}

void QZEBffOTFMainNode::loadCmap()
{
    clearCodeTable();
    m_codesLoaded = true;
    // The decoded stored 'cmap' is not kept: most fonts never look a code
    // up, and a collection's 'cmap's are large. glyphOfCode keeps it on
    // first use.
    SfntCmap* stored = nullptr;
    const SfntCmap* cmap = nodeCmap();
    if (!cmap)
        cmap = stored = loadCmapRecord(m_font);
    if (!cmap)
        return;
    m_bmpSubtable = SfntCmapPreferredBmpSubtable(cmap);
    m_fullSubtable = SfntCmapFindUcs4Subtable(cmap);
    const unsigned count = glyphCountFromFont();
    // A record that maps a code to glyph 0 says the code has no glyph; it
    // does not give .notdef a code.
    if ((m_bmpSubtable >= 0 || m_fullSubtable >= 0) && count > 0) {
        m_codes = new uint32_t[count]();
        m_codeCount = count;
        if (m_bmpSubtable >= 0) {
            const SfntCmapMapping& map = cmap->subtables[m_bmpSubtable].mapping;
            for (uint32_t i = 0; map.items && i < map.count; ++i)
                if (map.items[i].glyph != 0 && map.items[i].glyph < count && m_codes[map.items[i].glyph] == 0)
                    m_codes[map.items[i].glyph] = map.items[i].code & 0xFFFF;
        }
        if (m_fullSubtable >= 0) {
            const SfntCmapMapping& map = cmap->subtables[m_fullSubtable].mapping;
            for (uint32_t i = 0; map.items && i < map.count; ++i)
                if (map.items[i].glyph != 0 && map.items[i].glyph < count && m_codes[map.items[i].glyph] == 0
                    && map.items[i].code > 0xFFFF)
                    m_codes[map.items[i].glyph] = map.items[i].code;
        }
    }
    SfntFreeCmap(&stored);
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
    return m_codes && glyph < m_codeCount ? m_codes[glyph] : 0xFFFFFFFFu;
}

int QZEBffOTFMainNode::glyphOfCode(uint32_t code)
{
    if (!m_codesLoaded)
        loadCmap();
    SfntCmap* cmap = cmapRecord();
    if (!cmap)
        return -1;
    int subtable = -1;
    if (code >= 0x10000 && m_fullSubtable >= 0)
        subtable = m_fullSubtable;
    else if (code <= 0xFFFF)
        subtable = m_bmpSubtable >= 0 ? m_bmpSubtable : m_fullSubtable;
    const int glyph = subtable >= 0 ? SfntCmapGlyphForCode(cmap, subtable, code) : 0;
    return glyph == 0 ? -1 : glyph;
}

bool QZEBffOTFMainNode::cmapEncodingCodes(int subtable, int* count, SfntCmapMapItem** records, int* codeClass,
                                          int* selectorClass, int* glyphIdClass)
{
    *count = 0;
    *records = nullptr;
    *codeClass = 4;
    *selectorClass = 0;
    *glyphIdClass = 2;
    SfntCmap* stored = nullptr;
    const SfntCmap* cmap = nodeCmap();
    if (!cmap)
        cmap = stored = loadCmapRecord(m_font);
    if (!cmap || subtable < 0 || subtable >= cmap->numTables) {
        SfntFreeCmap(&stored);
        postMessage(tr("[ERROR] 'cmap' table not found."), true);
        return false;
    }
    const SfntCmapSubtable& sub = cmap->subtables[subtable];
    // Only a subtable of a format without decoder has no mapping list; a
    // decoded one without mappings is an empty list.
    const bool decoded = !sub.raw;
    if (decoded) {
        const uint32_t n = sub.mapping.items ? sub.mapping.count : 0;
        if (auto* copy = new (std::nothrow) SfntCmapMapItem[n ? n : 1]) {
            if (n)
                std::memcpy(copy, sub.mapping.items, sizeof(SfntCmapMapItem) * n);
            *records = copy;
            *count = int(n);
        }
    }
    *codeClass = sub.format == 0 ? 1 : (sub.format == 2 || sub.format == 4 || sub.format == 6) ? 2
                 : sub.format == 14 ? 3 : 4;
    *selectorClass = sub.format == 14 ? 3 : 0;
    *glyphIdClass = sub.format != 0 ? 2 : 1;
    SfntFreeCmap(&stored);
    if (!*records) {
        postMessage(tr("[ERROR] Failed to load cmap subtable %1.").arg(subtable), true);
        return false;
    }
    return true;
}

void QZEBffOTFMainNode::freeGlyphNames()
{
    if (m_glyphNames)
        for (unsigned i = 0; i < m_nameCount; ++i)
            delete[] m_glyphNames[i];
    delete[] m_glyphNames;
    m_glyphNames = nullptr;
    m_nameCount = 0;
}

void QZEBffOTFMainNode::loadGlyphNames()
{
    freeGlyphNames();
    m_namesLoaded = true;
    const unsigned count = glyphCountFromFont();
    if (!count)
        return;
    m_glyphNames = new char*[count]();
    m_nameCount = count;
    // The glyph list of the glyph repository or the 'post' list when their
    // nodes exist, else the stored tables themselves. A row of the CFF glyph
    // list runs the glyph's charstring for its metrics, which a font of many
    // glyphs cannot afford for names alone: only an edited 'CFF ' node has
    // names its stored table lacks.
    QZEBffList* list = nullptr;
    if (QZEBffNode* cff = childNamed("CFF ")) {
        if (cff->isChanged())
            list = qobject_cast<QZEBffList*>(decodedTableNode("CFF /GlyphInfo"));
    } else {
        list = qobject_cast<QZEBffList*>(decodedTableNode("post/List"));
    }
    if (list) {
        const char* valueName = list->name() == "GlyphInfo" ? "id" : "names";
        for (unsigned i = 0; i < count; ++i) {
            if (!list->selectElement(i))
                break;
            QZEBffValue* value = list->valueChild(valueName);
            const QByteArray text = value ? value->text().toLatin1() : QByteArray();
            m_glyphNames[i] = new char[size_t(text.size()) + 1];
            std::memcpy(m_glyphNames[i], text.constData(), size_t(text.size()) + 1);
        }
        return;
    }
    std::vector<char*> names(count, nullptr);
    readFontGlyphNames(m_font, names.data(), count);
    for (unsigned i = 0; i < count; ++i) {
        if (!names[i])
            continue;
        const size_t length = std::strlen(names[i]);
        m_glyphNames[i] = new char[length + 1];
        std::memcpy(m_glyphNames[i], names[i], length + 1);
        std::free(names[i]);
    }
}

const char* QZEBffOTFMainNode::fontGlyphName(unsigned glyph)
{
    if (!m_namesLoaded)
        loadGlyphNames();
    return m_glyphNames && glyph != unsigned(-1) && glyph < m_nameCount ? m_glyphNames[glyph] : nullptr;
}

const char* QZEBffOTFMainNode::glyphName(unsigned glyph)
{
    if (glyph == unsigned(-1)) {
        std::snprintf(m_nameBuffer, sizeof m_nameBuffer, ".noindex.");
        return m_nameBuffer;
    }
    if (QZEBffOTF* file = QZEBffOTF::fontFileOf(this))
        if (const char* layout = file->layoutGlyphName(glyph, int(fontIndex())))
            return layout;
    if (const char* own = fontGlyphName(glyph))
        return own;
    const uint32_t code = codeOfGlyph(glyph);
    if (code != 0xFFFFFFFFu && code > 0xFFFF)
        std::snprintf(m_nameBuffer, sizeof m_nameBuffer, "uni%08X", unsigned(code));
    else if (code != 0xFFFFFFFFu && code != 0)
        std::snprintf(m_nameBuffer, sizeof m_nameBuffer, "uni%04X", unsigned(code));
    else
        std::snprintf(m_nameBuffer, sizeof m_nameBuffer, "GID%d", int(glyph));
    return m_nameBuffer;
}

std::vector<QByteArray> QZEBffOTFMainNode::interchangeGlyphNames()
{
    const unsigned count = glyphCountFromFont();
    std::vector<QByteArray> names;
    names.reserve(count);
    SfntTableEntry* post = nullptr;
    if (!m_font || !SfntFindTable(m_font, SfntStringToTag("post"), &post) || !post || !post->data)
        post = nullptr;
    // A CID-keyed font's charset holds the CIDs that name its glyphs.
    std::vector<uint32_t> cids;
    SfntTableEntry* cff = nullptr;
    CffTopFacts facts;
    if (m_font && SfntFindTable(m_font, SfntStringToTag("CFF "), &cff) && cff && cff->data &&
        CffQueryTop(cff->data, cff->length, &facts) == CFF_OK && facts.cidKeyed) {
        cids.assign(std::min(count, facts.glyphCount), 0);
        if (CffQueryCharsetCodes(cff->data, cff->length, facts, cids.data(), uint32_t(cids.size())) != CFF_OK)
            cids.clear();
    }
    for (unsigned glyph = 0; glyph < count; ++glyph) {
        if (glyph > 0 && glyph < cids.size()) {
            names.push_back(QByteArray("cid") + QByteArray::number(cids[glyph]).rightJustified(5, '0'));
            continue;
        }
        const char* name = glyphName(glyph);
        const int32_t index = post ? SfntPostStoredNameIndex(post->data, post->length, glyph) : -1;
        const char* published = SfntPostPublishedName(index);
        // Only a name that stands for the standard entry is respelt: a custom
        // name or one from a character layout file stays as it is.
        if (published && name && std::strcmp(name, SfntPostStandardName(index)) == 0)
            name = published;
        names.emplace_back(name ? name : "");
    }
    return names;
}

void QZEBffOTFMainNode::glyphNameInfo(QString& text, unsigned glyph, bool withSource)
{
    const char* name = glyphName(glyph);
    text += QString::fromLatin1(name);
    if (!withSource)
        return;
    QZEBffOTF* file = QZEBffOTF::fontFileOf(this);
    if (file && file->layoutNamesGlyphs(int(fontIndex()))) {
        text += name == file->layoutGlyphName(glyph, int(fontIndex())) ? tr(", PSName") : tr(", PSName missing");
        return;
    }
    if (name != fontGlyphName(glyph) || !name)
        return;
    static const char* const kStanding[] = {
        nullptr,          ", ISOAdobe",    ", Expert",
        ", ISOAdobe or Expert", ", Expert Subset", ", ISOAdobe or Expert Subset",
        ", Expert or Expert Subset", ", ISOAdobe or Expert or Expert Subset",
    };
    const int standing = CffMatchPredefinedCharsets(uint16_t(glyph > 0xFFFF ? 0xFFFF : glyph), name);
    if (glyph > 0xFFFF || standing == 0) {
        text += tr(", GID %1 out of charset range").arg(glyph);
    } else if (standing < 8) {
        text += tr(kStanding[standing]);
    } else {
        const uint16_t row = uint16_t(glyph);
        if (const char* iso = CffIsoAdobeCharsetName(row))
            text += tr(", iso=%1").arg(QString::fromLatin1(iso));
        if (const char* exp = CffExpertCharsetName(row))
            text += tr(", exp=%1").arg(QString::fromLatin1(exp));
        if (const char* sub = CffExpertSubsetCharsetName(row))
            text += tr(", sub=%1").arg(QString::fromLatin1(sub));
    }
}

char** QZEBffOTFMainNode::glyphNameList(unsigned* count)
{
    *count = glyphCountFromFont();
    if (*count == 0)
        return nullptr;
    auto** list = static_cast<char**>(zebmalloc(int32_t(sizeof(char*) * *count)));
    if (!list)
        return nullptr;
    std::memset(list, 0, sizeof(char*) * *count);
    const std::vector<QByteArray> names = interchangeGlyphNames();
    for (unsigned i = 0; i < *count; ++i) {
        list[i] = strdup(i < names.size() ? names[i].constData() : "");
        if (!list[i]) {
            freeGlyphNameList(list, *count);
            return nullptr;
        }
    }
    return list;
}

void QZEBffOTFMainNode::freeGlyphNameList(char** list, unsigned count)
{
    if (!list)
        return;
    for (unsigned i = 0; i < count; ++i)
        std::free(list[i]);
    std::free(list);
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

bool QZEBffOTFMainNode::writeCharacterLayout(const QString& path)
{
    const unsigned n = glyphCountFromFont();
    QByteArray text = "Version 002.000\nStarttable\nGlyInd;UNINum;PSName\n";
    // Names that a row cannot hold read back cut or not at all: they are
    // written all the same, and the user is told which.
    QStringList altered;
    unsigned alteredCount = 0;
    constexpr unsigned kNamed = 10;
    for (unsigned i = 0; i < n; ++i) {
        const uint32_t code = codeOfGlyph(i);
        QByteArray row = QByteArray::number(i) + ';';
        if (code != 0 && code != 0xFFFFFFFFu)
            row += 'x' + QByteArray::number(code, 16).rightJustified(4, '0');
        const QByteArray name = QString::fromLatin1(glyphName(i)).toLocal8Bit();
        row += ';' + name;
        if (row.size() > kChaLineLength || !ChaTextFieldHolds(name.constData(), size_t(name.size()))) {
            if (++alteredCount <= kNamed)
                altered << tr("%1 \"%2\"").arg(i).arg(QString::fromLocal8Bit(name));
        }
        text += row + '\n';
    }
    text += "Endtable\n";
    // Written beside the target and renamed over it, as a font is saved: a
    // write that fails midway leaves an earlier file of that name whole.
    SfntAtomicFile out;
    bool written = SfntAtomicOpen(&out, QFile::encodeName(path).constData());
    if (written) {
        if (std::fwrite(text.constData(), 1, size_t(text.size()), out.stream) == size_t(text.size())) {
            written = SfntAtomicCommit(&out);
        } else {
            SfntAtomicAbort(&out);
            written = false;
        }
    }
    if (written && alteredCount > 0) {
        QString list = altered.join(QStringLiteral(", "));
        if (alteredCount > kNamed)
            list += tr(" and %1 more").arg(alteredCount - kNamed);
        postMessage(tr("[WARNING] Character layout file \"%1\" cannot hold the names of %2 glyphs as they are "
                       "(a \";\", a line break, white space at an end, \"Starttable\" or \"Endtable\", or a row "
                       "over %3 characters); they read back otherwise: %4.")
                        .arg(path)
                        .arg(alteredCount)
                        .arg(kChaLineLength)
                        .arg(list),
                    true);
    }
    return written;
}

bool QZEBffOTFMainNode::writeNameToGidFile(const QString& path)
{
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const std::vector<QByteArray> names = interchangeGlyphNames();
    QByteArray text;
    for (size_t i = 0; i < names.size(); ++i)
        text += QByteArray::number(qulonglong(i)) + "; " + names[i] + '\n';
    return out.write(text) == text.size() && out.flush();
}
