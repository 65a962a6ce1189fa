/*
 * Decodes the table into an owned record that feeds the read-only lists, while the base class
 * parses the same bytes for its own use. The five children point into the record, so load binds
 * them again whenever the tree is rebuilt. For export, readForm fills a separate structure from
 * the current bytes, not from the record.
 */
#include "layouttables/QZEBffGDEFNode.h"

#include "layouttables/QZEBffGDEFAttachList.h"
#include "layouttables/QZEBffGDEFGlyphClassList.h"
#include "layouttables/QZEBffGDEFHeader.h"
#include "layouttables/QZEBffGDEFLigCaretList.h"
#include "fontfile/namedChild.h"
#include "layouttables/layoutRebind.h"
#include "sfnt/sfnt_gdef.h"

#include <utility>

QZEBffGDEFNode::QZEBffGDEFNode(QZEBffNode* parent, const char* name, int access)
    : QZEBffOTFExtTable(parent, name, access)
{
}

SfntResult QZEBffGDEFNode::parseTable(const uint8_t* bytes, uint32_t length)
{
    // Freed before decoding, so after a failure no record of the earlier bytes remains.
    QZEBffGDEFNode::freeIntern();
    SfntGdefHolder decoded;
    const SfntResult rc = SfntExtIntGdef(bytes, length, decoded.out());
    if (rc != SFNT_OK)
        return rc;
    gdef_ = std::move(decoded);
    // The base class gets the bytes only once they have decoded, and its result becomes the result
    // of the whole parse.
    return QZEBffOTFExtTable::parseTable(bytes, length);
}

void QZEBffGDEFNode::freeIntern()
{
    gdef_.reset();
    QZEBffOTFExtTable::freeIntern();
}

void QZEBffGDEFNode::load()
{
    // Decoding is skipped while a record exists; if it fails, the children below are not bound,
    // yet the update is still finished.
    if (!gdef_)
        externToIntern();
    QZEBffNode* header = namedchild::named(this, "Header");
    QZEBffNode* glyphClasses = namedchild::named(this, "GlyphClassDef");
    QZEBffNode* attach = namedchild::named(this, "AttachList");
    QZEBffNode* carets = namedchild::named(this, "LigCaretList");
    QZEBffNode* markClasses = namedchild::named(this, "MarkAttachClassDef");
    prepareUpdate();
    if (SfntGdef* g = gdef_.get()) {
        layoutrebind::rebind<QZEBffGDEFHeader>(this, header, g, [&] { return new QZEBffGDEFHeader(g, this, 0); });
        // The two class lists share one type, so the node name and the address inside the record
        // are what tell them apart.
        layoutrebind::rebind<QZEBffGDEFGlyphClassList>(this, glyphClasses, &g->GlyphClassList, [&] {
            return new QZEBffGDEFGlyphClassList(&g->GlyphClassList, this, "GlyphClassDef", 0);
        });
        layoutrebind::rebind<QZEBffGDEFAttachList>(this, attach, g,
                                                   [&] { return new QZEBffGDEFAttachList(g, this, 0); });
        layoutrebind::rebind<QZEBffGDEFLigCaretList>(this, carets, g,
                                                     [&] { return new QZEBffGDEFLigCaretList(g, this, 0); });
        layoutrebind::rebind<QZEBffGDEFGlyphClassList>(this, markClasses, &g->MarkAttachClassList, [&] {
            return new QZEBffGDEFGlyphClassList(&g->MarkAttachClassList, this, "MarkAttachClassDef", 0);
        });
    }
    finishUpdate();
}

GdefTable* QZEBffGDEFNode::readForm()
{
    // The last form is freed first, which ends the life of any pointer handed out earlier, even if
    // this call returns null.
    readForm_.reset();
    // Loading is enough here: the lists are read-only, so there are no row edits to store before
    // the bytes are fetched.
    if (!isLoaded())
        load();
    uint8_t* bytes = nullptr;
    uint32_t length = 0;
    if (currentExtern(&bytes, &length) != SFNT_OK || !bytes)
        return nullptr;
    fillGdefTable(bytes, length, readForm_.out());
    releaseExtern(&bytes);
    return readForm_.get();
}
