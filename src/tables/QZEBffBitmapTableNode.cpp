/*
 * Loads in a fixed order: decode when needed, test again whether a record exists, then rebind
 * children.
 */
#include "tables/QZEBffBitmapTableNode.h"

QZEBffBitmapTableNode::QZEBffBitmapTableNode(QZEBffNode* parent, const char* name, int access)
    : QZEBffOTFExtTable(parent, name, access)
{
}

void QZEBffBitmapTableNode::load()
{
    if (!decoded())
        externToIntern();
    prepareUpdate();
    if (decoded())
        bindChildren();
    finishUpdate();
}
