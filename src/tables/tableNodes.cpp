/*
 * Pairs four-character table tags with functions that create their nodes and hands the pairs to
 * the table factory in one loop, so a further tag takes one more row here. The functions are
 * instances of one template, which gives the different node classes one common function type.
 */
#include "tables/tableNodes.h"

#include "fontfile/QZEBffOTFTableFactory.h"
#include "sfnt/sfnt_base.h"
#include "tables/QZEBffCvtNode.h"
#include "tables/QZEBffEBDTNode.h"
#include "tables/QZEBffEBLCNode.h"
#include "tables/QZEBffGaspNode.h"
#include "tables/QZEBffHeadNode.h"
#include "tables/QZEBffHheaNode.h"
#include "tables/QZEBffKernNode.h"
#include "tables/QZEBffMaxpNode.h"
#include "tables/QZEBffOS2Node.h"
#include "tables/QZEBffPCLTNode.h"
#include "tables/QZEBffProgramNode.h"
#include "tables/QZEBffVORGNode.h"
#include "tables/QZEBffVheaNode.h"
// Metric, cmap, name and post tables.
#include "tables/QZEBffCmapNode.h"
#include "tables/QZEBffHmtxNode.h"
#include "tables/QZEBffNamingNode.h"
#include "tables/QZEBffPostNode.h"
#include "tables/QZEBffVmtxNode.h"

namespace {

// A constructor has no address that could be stored in the array, so this wraps it in a plain
// function; Node must accept parent, name and access in that order.
template <class Node>
QZEBffOTFTabNode* make(QZEBffNode* parent, const char* name, int access)
{
    return new Node(parent, name, access);
}

struct Entry {
    const char* tag;
    QZEBffOTFTableFactory::Constructor constructor;
    // Null except for 'OS/2', whose slash would read as a separator in node paths such as
    // "vhea/Struct/numberOfLongVerMetrics".
    const char* nodeName;
};

// Tags are four characters long, so 'cvt ' needs its trailing space to match.
const Entry kEntries[] = {
    {"head", make<QZEBffHeadNode>, nullptr},
    {"hhea", make<QZEBffHheaNode>, nullptr},
    {"maxp", make<QZEBffMaxpNode>, nullptr},
    {"OS/2", make<QZEBffOS2Node>, "OS2"},
    {"PCLT", make<QZEBffPCLTNode>, nullptr},
    {"vhea", make<QZEBffVheaNode>, nullptr},
    {"gasp", make<QZEBffGaspNode>, nullptr},
    {"cvt ", make<QZEBffCvtNode>, nullptr},
    {"VORG", make<QZEBffVORGNode>, nullptr},
    {"fpgm", make<QZEBffProgramNode>, nullptr},
    {"prep", make<QZEBffProgramNode>, nullptr},
    // Kerning and embedded bitmaps; the bitmap classes serve both tags of
    // their table.
    {"kern", make<QZEBffKernNode>, nullptr},
    {"EBLC", make<QZEBffEBLCNode>, nullptr},
    {"bloc", make<QZEBffEBLCNode>, nullptr},
    {"EBDT", make<QZEBffEBDTNode>, nullptr},
    {"bdat", make<QZEBffEBDTNode>, nullptr},
    // Metric, cmap, name and post tables.
    {"hmtx", make<QZEBffHmtxNode>, nullptr},
    {"vmtx", make<QZEBffVmtxNode>, nullptr},
    {"cmap", make<QZEBffCmapNode>, nullptr},
    {"name", make<QZEBffNamingNode>, nullptr},
    {"post", make<QZEBffPostNode>, nullptr},
};

} // namespace

void registerTableNodes()
{
    for (const Entry& e : kEntries)
        QZEBffOTFTableFactory::registerTable(SfntStringToTag(e.tag), e.constructor, e.nodeName);
}
