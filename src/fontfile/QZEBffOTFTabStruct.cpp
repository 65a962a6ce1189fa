/*
 * Passes dump, import and export requests from a record's node up to its parent; without one, the
 * dump does nothing and the others return false.
 */
#include "fontfile/QZEBffOTFTabStruct.h"

QZEBffOTFTabStruct::QZEBffOTFTabStruct(QZEBffNode* parent, const char* name, int access)
    : QZEBffStruct(parent, name, access)
{
}

void QZEBffOTFTabStruct::dumpText(const char* fileName)
{
    if (parent)
        parent->dumpText(fileName);
}

bool QZEBffOTFTabStruct::importFrom(const QString& path, const char* format)
{
    return parent ? parent->importFrom(path, format) : false;
}

bool QZEBffOTFTabStruct::exportTo(const QString& path, const char* format)
{
    return parent ? parent->exportTo(path, format) : false;
}
