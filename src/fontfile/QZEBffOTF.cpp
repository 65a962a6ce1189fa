#include "fontfile/QZEBffOTF.h"

#include "app/postMessage.h"
#include "datatree/QZEBClipboard.h"
#include "datatree/QZEBffList.h"
#include "datatree/QZEBffSelection.h"
#include "datatree/QZEBffXNode.h"
#include "datatree/QZEBffValue.h"
#include "datatree/zebnode.h"
#include "fontfile/QZEBffCharacterLayout.h"
#include "fontfile/QZEBffOTFGlyphSource.h"
#include "fontfile/QZEBffOTFGlyphImage.h"
#include "fontfile/QZEBffOTFGlyphStore.h"
#include "fontfile/QZEBffOTFMainNode.h"
#include "fontfile/QZEBffOTFTabNode.h"
#include "fontfile/QZEBffTTCMainNode.h"
#include "glyphmodel/QZEBffBezierOutline.h"
#include "glyphmodel/QZEBffQSplineOutline.h"
#include "outline/pxb_buffer.h"
#include "sfnt/sfnt_cmap.h"
#include "sfnt/sfnt_font.h"
#include "sfnt/sfnt_io.h"
#include "sfnt/sfnt_metrics.h"
#include "sfnt/sfnt_ttc.h"
#include "sfnt/sfnt_fieldpaths.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>
#include <ctime>

namespace {
constexpr uint32_t kOS2 = 0x4F532F32;

// Resolves a path below from; null when a node on the way is missing.
QZEBffNode* findNodeQuiet(QZEBffNode* from, const char* path)
{
    return from ? from->findNode(path) : nullptr;
}

// A path below a main node into a table with a node class of its own.
QZEBffNode* tableNode(QZEBffOTFMainNode* main, const char* relPath)
{
    return main ? main->decodedTableNode(relPath) : nullptr;
}
} // namespace

QZEBffOTF::QZEBffOTF(const QString& path, int access)
    : QZEBffFile(path, access)
{
    readFile();
}

QZEBffOTF::~QZEBffOTF()
{
    beginDestruction();
    clearCharacterLayout();
    reload();
    freeFontData();
}

// --- Reading ---

SfntResult QZEBffOTF::readFile()
{
    freeFontData();
    const int fileKind = QZEBff::fileKind(filePath);
    SfntResult rc = SFNT_ERR_BAD_DATA;
    if (fileKind == 9)
        rc = readSfnt();
    else if (fileKind == 10)
        rc = readCollection();
    if (rc == SFNT_OK)
        kind = fileKind;
    advanceVersionStamp();
    return rc;
}

SfntResult QZEBffOTF::readSfnt()
{
    const SfntResult rc = SfntRead(&m_font, localPath.constData());
    if (rc != SFNT_OK) {
        // One line that names the file and the code: a refused file is one
        // event for whoever reads the log.
        postMessage(tr("[ERROR] Failed to read sfnt font file \"%1\": SfntRead() failed with error code %2%3.")
                        .arg(QFile::decodeName(localPath), QString::number(int(rc)), readFaultText(rc)),
                    true);
    }
    invalidateChildren();
    clearChanged();
    return rc;
}

QString QZEBffOTF::readFaultText(SfntResult rc)
{
    const SfntReadFault& fault = SfntLastReadFault();
    if (rc != SFNT_ERR_READ || fault.kind == SfntReadFaultKind::None)
        return QString();
    char tagBuffer[5];
    const QString tag = QString::fromLatin1(SfntTagToString(fault.tag, tagBuffer));
    const QString end = fault.fileSize >= 0 ? tr("the end of the file (%1 bytes)").arg(fault.fileSize)
                                            : tr("the end of the file");
    QString text;
    switch (fault.kind) {
    case SfntReadFaultKind::None:
        return QString();
    case SfntReadFaultKind::ShortHeader:
        text = tr("the file ends inside the 12-byte header at offset %1").arg(fault.offset);
        break;
    case SfntReadFaultKind::RecordsPastEnd:
        text = tr("the table directory's %1 table records (%2 bytes at offset %3) reach past %4")
                   .arg(fault.count)
                   .arg(fault.length)
                   .arg(fault.offset)
                   .arg(end);
        break;
    case SfntReadFaultKind::TablePastEnd:
        text = tr("the '%1' table (%2 bytes at offset %3) reaches past %4")
                   .arg(tag)
                   .arg(fault.length)
                   .arg(fault.offset)
                   .arg(end);
        break;
    case SfntReadFaultKind::TableNoMemory:
        text = tr("there is no memory for the %2 bytes of the '%1' table").arg(tag).arg(fault.length);
        break;
    case SfntReadFaultKind::TableUnreadable:
        text = tr("the file could not be read where its tables are");
        break;
    case SfntReadFaultKind::FontOffsetsPastEnd:
        text = tr("the header's %1 font offsets reach past %2").arg(fault.count).arg(end);
        break;
    case SfntReadFaultKind::FontOffsetPastEnd:
        text = tr("the font starts at offset %1, past %2").arg(fault.offset).arg(end);
        break;
    }
    if (fault.font >= 0 && fault.kind != SfntReadFaultKind::FontOffsetsPastEnd)
        text = tr("font %1: %2").arg(fault.font + 1).arg(text);
    return QStringLiteral(": ") + text;
}

SfntResult QZEBffOTF::readCollection()
{
    // The blocks that TTCRead shares between fonts stay shared: a font gets
    // its own block only when it replaces that table (replaceTable).
    const SfntResult rc = TTCRead(&m_collection, localPath.constData());
    if (rc != SFNT_OK) {
        postMessage(tr("[ERROR] Failed to read TTC font file \"%1\": TTCRead() failed with error code %2%3.")
                        .arg(QFile::decodeName(localPath), QString::number(int(rc)), readFaultText(rc)),
                    true);
        if (m_collection) {
            TTCFreeTables(m_collection);
            TTCFree(&m_collection);
        }
    }
    invalidateChildren();
    clearChanged();
    return rc;
}

void QZEBffOTF::freeSfnt()
{
    SfntFree(&m_font);
}

void QZEBffOTF::freeCollection()
{
    if (!m_collection)
        return;
    TTCFreeTables(m_collection);
    TTCFree(&m_collection);
}

void QZEBffOTF::freeFontData()
{
    freeSfnt();
    freeCollection();
}

// --- Tree ---

void QZEBffOTF::load()
{
    prepareUpdate();
    auto childNamed = [this](const char* childName) -> QZEBffNode* {
        zebnode* entry = nodeRecord() ? nodeRecord()->children.value(QByteArray(childName), nullptr) : nullptr;
        return entry ? entry->node : nullptr;
    };
    if (m_font) {
        if (auto* main = qobject_cast<QZEBffOTFMainNode*>(childNamed("OTF"))) {
            main->setFont(m_font);
            updateChild(main);
        } else {
            new QZEBffOTFMainNode(m_font, this, "OTF", 0);
        }
    } else if (m_collection) {
        if (auto* ttc = qobject_cast<QZEBffTTCMainNode*>(childNamed("TTC"))) {
            ttc->setCollection(m_collection);
            updateChild(ttc);
        } else {
            new QZEBffTTCMainNode(m_collection, this, 0);
        }
    }
    finishUpdate();
}

void QZEBffOTF::unload()
{
    QZEBffNode::unload();
    freeFontData();
}

// --- Saving ---

void QZEBffOTF::store()
{
    // A file that may not be replaced is refused before anything changes:
    // the writer would otherwise rename a new file over a write-protected one.
    if (!checkWriteAccess(filePath)) {
        m_lastWrite = SFNT_ERR_WRITE;
        setStatus(StatusFailed);
        return;
    }
    stampModified();
    m_failedTableStore = SFNT_OK;
    // Each font stores its tables once, after the tables that write into
    // them (QZEBffOTFMainNode::store).
    QZEBffNode::store();
    const QStringList unwritten = m_failedTableStore == SFNT_OK ? changedTables() : QStringList();
    if (m_failedTableStore != SFNT_OK) {
        m_lastWrite = m_failedTableStore;
        postMessage(tr("[ERROR] File \"%1\" is not saved: a table could not be converted back (error code %2).")
                        .arg(filePath, QString::number(int(m_failedTableStore))),
                    true);
    } else if (!unwritten.isEmpty()) {
        m_lastWrite = SFNT_ERR_BAD_DATA;
        postMessage(tr("[ERROR] File \"%1\" is not saved: the changes of table %2 could not be stored.")
                        .arg(filePath, unwritten.join(QStringLiteral(", "))),
                    true);
    } else {
        m_lastWrite = writeFile();
    }
    // The file node's status tells Save As whether to keep the new path.
    setStatus(m_lastWrite == SFNT_OK ? StatusValid : StatusFailed);
    if (m_lastWrite == SFNT_OK) {
        tablesWritten();
        clearChanged();
    }
}

QStringList QZEBffOTF::changedTables()
{
    QStringList names;
    forEachTableNode([&names](QZEBffOTFTabNode* table) {
        if (table->isChanged())
            names.append(QLatin1Char('\'') + QString::fromLatin1(table->name()) + QLatin1Char('\''));
    });
    return names;
}

void QZEBffOTF::tablesWritten()
{
    forEachTableNode([](QZEBffOTFTabNode* table) { table->fileWritten(); });
}

void QZEBffOTF::forEachTableNode(const std::function<void(QZEBffOTFTabNode*)>& visit)
{
    // Only nodes that exist: a font or table never opened holds no changes.
    if (!nodeRecord() || !isLoaded())
        return;
    QList<QZEBffOTFMainNode*> mains;
    for (QZEBffNode* child : childNames(ChildrenIfLoaded)) {
        if (auto* main = qobject_cast<QZEBffOTFMainNode*>(child))
            mains.append(main);
        else if (auto* ttc = qobject_cast<QZEBffTTCMainNode*>(child))
            for (QZEBffNode* font : ttc->childNames(ChildrenIfLoaded))
                if (auto* main = qobject_cast<QZEBffOTFMainNode*>(font))
                    mains.append(main);
    }
    for (QZEBffOTFMainNode* main : mains)
        for (QZEBffNode* child : main->childNames(ChildrenIfLoaded))
            if (auto* table = qobject_cast<QZEBffOTFTabNode*>(child))
                visit(table);
}

void QZEBffOTF::stampModified()
{
    const unsigned now = QZEBff::timeToLongDateTime(unsigned(QDateTime::currentSecsSinceEpoch()));
    int n = fontCount();
    if (n < 0)
        n = 1;
    for (int i = 0; i < n; ++i) {
        QZEBffOTFMainNode* main = mainNode(i);
        if (!main || main->modifiedByHand)
            continue;
        // Without a 'head' structure node nothing is found and nothing set.
        if (tableNode(main, SfntPath::kHeadModified))
            setIntegerAt(main, SfntPath::kHeadModified, int(now));
        main->modifiedByHand = false;
    }
}

void QZEBffOTF::fillCache(SfntFont* font, QZEBffOTFMainNode* main)
{
    if (!font || !font->cache || !main)
        return;
    // Values the tree does not show keep the cache as read: the writer
    // patches them into the tables, so a value of 0 would corrupt them.
    bool ok = false;
    int value = tableNode(main, SfntPath::kHheaNumberLongMetrics)
                    ? integerAt(main, SfntPath::kHheaNumberLongMetrics, &ok)
                    : 0;
    if (ok)
        font->cache->numberLongMetrics = uint16_t(value);
    ok = false;
    value = tableNode(main, SfntPath::kMaxpNumGlyphs) ? integerAt(main, SfntPath::kMaxpNumGlyphs, &ok) : 0;
    if (ok)
        font->cache->numGlyphs = uint16_t(value);
    ok = false;
    value = tableNode(main, SfntPath::kHeadModified) ? integerAt(main, SfntPath::kHeadModified, &ok) : 0;
    if (ok)
        font->cache->modified = uint32_t(value);
}

void QZEBffOTF::closeFaces()
{
    // FreeType maps the file; it must let go before the file is replaced.
    if (!nodeRecord())
        return;
    int n = fontCount();
    if (n < 0)
        n = 1;
    for (int i = 0; i < n; ++i) {
        const QByteArray path = m_collection ? "/TTC/OTF" + QByteArray::number(i + 1) : QByteArray("/OTF");
        if (auto* main = qobject_cast<QZEBffOTFMainNode*>(findNodeQuiet(this, path.constData())))
            main->closeFace();
    }
}

SfntResult QZEBffOTF::writeFile()
{
    closeFaces();
    SfntResetWriteError();
    SfntResult rc = SFNT_OK;
    if (m_font)
        rc = writeSfnt();
    if (m_collection)
        rc = writeCollection();
    advanceVersionStamp();
    return rc;
}

void QZEBffOTF::reportWriteFailure(const QString& codeLine, const QString& fileLine)
{
    // When the file system said why, that is what the user can act on
    // (free space, a quota); the library's code tells them nothing more.
    const int cause = SfntLastWriteError();
    if (cause == 0) {
        postMessage(codeLine, true);
        postMessage(fileLine + QLatin1Char('.'), true);
        return;
    }
    QString reason;
    if (cause == ENOSPC)
        reason = tr("no space left on the device");
    else if (cause == EDQUOT)
        reason = tr("the disk quota is used up");
    else if (cause == EFBIG)
        reason = tr("the file would pass the file size limit set for the program (ulimit -f)");
    else
        reason = QString::fromLocal8Bit(std::strerror(cause));
    postMessage(tr("%1: %2.").arg(fileLine, reason), true);
}

SfntResult QZEBffOTF::writeSfnt()
{
    if (!m_font || !m_font->path)
        return SFNT_ERR_BAD_DATA;
    fillCache(m_font, mainNode(0));
    const SfntResult rc = SfntWrite(m_font, m_font->path);
    if (rc != SFNT_OK)
        reportWriteFailure(tr("[ERROR] SfntWrite() failed with error code %1.").arg(int(rc)),
                           tr("[ERROR] Failed to write OpenType font file \"%1\"")
                               .arg(QString::fromLocal8Bit(m_font->path)));
    return rc;
}

SfntResult QZEBffOTF::writeCollection()
{
    if (!m_collection || !m_collection->path || !m_collection->header)
        return SFNT_ERR_BAD_DATA;
    TTCDirectory* header = m_collection->header;
    for (int i = 0; i < fontCount() && uint32_t(i) < MAXTTFS; ++i)
        fillCache(header->fonts[i], mainNode(i));
    // TTCShare only merges identical blocks; the fonts keep pointing at one
    // block each, which is how the open collection holds them anyway. It
    // frees the blocks it merges away: a table node reading one in place
    // copies it first.
    SfntResult rc = SFNT_OK;
    for (int i = 0; i < fontCount() && uint32_t(i) < MAXTTFS && rc == SFNT_OK; ++i)
        if (QZEBffOTFMainNode* main = mainNode(i); main && !main->releaseStoredBytes(SFNT_TAG('C', 'F', 'F', ' ')))
            rc = SFNT_ERR_MEMORY;
    if (rc == SFNT_OK)
        rc = TTCShare(m_collection);
    if (rc == SFNT_OK)
        rc = TTCWrite(m_collection, m_collection->path);
    if (rc != SFNT_OK)
        reportWriteFailure(tr("[ERROR] TTCShare() or TTCWrite() failed with error code %1.").arg(int(rc)),
                           tr("[ERROR] Failed to write TrueType font collection file \"%1\"")
                               .arg(QString::fromLocal8Bit(m_collection->path)));
    return rc;
}

void QZEBffOTF::assignPath(const QString& newPath)
{
    QZEBffFile::assignPath(newPath);
    // The records carry the path for the writer and for the listings' file
    // name; in a collection every font record holds its own copy.
    std::vector<char**> recordPaths;
    if (m_font)
        recordPaths.push_back(&m_font->path);
    if (m_collection) {
        recordPaths.push_back(&m_collection->path);
        if (TTCDirectory* header = m_collection->header)
            for (uint32_t i = 0; i < header->numFonts && i < MAXTTFS; ++i)
                if (header->fonts[i])
                    recordPaths.push_back(&header->fonts[i]->path);
    }
    bool failed = false;
    for (char** recordPath : recordPaths) {
        std::free(*recordPath);
        *recordPath = nullptr;
        if (newPath.isEmpty() || failed)
            continue;
        *recordPath = static_cast<char*>(std::malloc(size_t(localPath.size()) + 1));
        if (*recordPath)
            std::memcpy(*recordPath, localPath.constData(), size_t(localPath.size()) + 1);
        else
            failed = true;
    }
    if (failed) {
        postMessage(tr("[ERROR] Not enough memory for new file name."), true);
        QZEBffFile::assignPath(QString());
    }
}

// --- Passed on ---

void QZEBffOTF::dumpText(const char* fileName)
{
    if (QZEBffNode* otf = findNodeQuiet(this, "OTF"))
        otf->dumpText(fileName);
}

bool QZEBffOTF::importFrom(const QString& path, const char* format)
{
    // A layout exported from the file comes from its first font, and one
    // imported into the file goes to that font as well.
    if (format && std::strcmp(format, "cha") == 0)
        return readCharacterLayout(path.toLocal8Bit().constData(), 0);
    QZEBffOTFMainNode* main = mainNode(0);
    return main ? main->importFrom(path, format) : false;
}

bool QZEBffOTF::exportTo(const QString& path, const char* format)
{
    QZEBffOTFMainNode* main = mainNode(0);
    return main ? main->exportTo(path, format) : false;
}

bool QZEBffOTF::readCharacterLayout(const char* path, int fontIndex)
{
    auto layout = std::make_unique<QZEBffCharacterLayout>();
    QString why;
    if (!path || !layout->read(path, &why)) {
        postMessage(why, true);
        return false;
    }
    const QString file = QString::fromLocal8Bit(path);
    if (layout->glyIndKey <= 0)
        postMessage(tr("[WARNING] Missing key \"GlyInd\" in character layout file \"%1\"").arg(file), true);
    if (layout->psNameKey <= 0)
        postMessage(tr("[WARNING] Missing key \"PSName\" in character layout file \"%1\"").arg(file), true);
    m_layouts[fontIndex] = std::move(layout);
    return true;
}

void QZEBffOTF::clearCharacterLayout()
{
    m_layouts.clear();
}

const char* QZEBffOTF::layoutGlyphName(unsigned glyph, int fontIndex) const
{
    const auto found = m_layouts.find(fontIndex);
    return found != m_layouts.end() ? found->second->glyphName(glyph) : nullptr;
}

bool QZEBffOTF::layoutNamesGlyphs(int fontIndex) const
{
    const auto found = m_layouts.find(fontIndex);
    return found != m_layouts.end() && found->second->namesGlyphs();
}

// --- Table blocks ---

bool QZEBffOTF::blockShared(const SfntFont* font, const uint8_t* block) const
{
    if (!m_collection || !m_collection->header || !block)
        return false;
    const TTCDirectory* h = m_collection->header;
    for (uint32_t f = 0; f < h->numFonts && f < MAXTTFS; ++f) {
        const SfntFont* other = h->fonts[f];
        if (!other || other == font || !other->directory || !other->directory->entries)
            continue;
        for (uint16_t i = 0; i < other->directory->numTables; ++i)
            if (other->directory->entries[i].data == block)
                return true;
    }
    return false;
}

SfntResult QZEBffOTF::replaceTable(QZEBffOTFMainNode* main, uint32_t tag, uint8_t* bytes, uint32_t length)
{
    SfntFont* font = main ? main->font() : nullptr;
    if (!font || !bytes)
        return SFNT_ERR_BAD_DATA;
    SfntTableEntry* entry = nullptr;
    if (SfntFindTable(font, tag, &entry)) {
        // In place: nothing can fail once the new block exists, so the font
        // never loses the table.
        uint8_t* old = entry->data;
        entry->data = bytes;
        entry->length = length;
        entry->checkSum = 0;
        entry->offset = 0;
        QZEBffOTF* file = fontFileOf(main);
        // A node still reading the old block in place that cannot copy it
        // keeps it: a block too many rather than a read of freed memory.
        if (old && old != bytes && !(file && file->blockShared(font, old)) && main->releaseStoredBytes(tag))
            std::free(old);
        return SFNT_OK;
    }
    const SfntTableEntry added{bytes, tag, 0, 0, length};
    return SfntAddTable(font, &added);
}

void QZEBffOTF::removeTable(QZEBffOTFMainNode* main, uint32_t tag)
{
    SfntFont* font = main ? main->font() : nullptr;
    SfntTableEntry* entry = nullptr;
    if (!font || !SfntFindTable(font, tag, &entry))
        return;
    QZEBffOTF* file = fontFileOf(main);
    if ((file && file->blockShared(font, entry->data)) || !main->releaseStoredBytes(tag))
        SfntDetachTable(font, tag);
    else
        SfntRemoveTable(font, tag);
}

// --- Node-to-font queries ---

bool QZEBffOTF::isFontFileNode(QZEBffNode* node)
{
    if (!node)
        return false;
    const int k = node->fileNode() == node ? static_cast<QZEBffFile*>(node)->kind : node->fileKind();
    return k == 9 || k == 10;
}

QZEBffOTF* QZEBffOTF::fontFileOf(QZEBffNode* node)
{
    if (!isFontFileNode(node))
        return nullptr;
    return qobject_cast<QZEBffOTF*>(node->fileNode());
}

uint32_t QZEBffOTF::tableTagOfPath(const char* path)
{
    if (!path)
        return 0;
    static const QRegularExpression pattern(QStringLiteral("^(/*OTF/|/*TTC/OTF[0-9]+/)([^/]{4,4}|OS2)$"));
    const QRegularExpressionMatch match = pattern.match(QString::fromLatin1(path));
    if (!match.hasMatch())
        return 0;
    return tableTagOfName(match.captured(2).toLatin1().constData());
}

uint32_t QZEBffOTF::tableTagOfName(const char* name)
{
    if (!name)
        return 0;
    if (std::strcmp(name, "OS2") == 0)
        return kOS2;
    return SfntStringToTag(name);
}

QZEBffOTFMainNode* QZEBffOTF::mainNode(int fontIndex)
{
    const bool single = fontCount() < 0;
    // The name is spelt on the stack: every glyph query of a display asks
    // for its main node, several times for each cell of a grid page.
    char spelt[24] = {'O', 'T', 'F'};
    const char* end = single ? spelt + 3 : std::to_chars(spelt + 3, spelt + sizeof spelt, qint64(fontIndex) + 1).ptr;
    const QByteArrayView name(spelt, end - spelt);
    if (fontIndex >= 0 && size_t(fontIndex) < m_mainNodes.size()) {
        QZEBffOTFMainNode* known = m_mainNodes[size_t(fontIndex)];
        QZEBffNode* parent = known ? known->parentNode() : nullptr;
        const bool inPlace = parent && known->name() == name
                             && (single ? parent == this
                                        : parent->parentNode() == this && parent->name() == QByteArrayLiteral("TTC"));
        if (inPlace)
            return known;
    }
    auto* found = qobject_cast<QZEBffOTFMainNode*>(
        findNodeQuiet(this, ((single ? QByteArray("/") : QByteArray("/TTC/")) + name.toByteArray()).constData()));
    if (found && fontIndex >= 0) {
        if (m_mainNodes.size() <= size_t(fontIndex))
            m_mainNodes.resize(size_t(fontIndex) + 1);
        m_mainNodes[size_t(fontIndex)] = found;
    }
    return found;
}

QZEBffOTFTabNode* QZEBffOTF::kglNodeOf(int fontIndex)
{
    QZEBffOTFMainNode* main = mainNode(fontIndex);
    return main ? main->kglNode() : nullptr;
}

QZEBffOTFMainNode* QZEBffOTF::mainNodeOf(QZEBffNode* node, int fontIndex)
{
    QZEBffOTF* file = fontFileOf(node);
    if (!file)
        return nullptr;
    for (QZEBffNode* walk = node; walk; walk = walk->parentNode())
        if (auto* main = qobject_cast<QZEBffOTFMainNode*>(walk))
            return main;
    return file->mainNode(fontIndex);
}

int QZEBffOTF::fontIndexOf(QZEBffNode* node)
{
    QZEBffOTFMainNode* main = mainNodeOf(node, 0);
    return main ? int(main->fontIndex()) : 0;
}

unsigned QZEBffOTF::glyphCountOf(QZEBffNode* node, bool* ok, int fontIndex)
{
    if (ok)
        *ok = false;
    QZEBffOTFMainNode* main = mainNodeOf(node, fontIndex);
    if (!main)
        return 0;
    if (QZEBffNode* node = main->glyphCountNode()) {
        auto* count = qobject_cast<QZEBffValue*>(node);
        const bool found = QZEBffValue::isNumber(count);
        if (ok)
            *ok = found;
        return found ? unsigned(count->integer()) : 0;
    }
    // Until 'maxp' has a node class, the stored table answers.
    SfntTableEntry* entry = nullptr;
    if (!main->font() || !SfntFindTable(main->font(), SfntStringToTag("maxp"), &entry) || entry->length < 6)
        return 0;
    if (ok)
        *ok = true;
    return SfntGetUShort(entry->data + 4);
}

SfntFont* QZEBffOTF::sfntOf(QZEBffNode* node, int fontIndex)
{
    QZEBffOTFMainNode* main = mainNodeOf(node, fontIndex);
    return main ? main->font() : nullptr;
}

QByteArray QZEBffOTF::mainNodePathOf(QZEBffNode* node, int fontIndex)
{
    QZEBffOTFMainNode* main = mainNodeOf(node, fontIndex);
    return main ? main->nodePath() : QByteArray();
}

QByteArray QZEBffOTF::tablePathOf(const char* relPath, QZEBffNode* node, int fontIndex)
{
    return mainNodePathOf(node, fontIndex) + "/" + QByteArray(relPath ? relPath : "");
}

QZEBffNode* QZEBffOTF::tableNodeOf(const char* relPath, QZEBffNode* node, int fontIndex)
{
    QZEBffOTFMainNode* main = mainNodeOf(node, fontIndex);
    return main ? main->findNode(relPath) : nullptr;
}

QZEBffXNode QZEBffOTF::mainXNodeOf(QZEBffXNode& handle, int fontIndex)
{
    QZEBffNode* owner = handle.owner();
    QZEBffOTFMainNode* main = owner ? mainNodeOf(owner->fileNode(), fontIndex) : nullptr;
    return main ? QZEBffXNode(main) : QZEBffXNode();
}

namespace {
uint32_t outlineFlagsOf(QZEBffNode* node, int fontIndex)
{
    QZEBffOTFMainNode* main = QZEBffOTF::mainNodeOf(node, fontIndex);
    if (!main)
        return 0;
    return main->outlineFlags() ? main->outlineFlags() : main->outlineFormat();
}
} // namespace

bool QZEBffOTF::isCidKeyedOf(QZEBffNode* node, int fontIndex)
{
    const uint32_t flags = outlineFlagsOf(node, fontIndex);
    return flags != OTFOutlineNone && (flags & OTFOutlineCidBit);
}

bool QZEBffOTF::hasGlyfOutlinesOf(QZEBffNode* node, int fontIndex)
{
    const uint32_t flags = outlineFlagsOf(node, fontIndex);
    return flags != OTFOutlineNone && (flags & OTFOutlineTrueType);
}

bool QZEBffOTF::hasCffOutlinesOf(QZEBffNode* node, int fontIndex)
{
    const uint32_t flags = outlineFlagsOf(node, fontIndex);
    return flags != OTFOutlineNone && (flags & OTFOutlineCff);
}

bool QZEBffOTF::hasGlyphNamesOf(QZEBffNode* node, int fontIndex)
{
    if (outlineFlagsOf(node, fontIndex) == OTFOutlineCff)
        return true;
    QZEBffOTF* file = fontFileOf(node);
    return file && file->layoutNamesGlyphs(fontIndex);
}

QByteArray QZEBffOTF::fontRelativePath(const QByteArray& path)
{
    static const QRegularExpression head(QStringLiteral("^(/OTF|/TTC/OTF[0-9]+)"));
    QString text = QString::fromLatin1(path);
    text.replace(head, QStringLiteral("/OTF"));
    return text.toLatin1();
}

// --- Font interface ---

int QZEBffOTF::fontCount()
{
    if (m_collection)
        return m_collection->header ? int(m_collection->header->numFonts) : 0;
    return -1;
}

int QZEBffOTF::glyphCount(unsigned fontIndex)
{
    QZEBffOTFMainNode* main = mainNode(int(fontIndex));
    if (!main)
        return 0;
    return int(glyphCountOf(main, nullptr, int(fontIndex)));
}

int QZEBffOTF::encodingCount(unsigned fontIndex)
{
    QZEBffOTFMainNode* main = mainNode(int(fontIndex));
    if (!main)
        return 0;
    const int cid = isCidKeyedOf(main, int(fontIndex)) ? 1 : 0;
    if (auto* list = qobject_cast<QZEBffList*>(tableNode(main, "cmap/List")))
        return cid + int(list->count());
    SfntCmap* cmap = loadCmapRecord(main->font());
    const int n = cmap ? cmap->numTables : 0;
    SfntFreeCmap(&cmap);
    return cid + n;
}

int QZEBffOTF::defaultEncoding(unsigned fontIndex)
{
    QZEBffOTFMainNode* main = mainNode(int(fontIndex));
    if (!main)
        return -1;
    main->codeTable(nullptr);
    int index = main->fullSubtable();
    if (index == -1)
        index = main->bmpSubtable();
    if (index == -1)
        return -1;
    return isCidKeyedOf(main, int(fontIndex)) ? index + 1 : index;
}

int QZEBffOTF::validCharIndex(unsigned charIndex, unsigned fontIndex)
{
    return charIndex < unsigned(glyphCount(fontIndex)) ? int(charIndex) : -1;
}

int QZEBffOTF::glyphIdOf(unsigned charIndex, unsigned fontIndex)
{
    return validCharIndex(charIndex, fontIndex);
}

const char* QZEBffOTF::glyphName(unsigned charIndex, unsigned fontIndex)
{
    QZEBffOTFMainNode* main = mainNode(int(fontIndex));
    return main ? main->glyphName(charIndex) : nullptr;
}

int QZEBffOTF::fontProperties(unsigned fontIndex)
{
    QZEBffOTFMainNode* main = mainNode(int(fontIndex));
    if (!main)
        return 0x10001;
    int properties = 0x10000;
    properties |= hasCffOutlinesOf(main, int(fontIndex)) ? 2 : 1;
    if (tableNode(main, "vmtx"))
        properties |= 0x10;
    if (isBitmapOnly(main))
        properties |= PropertyBitmapsOnly;
    return properties;
}

bool QZEBffOTF::fontMetrics(unsigned fontIndex, double* unitsPerEm, double* xMin, double* yMin, double* xMax,
                            double* yMax, double* ascender, double* descender, double* typoAscender,
                            double* typoDescender, double* winAscent, double* winDescent, int* properties)
{
    double em = 1000;
    defaultFontMetrics(&em, xMin, yMin, xMax, yMax, ascender, descender, typoAscender, typoDescender, winAscent,
                       winDescent);
    *properties = fontProperties(fontIndex);
    QZEBffOTFMainNode* main = mainNode(int(fontIndex));
    if (!main)
        return true;
    auto value = [main](const char* path) {
        return tableNode(main, path) ? double(integerAt(main, path)) : 0.0;
    };
    *unitsPerEm = value(SfntPath::kHeadUnitsPerEm);
    *xMin = value(SfntPath::kHeadXMin);
    *yMin = value(SfntPath::kHeadYMin);
    *xMax = value(SfntPath::kHeadXMax);
    *yMax = value(SfntPath::kHeadYMax);
    *ascender = value(SfntPath::kHheaAscender);
    *descender = value(SfntPath::kHheaDescender);
    *typoAscender = value(SfntPath::kOs2TypoAscender);
    *typoDescender = value(SfntPath::kOs2TypoDescender);
    *winAscent = value(SfntPath::kOs2WinAscent);
    *winDescent = value(SfntPath::kOs2WinDescent);
    return true;
}

bool QZEBffOTF::glyphMetrics(unsigned fontIndex, int glyphId, double* lsb, double* rsb, double* tsb, double* bsb,
                             double* xMin, double* yMin, double* xMax, double* yMax)
{
    double v[8] = {0, 0, 0, 0, 0, 0, 0, 0};  // lsb rsb tsb bsb xMin yMin xMax yMax
    QZEBffOTFMainNode* main = mainNode(int(fontIndex));
    // Each list is found once and its row selected once: a grid of glyphs
    // asks this for every cell it fills.
    auto row = [main](const char* listPath, unsigned index) -> QZEBffList* {
        auto* list = qobject_cast<QZEBffList*>(tableNode(main, listPath));
        return list && list->selectElement(index) ? list : nullptr;
    };
    auto field = [](QZEBffList* list, const char* name, bool* found) -> double {
        QZEBffValue* value = list ? list->valueChild(name) : nullptr;
        *found = value != nullptr;
        return value ? double(value->integer()) : 0;
    };
    int32_t box[4];
    uint32_t words[2];
    bool hasWords[2];
    QZEBffOTFGlyphStore* store = main && glyphId >= 0 ? main->glyphStore() : nullptr;
    if (store && store->glyphBox(glyphId, box, words, hasWords)) {
        // A glyph's rows ('glyf' or 'CFF ', 'hmtx', 'vmtx') show what its
        // store holds: asking the store spares selecting (and storing) a row
        // of three lists per glyph, which was a third of a TrueType grid
        // page's time.
        for (int i = 0; i < 4; ++i)
            v[4 + i] = box[i];
        if (hasWords[0]) {
            v[0] = int16_t(words[0] >> 16);
            v[1] = uint16_t(words[0]) - v[0] - v[6] + v[4];
        }
        if (hasWords[1]) {
            v[2] = int16_t(words[1] >> 16);
            v[3] = uint16_t(words[1]) - v[2] - v[7] + v[5];
        }
    } else if (main && glyphId >= 0) {
        bool found = false;
        const unsigned g = unsigned(glyphId);
        if (QZEBffList* glyf = row("glyf/List", g); glyf && (v[4] = field(glyf, "xMin", &found), found)) {
            v[5] = field(glyf, "yMin", &found);
            v[6] = field(glyf, "xMax", &found);
            v[7] = field(glyf, "yMax", &found);
        } else if (QZEBffList* cff = row("CFF /GlyphInfo", g)) {
            v[4] = field(cff, "left", &found);
            v[5] = field(cff, "bottom", &found);
            v[6] = field(cff, "right", &found);
            v[7] = field(cff, "top", &found);
        }
        QZEBffList* hmtx = row("hmtx/List", g);
        v[0] = field(hmtx, "leftSideBearing", &found);
        if (found)
            v[1] = field(hmtx, "advanceWidth", &found) - v[0] - v[6] + v[4];
        QZEBffList* vmtx = row("vmtx/List", g);
        v[2] = field(vmtx, "topSideBearing", &found);
        if (found)
            v[3] = field(vmtx, "advanceHeight", &found) - v[2] - v[7] + v[5];
    }
    double* outs[8] = {lsb, rsb, tsb, bsb, xMin, yMin, xMax, yMax};
    for (int i = 0; i < 8; ++i)
        if (outs[i])
            *outs[i] = v[i];
    return true;
}

QZEBffOutline* QZEBffOTF::glyphOutline(unsigned fontIndex, int glyphId, int ppemX, int ppemY, double scaleX,
                                       double scaleY, int renderMode)
{
    QZEBffOTFMainNode* main = mainNode(int(fontIndex));
    // A bitmap-only font has no outlines to ask FreeType for.
    if (!main || glyphId < 0 || isBitmapOnly(main))
        return nullptr;
    double lsb = 0, rsb = 0, xMin = 0, xMax = 0;
    glyphMetrics(fontIndex, glyphId, &lsb, &rsb, nullptr, nullptr, &xMin, nullptr, &xMax, nullptr);
    int count = 0;
    float *x = nullptr, *y = nullptr;
    int16_t* kinds = nullptr;
    if (!main->glyphOutlineData(unsigned(glyphId), ppemX, ppemY, scaleX, scaleY, renderMode, &count, &x, &y,
                                &kinds))
        return nullptr;
    // Without the glyph rows of 'glyf' or 'CFF ' and 'hmtx' the stored box is
    // unknown: FreeType's metrics stand in and the outline stays where the
    // face put it.
    const bool boxKnown = tableNode(main, "hmtx/List") && (tableNode(main, "glyf/List") || tableNode(main, "CFF /GlyphInfo"));
    double advance = xMax - xMin + lsb + rsb;
    const double lsbStored = lsb;
    if (!boxKnown) {
        advance = main->faceAdvance;
        lsb = main->faceBearingX;
    }
    const int unitsPerEm = int(main->facePpemY * scaleY);
    const uint32_t flags = main->outlineFlags();
    // FreeType returns a TrueType glyph relative to its phantom origin, the
    // stored xMin minus the bearing. Some shipped fonts store an xMin that
    // is not their points' own, so the outline goes back by that origin to
    // where its points are, never to the stored box; its bearing becomes
    // the distance from that origin, which is where the glyph is drawn and
    // where a save puts it.
    const bool trueTypeFace =
        boxKnown && count > 0 && !(flags & OTFOutlineCff) && (flags & OTFOutlineTrueType)
        && main->storedGlyphIndex(unsigned(glyphId)) >= 0;
    if (trueTypeFace)
        lsb = *std::min_element(x, x + count);
    QZEBffOutline* outline = nullptr;
    if (flags & OTFOutlineCff)
        outline = new QZEBffBezierOutline(count, x, y, kinds, advance, lsb, unitsPerEm);
    else if (flags & OTFOutlineTrueType)
        outline = new QZEBffQSplineOutline(count, x, y, kinds, advance, lsb, unitsPerEm);
    else
        return nullptr;
    // A charstring's points are where the font draws them, from the face or
    // the repository: the stored xMin is its curves' left edge, which lies
    // right of a control point further left, so no shift to it.
    if (trueTypeFace)
        outline->translate(float(xMin - lsbStored), 0);
    else if (boxKnown && count > 0 && !(flags & OTFOutlineCff))
        outline->translate(float(xMin - pxb_xmin(outline->buffer())), 0);
    return outline;
}

QImage* QZEBffOTF::glyphImage(unsigned fontIndex, unsigned charIndex, int ppemX, int ppemY, double scaleX,
                              double scaleY, int flags, double* dx, double* dy)
{
    if (dx)
        *dx = 0;
    if (dy)
        *dy = 0;
    QZEBffOTFMainNode* main = mainNode(int(fontIndex));
    if (!main)
        return nullptr;
    const int kind = (flags & RenderBitmapBlocFirst) ? QZEBffOTFMainNode::BitmapBloc
                     : (flags & RenderBitmapFirst)   ? QZEBffOTFMainNode::BitmapAny
                                                     : 0;
    if (kind) {
        const int glyph = glyphIdOf(charIndex, fontIndex);
        if (glyph >= 0)
            if (QImage* image = bitmapGlyphImage(main, unsigned(glyph), ppemX, ppemY, scaleX, scaleY, dx, dy, kind))
                return image;
    }
    if (validCharIndex(charIndex, fontIndex) < 0)
        return nullptr;
    // FreeType has nothing to render in a font of bitmaps alone.
    if (isBitmapOnly(main))
        return (flags & RenderNearestStrike) ? nearestStrikeImage(main, charIndex, ppemX, ppemY, scaleX, scaleY, dx, dy,
                                                                  kind ? kind : int(QZEBffOTFMainNode::BitmapAny))
                                             : nullptr;
    // FreeType renders the file as saved: a glyph whose outline only the
    // repository has (edited, pasted, new) has no image, and one moved by
    // removed or added rows is rendered from its stored index.
    const int stored = main->storedGlyphIndex(charIndex);
    if (stored < 0)
        return nullptr;
    return renderGlyphImage(main, unsigned(stored), ppemX, ppemY, scaleX, scaleY, flags, dx, dy);
}

KglStemInfo* QZEBffOTF::glyphStemInfo(unsigned fontIndex, int charIndex)
{
    QZEBffOTFMainNode* main = mainNode(int(fontIndex));
    if (!main || charIndex < 0)
        return nullptr;
    QZEBffOTFGlyphStore* store = main->cffGlyphStore();
    // Stems are hints of stored CFF charstrings; an edited glyph has none.
    if (!store || store->findEditedGlyph(charIndex, 0) != -1)
        return nullptr;
    return store->stemInfo(charIndex);
}

bool QZEBffOTF::encodingCodes(unsigned fontIndex, int encoding, int* count, SfntCmapMapItem** table,
                              int* codeBytes, int* varselBytes, int* kind, bool* hex)
{
    QZEBffFont::encodingCodes(fontIndex, encoding, count, table, codeBytes, varselBytes, kind, hex);
    QZEBffOTFMainNode* main = mainNode(int(fontIndex));
    if (encoding == -1 || !main)
        return false;
    const bool cid = isCidKeyedOf(main, int(fontIndex));
    int codeClass = 4, selectorClass = 0, glyphClass = 2;
    bool ok = false;
    int cidSelectorClass = 0;
    if (cid && encoding == 0 && main->cffEncodingCodes(count, table, &codeClass, &cidSelectorClass)) {
        // The glyph node's CID charset; its selector plays no part here.
        *hex = false;
        ok = true;
    } else if (cid && encoding == 0) {
        // No glyph node for 'CFF ': the CID charset of the stored table, one
        // record per glyph, its CID and glyph id.
        const int n = glyphCount(fontIndex);
        auto* records = new (std::nothrow) SfntCmapMapItem[size_t(n > 0 ? n : 1)];
        if (!records)
            return false;
        std::vector<uint32_t> cids(size_t(n > 0 ? n : 0));
        main->cidsOfGlyphs(unsigned(cids.size()), cids.data());
        for (int g = 0; g < n; ++g)
            records[g] = SfntCmapMapItem{cids[size_t(g)], 0, uint16_t(g)};
        *table = records;
        *count = n;
        *hex = false;
        codeClass = 2;
        ok = true;
    } else {
        ok = main->cmapEncodingCodes(cid ? encoding - 1 : encoding, count, table, &codeClass, &selectorClass,
                                     &glyphClass);
    }
    *codeBytes = codeClass;
    *varselBytes = selectorClass;
    *kind = glyphClass;
    return ok;
}

QString QZEBffOTF::encodingName(unsigned fontIndex, int encoding)
{
    if (encoding == -1)
        return tr("Glyph Index (GID)");
    QZEBffOTFMainNode* main = mainNode(int(fontIndex));
    const int c = main && isCidKeyedOf(main, int(fontIndex)) ? 1 : 0;
    if (encoding >= c) {
        const QByteArray rel = "cmap/List#" + QByteArray::number(encoding - c);
        return nodeInformation(tableNode(main, rel.constData()));
    }
    return tr("Character Identifier (CID)");
}

QString QZEBffOTF::fontName(unsigned fontIndex)
{
    const QByteArray path = "/TTC/OTF" + QByteArray::number(fontIndex + 1);
    if (QZEBffNode* node = findNodeQuiet(this, path.constData()))
        return nodeCaption(node);
    return QStringLiteral("OTF%1").arg(fontIndex + 1);
}

std::string QZEBffOTF::glyphNodePath(unsigned fontIndex, unsigned charIndex)
{
    QZEBffOTFMainNode* main = mainNode(int(fontIndex));
    if (!main || charIndex == unsigned(-1))
        return std::string();
    // The glyph rows: "glyf/List" of a TrueType font, "CFF /GlyphInfo" of a
    // CFF font.
    const QByteArray rel = (hasGlyfOutlinesOf(main, int(fontIndex)) ? QByteArray("glyf/List#") : QByteArray("CFF /GlyphInfo#"))
                           + QByteArray::number(charIndex);
    return tablePathOf(rel.constData(), main, int(fontIndex)).toStdString();
}

void QZEBffOTF::parseGlyphNodePath(const char* path, int* fontIndex, int* charIndex)
{
    *fontIndex = -1;
    *charIndex = -1;
    if (!path)
        return;
    const QString text = QString::fromLatin1(path);
    static const QRegularExpression ttc(QStringLiteral("^/TTC/OTF([0-9]+)"));
    // The CFF glyph rows are "CFF /GlyphInfo#N"; the older "CFF /List#N" is
    // still read.
    static const QRegularExpression glyph(
        QStringLiteral("glyf/List(?:#([0-9]+))?|CFF (?:/(?:GlyphInfo|List)#([0-9]+))?"));
    QRegularExpressionMatch m = ttc.match(text);
    if (m.hasMatch()) {
        bool ok = false;
        const int n = m.captured(1).toInt(&ok);
        *fontIndex = ok ? n - 1 : -1;
    } else if (text.startsWith(QLatin1String("/OTF"))) {
        *fontIndex = 0;
    }
    m = glyph.match(text);
    if (m.hasMatch()) {
        const QString number = m.captured(1).isEmpty() ? m.captured(2) : m.captured(1);
        bool ok = false;
        const int n = number.toInt(&ok);
        if (!number.isEmpty() && ok)
            *charIndex = n;
    }
}

QZEBffXNode QZEBffOTF::glyphListXNode(unsigned fontIndex)
{
    QZEBffXNode handle;
    QZEBffOTFMainNode* main = mainNode(int(fontIndex));
    if (main) {
        const uint32_t flags = main->outlineFlags() ? main->outlineFlags() : main->outlineFormat();
        if (flags != OTFOutlineNone && (flags & OTFOutlineTrueType))
            handle = QZEBffXNode(main).moveToChild(-1, "glyf/List");
        else if (flags != OTFOutlineNone && (flags & OTFOutlineCff))
            handle = QZEBffXNode(main).moveToChild(-1, "CFF /GlyphInfo");
    }
    if (!handle.validate())
        postMessage(tr("[ERROR] Unknown font format or missing glyph list."), true);
    return handle;
}

QZEBffOTFGlyphStore* QZEBffOTF::glyphStoreOf(int fontIndex)
{
    QZEBffOTFMainNode* main = mainNode(fontIndex);
    return main ? main->glyphStore() : nullptr;
}

namespace {

// The path of a field in one row of a list.
QByteArray rowFieldPath(const QByteArray& listPath, unsigned row, const char* field)
{
    return listPath + "#" + QByteArray::number(row) + "/" + field;
}

// Sets the values of one row of a list below the main node; false when the
// list or the row is missing.
bool setRowValues(QZEBffOTFMainNode* main, const char* listPath, unsigned row,
                  std::initializer_list<std::pair<const char*, int>> values)
{
    QZEBffXNode handle(main);
    handle.moveToChild(-1, listPath);
    auto* list = qobject_cast<QZEBffList*>(handle.validate());
    if (!list || !list->selectElement(row))
        return false;
    const QByteArray path = list->nodePath();
    for (const auto& [name, value] : values)
        QZEBff::setIntegerAt(main, rowFieldPath(path, row, name).constData(), value);
    return true;
}

// One value of one row of a list below the main node.
bool rowValue(QZEBffOTFMainNode* main, const char* listPath, unsigned row, const char* name, int* value)
{
    QZEBffXNode handle(main);
    handle.moveToChild(-1, listPath);
    auto* list = qobject_cast<QZEBffList*>(handle.validate());
    if (!list || row >= list->count())
        return false;
    bool ok = false;
    *value = QZEBff::integerAt(main, rowFieldPath(list->nodePath(), row, name).constData(), &ok);
    return ok;
}

// The top of a glyph as a vertical layout measures the origin from it
// ('vmtx' top side bearing above it): the highest point, control points
// included, in whole font units (a TrueType glyph's yMax; a renderer's
// extents of a charstring, rounded up).
bool glyphTop(QZEBffOTFGlyphStore* store, int glyph, bool quadratic, long* top)
{
    constexpr int kCapacity = 0x7FFF;
    std::vector<float> x(kCapacity), y(kCapacity);
    std::vector<int16_t> kinds(kCapacity);
    int16_t count = 0;
    if (!store->glyphPoints(glyph, kCapacity, &count, x.data(), y.data(), kinds.data()) || count <= 0)
        return false;
    const double high = *std::max_element(y.begin(), y.begin() + count);
    *top = quadratic ? std::lround(high) : long(std::ceil(high));
    return true;
}

} // namespace

bool QZEBffOTF::setOutline(unsigned fontIndex, unsigned charIndex, QZEBffOutline* outline)
{
    QZEBffOTFGlyphStore* store = glyphStoreOf(int(fontIndex));
    const bool quadratic = outline && outline->buffer() && pxb_outline_kind(outline->buffer()) == PXB_OUTLINE_QUADRATIC;
    // Where the font lays glyphs out vertically, the glyph's vertical origin
    // (its top plus the 'vmtx' top side bearing) stays where it was, as its
    // horizontal origin does: the glyph stays where it was drawn.
    long topBefore = 0;
    const bool hadTop = store && outline && charIndex <= unsigned(INT32_MAX) &&
                        glyphTop(store, int(charIndex), quadratic, &topBefore);
    const bool ok = store && outline && charIndex <= unsigned(INT32_MAX) && store->setGlyphOutline(int(charIndex), outline);
    if (!ok)
        postMessage(tr("[ERROR] QZEBffOTF::setOutline(fontindex=%1,charindex=%2,outline) failed.")
                        .arg(fontIndex)
                        .arg(charIndex),
                    true);
    QZEBffOTFMainNode* main = mainNode(int(fontIndex));
    if (main && outline && outline->buffer()) {
        // A TrueType glyph keeps its own bearing (readers place its points
        // by it); CFF renderers draw a charstring's points as they are, so
        // its bearing is its outline's left edge: its curves', as the
        // font's box has it, not a control point's further left.
        const PXB_BUFFER* b = outline->buffer();
        const bool charstring = pxb_outline_kind(b) != PXB_OUTLINE_QUADRATIC && pxb_point_count(b) > 0;
        const long lsb = std::lround(charstring ? pxb_curve_xmin(b) : pxb_left_side_bearing(b));
        const long advance = std::lround(pxb_advance_width(outline->buffer()));
        setRowValues(main, "hmtx/List", charIndex, {{"leftSideBearing", int(lsb)}, {"advanceWidth", int(advance)}});
        int tsb = 0;
        if (ok && hadTop && pxb_point_count(b) > 0 && rowValue(main, "vmtx/List", charIndex, "topSideBearing", &tsb)) {
            const double high = pxb_ymax(b);
            const long topAfter = quadratic ? std::lround(high) : long(std::ceil(high));
            const long kept = tsb + topBefore - topAfter;
            if (kept != tsb && kept >= INT16_MIN && kept <= INT16_MAX)
                setRowValues(main, "vmtx/List", charIndex, {{"topSideBearing", int(kept)}});
        }
    }
    return ok;
}

bool QZEBffOTF::revertGlyph(unsigned fontIndex, unsigned charIndex)
{
    QZEBffOTFGlyphStore* store = glyphStoreOf(int(fontIndex));
    if (!store)
        return false;
    if (charIndex > unsigned(INT32_MAX) || !store->revertGlyph(int(charIndex))) {
        postMessage(tr("[ERROR] QZEBffOTF::revertGlyph(fontindex=%1,charindex=%2) failed.")
                        .arg(fontIndex)
                        .arg(charIndex),
                    true);
        return false;
    }
    // The rows go back to the metrics held in the font record: the file as
    // read, or as the 'hmtx' and 'vmtx' nodes last stored them.
    QZEBffOTFMainNode* main = mainNode(int(fontIndex));
    bool ok = false;
    const unsigned n = main ? glyphCountOf(main, &ok, int(fontIndex)) : 0;
    if (!ok || charIndex >= (n & 0xFFFF))
        return false;
    struct MetricTable {
        const char* tag;
        const char* list;
        const char* longMetrics;
        const char* advance;
        const char* bearing;
    };
    static const MetricTable kTables[] = {
        {"hmtx", "hmtx/List", SfntPath::kHheaNumberLongMetrics, "advanceWidth", "leftSideBearing"},
        {"vmtx", "vmtx/List", SfntPath::kVheaNumberOfLongVerMetrics, "advanceHeight", "topSideBearing"},
    };
    bool restored = false;
    for (const MetricTable& t : kTables) {
        // Every font has 'hmtx'; 'vmtx' only one that lays glyphs out vertically.
        const bool required = std::strcmp(t.tag, "hmtx") == 0;
        auto* table = qobject_cast<QZEBffOTFTabNode*>(findNodeQuiet(main, t.tag));
        const uint8_t* bytes = nullptr;
        uint32_t length = 0;
        if (!table || table->externTable(SfntStringToTag(t.tag), &bytes, &length) != SFNT_OK || !bytes || length == 0) {
            if (required)
                return false;
            continue;
        }
        // A damaged 'vmtx' leaves its row as it is; the revert stands on 'hmtx'.
        bool found = false;
        const int m = QZEBff::integerAt(main, t.longMetrics, &found);
        SfntHmtxMetric* rows = nullptr;
        if (!found || SfntExtIntHmtx(bytes, length, uint16_t(n), uint16_t(m), &rows) != SFNT_OK || !rows) {
            SfntFreeHmtx(&rows);
            if (required)
                return false;
            continue;
        }
        const SfntHmtxMetric row = rows[charIndex];
        SfntFreeHmtx(&rows);
        const bool set =
            setRowValues(main, t.list, charIndex, {{t.bearing, int(row.lsb)}, {t.advance, int(row.advanceWidth)}});
        if (required)
            restored = set;
        if (required && !set)
            return false;
    }
    return restored;
}

bool QZEBffOTF::newGlyph(unsigned fontIndex)
{
    QZEBffXNode handle = glyphListXNode(fontIndex);
    auto* list = qobject_cast<QZEBffList*>(handle.validate());
    const unsigned d = list ? list->count() : 0;
    if (!list)
        return false;
    const QByteArray path = list->nodePath();
    if (d > 0) {
        QZEBClipboard clipboard;
        std::printf("copy selection to local clipboard\n");
        list->copy(&clipboard, QZEBffSelection(path.constData(), 0, 0));
        std::printf("paste local clipboard to glyph list\n");
        list->paste(&clipboard, QZEBffSelection(path.constData(), d, d), 1, true);
    } else {
        list->grow(QZEBffSelection(path.constData()), 1, true);
    }
    list = qobject_cast<QZEBffList*>(handle.validate());
    if (!list || list->count() != d + 1)
        return false;
    std::printf("set up glyph name\n");
    std::fflush(stdout);
    QZEBffOTFMainNode* main = mainNode(int(fontIndex));
    if (!main || !hasCffOutlinesOf(main, int(fontIndex)))
        return true;
    const QByteArray listPath = list->nodePath();
    auto textOf = [&](unsigned row, const char* field) -> QString {
        bool found = false;
        const QString text = list->selectElement(row)
            ? QZEBff::textAt(main, rowFieldPath(listPath, row, field).constData(), &found)
            : QString();
        return found ? text : QStringLiteral("null");
    };
    auto setText = [&](unsigned row, const char* field, const QString& text) {
        if (list->selectElement(row))
            QZEBff::setTextAt(main, rowFieldPath(listPath, row, field).constData(), text);
    };
    if (isCidKeyedOf(main, int(fontIndex))) {
        static const QRegularExpression cidName(QStringLiteral("^CID([0-9]+)$"));
        const QRegularExpressionMatch m = d > 0 ? cidName.match(textOf(d - 1, "id")) : QRegularExpressionMatch();
        bool ok = false;
        const int cid = m.hasMatch() ? m.captured(1).toInt(&ok) : 0;
        if (ok)
            setText(d, "id", QStringLiteral("CID%1").arg(cid + 1));
        if (d > 0)
            setText(d, "iFD", textOf(0, "iFD"));
    } else {
        setText(d, "id", QStringLiteral("GID%1").arg(d));
    }
    return true;
}

bool QZEBffOTF::isBitmapOnly(QZEBffOTFMainNode* main)
{
    // Bitmap fonts may carry empty outline tables; FreeType knows better.
    FT_Face face = main ? main->face() : nullptr;
    return face && !FT_IS_SCALABLE(face);
}

void QZEBffOTF::advanceVersionStamp()
{
    // Undo snapshots compare stamps to tell the stored glyph from an edited
    // one: two reads or saves within one second must still differ.
    m_versionStamp = std::max(int(std::time(nullptr)), m_versionStamp + 1);
}

int QZEBffOTF::glyphVersionOriginal(unsigned, unsigned)
{
    return m_versionStamp;
}

int QZEBffOTF::glyphVersionCurrent(unsigned fontIndex, unsigned charIndex)
{
    return glyphChanged(fontIndex, charIndex, 0) != -1 ? -1 : glyphVersionOriginal(fontIndex, charIndex);
}

int QZEBffOTF::glyphChanged(unsigned fontIndex, unsigned charIndex, int incr)
{
    QZEBffOTFGlyphStore* store = glyphStoreOf(int(fontIndex));
    return store ? store->findEditedGlyph(int(charIndex), incr) : -1;
}
