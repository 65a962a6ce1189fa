#include "fontfile/QZEBffTTCHeader.h"

#include "datatree/QZEBffValidator.h"
#include "datatree/QZEBffValue.h"
#include "sfnt/sfnt_ttc.h"

QZEBffTTCHeader::QZEBffTTCHeader(TTCDirectory* directory, QZEBffNode* parent, int access)
    : QZEBffStruct(parent, "TTCHeader", access)
{
    setDirectory(directory);
}

QZEBffTTCHeader::~QZEBffTTCHeader() = default;

void QZEBffTTCHeader::setDirectory(TTCDirectory* directory)
{
    m_directory = directory;
    invalidateChildren();
}

void QZEBffTTCHeader::load()
{
    prepareUpdate();
    if (m_directory) {
        updateIntValue("Version", QZEBffValidator::Fixed, int(m_directory->version), false, 1);
        updateIntValue("numFonts", QZEBffValidator::ULong, int(m_directory->numFonts), false, 1);
    }
    finishUpdate();
}

void QZEBffTTCHeader::store()
{
    if (!m_directory)
        return;
    // The font count is not taken back: the collection's records follow it,
    // and a value other than the number of records would send the writer
    // past them. The header is read-only, so nothing is lost.
    moveValue(&m_directory->version, valueChild("Version"), 4);
}
