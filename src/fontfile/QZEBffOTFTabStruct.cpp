#include "fontfile/QZEBffOTFTabStruct.h"

QZEBffOTFTabStruct::QZEBffOTFTabStruct(QZEBffNode* parent, const char* name, int access)
    : QZEBffStruct(parent, name, access)
{
}

void QZEBffOTFTabStruct::dumpText(const char* fileName)
{
    if (parentNode())
        parentNode()->dumpText(fileName);
}

bool QZEBffOTFTabStruct::importFrom(const QString& path, const char* format)
{
    return parentNode() ? parentNode()->importFrom(path, format) : false;
}

bool QZEBffOTFTabStruct::exportTo(const QString& path, const char* format)
{
    return parentNode() ? parentNode()->exportTo(path, format) : false;
}
