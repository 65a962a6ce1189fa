#include "fontfile/QZEBffOTFDirHeader.h"

#include "sfnt/sfnt_font.h"

QZEBffOTFDirHeader::QZEBffOTFDirHeader(QZEBffNode* parent, const char* name, int access, SfntDirectory* directory)
    : QZEBffStruct(parent, name, access), m_directory(directory)
{
}

void QZEBffOTFDirHeader::setDirectory(SfntDirectory* directory)
{
    m_directory = directory;
    invalidateChildren();
}

void QZEBffOTFDirHeader::dumpText(const char* fileName)
{
    if (parent)
        parent->dumpText(fileName);
}

void QZEBffOTFDirHeader::load()
{
    prepareUpdate();
    if (m_directory) {
        updateIntValue("version", 15, int(m_directory->version), true, 1);
        updateIntValue("numTables", 10, m_directory->numTables, false, 1);
        updateIntValue("searchRange", 10, m_directory->searchRange, false, 1);
        updateIntValue("entrySelector", 10, m_directory->entrySelector, false, 1);
        updateIntValue("rangeShift", 10, m_directory->rangeShift, false, 1);
    }
    finishUpdate();
}
