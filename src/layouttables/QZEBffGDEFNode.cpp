#include "layouttables/QZEBffGDEFNode.h"

#include "layouttables/QZEBffGDEFAttachList.h"
#include "layouttables/QZEBffGDEFGlyphClassList.h"
#include "layouttables/QZEBffGDEFHeader.h"
#include "layouttables/QZEBffGDEFLigCaretList.h"
#include "fontfile/namedChild.h"
#include "layouttables/layoutRebind.h"
#include "sfnt/sfnt_gdef.h"

QZEBffGDEFNode::QZEBffGDEFNode(QZEBffNode* parent, const char* name, int access)
    : QZEBffOTFExtTable(parent, name, access)
{
}

QZEBffGDEFNode::~QZEBffGDEFNode()
{
    freeGdefTable(&readForm_);
    QZEBffGDEFNode::freeIntern();
}

SfntResult QZEBffGDEFNode::parseTable(const uint8_t* bytes, uint32_t length)
{
    QZEBffGDEFNode::freeIntern();
    SfntGdef* decoded = nullptr;
    const SfntResult rc = SfntExtIntGdef(bytes, length, &decoded);
    if (rc != SFNT_OK) {
        SfntFreeGdef(&decoded);
        return rc;
    }
    gdef_ = decoded;
    return QZEBffOTFExtTable::parseTable(bytes, length);
}

void QZEBffGDEFNode::freeIntern()
{
    SfntFreeGdef(&gdef_);
    gdef_ = nullptr;
    QZEBffOTFExtTable::freeIntern();
}

void QZEBffGDEFNode::load()
{
    if (!gdef_)
        externToIntern();
    QZEBffNode* header = namedchild::named(this, "Header");
    QZEBffNode* glyphClasses = namedchild::named(this, "GlyphClassDef");
    QZEBffNode* attach = namedchild::named(this, "AttachList");
    QZEBffNode* carets = namedchild::named(this, "LigCaretList");
    QZEBffNode* markClasses = namedchild::named(this, "MarkAttachClassDef");
    prepareUpdate();
    if (SfntGdef* g = gdef_) {
        layoutrebind::rebind<QZEBffGDEFHeader>(this, header, g, [&] { return new QZEBffGDEFHeader(g, this, 0); });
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
    freeGdefTable(&readForm_);
    readForm_ = nullptr;
    if (!isLoaded())
        load();
    uint8_t* bytes = nullptr;
    uint32_t length = 0;
    if (currentExtern(&bytes, &length) != SFNT_OK || !bytes)
        return nullptr;
    fillGdefTable(bytes, length, &readForm_);
    releaseExtern(&bytes);
    return readForm_;
}
