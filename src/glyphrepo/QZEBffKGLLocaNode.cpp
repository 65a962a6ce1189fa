/*
 * Borrows the glyph outline node's repository to list glyph locations. Each load fetches the
 * pointer again through externToIntern, then rebinds the list to it. Reading or building the table
 * from bytes is refused here.
 */
#include "glyphrepo/QZEBffKGLLocaNode.h"

#include "fontfile/QZEBffOTF.h"
#include "fontfile/QZEBffOTFMainNode.h"
#include "glyphrepo/QZEBffKGLLocaList.h"
#include "fontfile/namedChild.h"

#include <cstdlib>

QZEBffKGLLocaNode::QZEBffKGLLocaNode(QZEBffNode* parent, int access)
    : QZEBffOTFTabNode(parent, "loca", access)
{
    setTagFromName("loca");
}

QZEBffKGLLocaNode::~QZEBffKGLLocaNode()
{
    // Only forgets the pointer; the repository has another owner.
    freeIntern();
}

SfntResult QZEBffKGLLocaNode::externToIntern()
{
    // Cleared first, so that a missing main or glyph node leaves null and not the old pointer.
    freeIntern();
    if (QZEBffOTFMainNode* main = QZEBffOTF::mainNodeOf(this, 0))
        if (QZEBffOTFTabNode* glyphs = main->kglNode()) {
            // The glyph node may not have been read yet; intern() can still be null after its
            // load, and then no list is bound.
            if (!glyphs->intern())
                glyphs->load();
            repository_ = static_cast<KglRepository*>(glyphs->intern());
        }
    invalidateChildren();
    return SFNT_OK;
}

void QZEBffKGLLocaNode::load()
{
    // The glyph outline node frees its repository whenever it stores or
    // re-reads; the pointer is taken anew at every load, never kept stale.
    externToIntern();
    prepareUpdate();
    if (repository_)
        namedchild::rebind<QZEBffKGLLocaList>(this, "List", repository_,
                                              [this] { return new QZEBffKGLLocaList(repository_, this, 0); });
    finishUpdate();
}

SfntResult QZEBffKGLLocaNode::parseTable(const uint8_t*, uint32_t)
{
    return SFNT_ERR_BAD_DATA;
}

SfntResult QZEBffKGLLocaNode::buildTable(uint8_t** bytes, uint32_t* length)
{
    *bytes = nullptr;
    *length = 0;
    // An error with null bytes keeps callers from taking this for an empty but valid table.
    return SFNT_ERR_BAD_DATA;
}
