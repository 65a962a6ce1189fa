/*
 * Registers the table node makers under their tags and lends the glyph model the repository's stem
 * functions as plain pointers.
 */
#include "glyphrepo/glyphRepositoryNodes.h"

#include "fontfile/QZEBffOTFTableFactory.h"
#include "glyphrepo/QZEBffKGLLocaNode.h"
#include "glyphrepo/QZEBffKGLNode.h"
#include "glyphrepo/kgl_cff_font.h"
#include "glyphmodel/QZEBffStemHints.h"
#include "sfnt/sfnt_base.h"

namespace {

// One maker serves both 'glyf' and 'CFF ', so the name it is given has to reach the node.
QZEBffOTFTabNode* makeGlyf(QZEBffNode* parent, const char* name, int access)
{
    return new QZEBffKGLNode(parent, name, access);
}

// The name parameter only keeps the signature the factory expects; this node's constructor takes
// none.
QZEBffOTFTabNode* makeLoca(QZEBffNode* parent, const char*, int access)
{
    return new QZEBffKGLLocaNode(parent, access);
}

} // namespace

void registerGlyphRepositoryNodes()
{
    QZEBffOTFTableFactory::registerTable(SfntStringToTag("glyf"), makeGlyf);
    // The trailing blank belongs to the four-character tag.
    QZEBffOTFTableFactory::registerTable(SfntStringToTag("CFF "), makeGlyf);
    QZEBffOTFTableFactory::registerTable(SfntStringToTag("loca"), makeLoca);
    // Glyph pictures draw the stems of CFF glyphs through these.
    QZEBffStemHints& stems = QZEBffStemHints::accessors();
    stems.horizontalCount = kglStemInfoHCount;
    stems.verticalCount = kglStemInfoVCount;
    stems.horizontalStems = kglStemInfoHStems;
    stems.verticalStems = kglStemInfoVStems;
    stems.print = kglStemInfoPrint;
    stems.release = kglStemInfoFree;
}
