/*
 * Carries one font table between the font's stored bytes and a decoded record, leaving the table's
 * format to the derived class through parseTable and buildTable. On load, bytes go from
 * externTable through decodeExtern into the record; on store, internToExtern encodes the record
 * and replaceExternTable puts the result into the font. The changed flag decides whether store
 * encodes at all and whether a copy uses fresh or stored bytes. The font is looked up through the
 * main node at each access, so no pointer to it is kept here.
 */
#include "fontfile/QZEBffOTFTabNode.h"
#include "fontfile/nodeDump.h"

#include "app/postMessage.h"
#include "datatree/QZEBClipboard.h"
#include "fontfile/QZEBffOTF.h"
#include "fontfile/QZEBffOTFMainNode.h"
#include "sfnt/sfnt_font.h"

#include <cstdio>
#include <cstdlib>

QZEBffOTFTabNode::QZEBffOTFTabNode(QZEBffNode* parent, const char* name, int access)
    : QZEBffNode(parent, name, access)
{
    setEditFlags(editFlags() | EditCopy);
}

QZEBffOTFTabNode::~QZEBffOTFTabNode() = default;

void QZEBffOTFTabNode::setTagFromName(const char* name)
{
    m_tag = QZEBffOTF::tableTagOfName(name);
}

namespace {
QString tagText(uint32_t tag)
{
    char text[5];
    // The buffer holds four tag characters and a zero; the QString copies them before the buffer
    // goes out of scope.
    return QString::fromLatin1(SfntTagToString(tag, text));
}
} // namespace

void QZEBffOTFTabNode::load()
{
    // A record that is already decoded is kept, so edits in it survive a repeated load. A failed
    // decode is not returned from here; it shows only in the message and the node's status.
    if (!intern())
        externToIntern();
    prepareUpdate();
    finishUpdate();
}

SfntResult QZEBffOTFTabNode::externToIntern()
{
    const SfntResult rc = decodeExtern();
    // Done on failure too, because decodeExtern has by then freed the record that the children
    // showed.
    invalidateChildren();
    return rc;
}

SfntResult QZEBffOTFTabNode::decodeExtern()
{
    // The old record goes before the bytes are even looked up, so a missing table also leaves the
    // node without one. externTable reports its own failures; only parse errors are reported
    // below.
    freeIntern();
    const uint8_t* bytes = nullptr;
    uint32_t length = 0;
    SfntResult rc = externTable(m_tag, &bytes, &length);
    if (rc == SFNT_OK) {
        rc = parseTable(bytes, length);
        if (rc != SFNT_OK) {
            postMessage(tr("[ERROR] Extern to intern conversion of '%1' table failed with error code %2.")
                            .arg(QString::fromLatin1(name()), QString::number(int(rc))),
                        true);
            setStatus(StatusFailed);
        } else {
            postMessage(tr("[NOTE] Extern to intern conversion of '%1' table successfully done.")
                            .arg(QString::fromLatin1(name())),
                        true);
        }
    }
    return rc;
}

SfntResult QZEBffOTFTabNode::internToExtern()
{
    uint8_t* bytes = nullptr;
    uint32_t length = 0;
    SfntResult rc = buildTable(&bytes, &length);
    if (rc != SFNT_OK) {
        postMessage(tr("[ERROR] Intern to extern conversion of '%1' table failed with error code %2.")
                        .arg(QString::fromLatin1(name()), QString::number(int(rc))),
                    true);
        setStatus(StatusFailed);
        std::free(bytes);
        return rc;
    }
    postMessage(tr("[NOTE] Intern to extern conversion of '%1' table successfully done.")
                    .arg(QString::fromLatin1(name())),
                true);
    // An encoder that succeeds but yields no bytes counts as a failure, so the font keeps its old
    // table.
    if (!bytes || length == 0) {
        postMessage(tr("[ERROR] Cannot save empty '%1' table.").arg(QString::fromLatin1(name())), true);
        setStatus(StatusFailed);
        std::free(bytes);
        return SFNT_ERR_BAD_DATA;
    }
    // On success the block belongs to the font record and must not be touched here again; on
    // failure it is still ours to free.
    rc = replaceExternTable(m_tag, bytes, length);
    if (rc != SFNT_OK)
        std::free(bytes);
    return rc;
}

SfntResult QZEBffOTFTabNode::externTable(uint32_t tag, const uint8_t** bytes, uint32_t* length)
{
    *bytes = nullptr;
    *length = 0;
    // The code stays SFNT_ERR_NO_TABLE when there is no main node, no entry for the tag or an
    // entry without data. A main node without a font gives SFNT_ERR_BAD_DATA instead.
    SfntResult rc = SFNT_ERR_NO_TABLE;
    QZEBffOTFMainNode* main = QZEBffOTF::mainNodeOf(this, 0);
    if (main && !main->font())
        rc = SFNT_ERR_BAD_DATA;
    else if (main) {
        SfntTableEntry* entry = nullptr;
        if (SfntFindTable(main->font(), tag, &entry) && entry->data) {
            *bytes = entry->data;
            *length = entry->length;
            rc = SFNT_OK;
        }
    }
    if (rc != SFNT_OK) {
        postMessage(tr("[ERROR] External '%1' table data access failed with error code %2.")
                        .arg(QString::fromLatin1(name()), QString::number(int(rc))),
                    true);
        setStatus(StatusFailed);
    }
    return rc;
}

SfntResult QZEBffOTFTabNode::replaceExternTable(uint32_t tag, uint8_t* bytes, uint32_t length)
{
    QZEBffOTFMainNode* main = QZEBffOTF::mainNodeOf(this, 0);
    SfntResult rc = SFNT_ERR_BAD_DATA;
    // Null or zero-length input never reaches the font and ends as SFNT_ERR_BAD_DATA.
    if (main && main->font() && bytes && length)
        rc = QZEBffOTF::replaceTable(main, tag, bytes, length);
    if (rc != SFNT_OK) {
        postMessage(tr("[ERROR] Adding or replacing external '%1' table failed with error code %2.")
                        .arg(tagText(tag), QString::number(int(rc))),
                    true);
        setStatus(StatusFailed);
    }
    return rc;
}

SfntResult QZEBffOTFTabNode::currentExtern(uint8_t** bytes, uint32_t* length)
{
    *bytes = nullptr;
    *length = 0;
    // The two paths differ in ownership: a changed node returns a new heap block, an unchanged one
    // the font's own block. The const_cast only lets both share one out parameter; callers must
    // neither write to the block nor free it themselves.
    if (isChanged())
        return buildTable(bytes, length);
    const uint8_t* stored = nullptr;
    const SfntResult rc = externTable(m_tag, &stored, length);
    *bytes = const_cast<uint8_t*>(stored);
    return rc;
}

void QZEBffOTFTabNode::releaseExtern(uint8_t** bytes)
{
    if (!bytes || !*bytes)
        return;
    QZEBffOTFMainNode* main = QZEBffOTF::mainNodeOf(this, 0);
    SfntTableEntry* entry = nullptr;
    // Ownership is told by address: a pointer equal to the font's current block is borrowed, any
    // other is freed. Release must therefore come before the table is replaced or removed, while
    // that comparison still holds.
    const bool stored = main && main->font() && SfntFindTable(main->font(), m_tag, &entry) && entry->data == *bytes;
    if (!stored)
        std::free(*bytes);
    *bytes = nullptr;
}

void QZEBffOTFTabNode::store()
{
    QZEBffNode::store();
    // An unchanged table is not encoded again, so its stored bytes stay exactly as they were.
    if (!isChanged())
        return;
    // A failed conversion keeps the record and the changed flag, and tells
    // the file node, which then leaves the file as it is.
    if (const SfntResult rc = internToExtern(); rc != SFNT_OK) {
        if (auto* otf = qobject_cast<QZEBffOTF*>(fileNode()))
            otf->noteFailedTableStore(rc);
        return;
    }
    // Reached only after the font has taken the new bytes, so no edit is lost. Below level 2 the
    // record is dropped and the children are invalidated with it; the next load decodes the new
    // bytes.
    if (loadLevel() < 2) {
        freeIntern();
        invalidateChildren();
        notifyFormatChanged(nodePath().constData());
    }
    setLoadLevel(2);
    setChanged(false);
}

void QZEBffOTFTabNode::unload()
{
    QZEBffNode::unload();
    // Edits not yet stored are lost with the record.
    freeIntern();
}

bool QZEBffOTFTabNode::doCopy(QZEBClipboard* clipboard)
{
    if (!isLoaded())
        load();
    uint8_t* bytes = nullptr;
    uint32_t length = 0;
    const SfntResult rc = currentExtern(&bytes, &length);
    if (rc != SFNT_OK)
        postMessage(tr("[ERROR] Intern to extern conversion of '%1' table failed with error code %2.")
                        .arg(QString::fromLatin1(name()), QString::number(int(rc))),
                    true);
    bool copied = false;
    if (bytes) {
        clipboard->setData(bytes, int(length), nodePath().constData());
        copied = true;
    } else {
        postMessage(tr("[ERROR] Cannot copy empty '%1' table to clipboard.").arg(QString::fromLatin1(name())), true);
    }
    // Fits both kinds of block: a fresh encoding is freed, the font's own bytes are left alone.
    releaseExtern(&bytes);
    return copied;
}

void QZEBffOTFTabNode::dumpText(const char* fileName)
{
    dumpNodeListing(this, QZEBffOTF::sfntOf(this, 0), fileName,
                    [this](SfntFont* font, const char* path) { return dumpTable(font, path); });
}

SfntResult QZEBffOTFTabNode::dumpTable(SfntFont* font, const char* fileName)
{
    // Used without a null test: dumpNodeListing calls this only once listings are installed, and a
    // direct caller must see to that itself.
    const SfntListings* listings = nodeListings();
    // A table without a listing gets a note in the output and counts as success, so no error
    // message follows.
    if (!listings->hasTableListing(m_tag)) {
        listings->line(fileName, QString("[NOTE] ttdump( %1 ) not yet implemented")
                                     .arg(QString::fromLatin1(nodePath()))
                                     .toLocal8Bit()
                                     .constData());
        return SFNT_OK;
    }
    // The layout listings print the font's own glyph names; the registry
    // fills the dumper's table from this source and frees it afterwards.
    QZEBffOTFMainNode* main = QZEBffOTF::mainNodeOf(this, 0);
    return SfntResult(
        listings->table(font, m_tag, fileName, main ? QZEBffOTFMainNode::dumpNameSource : nullptr, main));
}

bool QZEBffOTFTabNode::importFrom(const QString& path, const char* format)
{
    // Import is passed up to the parent, since a table has none of its own here; a node without a
    // parent returns false.
    return parentNode() ? parentNode()->importFrom(path, format) : false;
}

bool QZEBffOTFTabNode::exportTo(const QString& path, const char* format)
{
    return parentNode() ? parentNode()->exportTo(path, format) : false;
}
