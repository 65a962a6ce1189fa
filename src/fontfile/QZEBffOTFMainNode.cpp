#include "fontfile/QZEBffOTFMainNode.h"

QZEBffOTFMainNode::QZEBffOTFMainNode(QZEBffNode* parent, const char* name, int fontIndex,
                                     int access)
    : QZEBffNode(parent, name, access)
    , m_fontIndex(fontIndex)
{
}

QZEBffOTFMainNode::~QZEBffOTFMainNode() = default;
