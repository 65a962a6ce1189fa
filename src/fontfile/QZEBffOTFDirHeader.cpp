/*
 * Shows a font's offset table as read-only value children. load() makes the children from the
 * directory record it was given and makes none while that pointer is null; setDirectory() swaps
 * the record and invalidates the children, so values of the earlier record do not stay on show.
 */
#include "fontfile/QZEBffOTFDirHeader.h"

#include "datatree/QZEBffValidator.h"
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
    // The header has no text form of its own, so the parent dumps under the same file name.
    if (parentNode())
        parentNode()->dumpText(fileName);
}

void QZEBffOTFDirHeader::load()
{
    prepareUpdate();
    if (m_directory) {
        updateIntValue("version", QZEBffValidator::Fixed, int(m_directory->version), true, 1);
        updateIntValue("numTables", QZEBffValidator::UShort, m_directory->numTables, false, 1);
        updateIntValue("searchRange", QZEBffValidator::UShort, m_directory->searchRange, false, 1);
        updateIntValue("entrySelector", QZEBffValidator::UShort, m_directory->entrySelector, false, 1);
        updateIntValue("rangeShift", QZEBffValidator::UShort, m_directory->rangeShift, false, 1);
    }
    finishUpdate();
}
