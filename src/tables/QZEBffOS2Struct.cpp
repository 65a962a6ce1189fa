#include "tables/QZEBffOS2Struct.h"

#include "sfnt/sfnt_os2.h"
#include "tables/fieldSign.h"

#include <cstring>
#include <iterator>

namespace {

uint16_t versionOf(const void* record)
{
    return static_cast<const SfntOs2*>(record)->version;
}

bool hasCodePages(const void* record)
{
    return versionOf(record) >= 1 && versionOf(record) <= QZEBffOS2Struct::kLastWholeVersion;
}

bool hasVersion2Fields(const void* record)
{
    return versionOf(record) >= 2 && versionOf(record) <= QZEBffOS2Struct::kLastWholeVersion;
}

bool hasOpticalSizes(const void* record)
{
    return versionOf(record) >= 5 && versionOf(record) <= QZEBffOS2Struct::kLastWholeVersion;
}


const QZEBffField kFields[] = {
    QZEBFF_FIELD(SfntOs2, version, "version", 10, QZEBffField::Edit | QZEBffField::Hex),
    QZEBFF_FIELD(SfntOs2, xAvgCharWidth, "xAvgCharWidth", 6, QZEBffField::Edit),
    QZEBFF_FIELD(SfntOs2, usWeightClass, "usWeightClass", 10, QZEBffField::Edit),
    QZEBFF_FIELD(SfntOs2, usWidthClass, "usWidthClass", 10, QZEBffField::Edit),
    QZEBFF_FIELD(SfntOs2, fsType, "fsType", 6, QZEBffField::Edit | QZEBffField::Hex),
    QZEBFF_FIELD(SfntOs2, ySubscriptXSize, "ySubscriptXSize", 6, QZEBffField::Edit),
    QZEBFF_FIELD(SfntOs2, ySubscriptYSize, "ySubscriptYSize", 6, QZEBffField::Edit),
    QZEBFF_FIELD(SfntOs2, ySubscriptXOffset, "ySubscriptXOffset", 6, QZEBffField::Edit),
    QZEBFF_FIELD(SfntOs2, ySubscriptYOffset, "ySubscriptYOffset", 6, QZEBffField::Edit),
    QZEBFF_FIELD(SfntOs2, ySuperscriptXSize, "ySuperscriptXSize", 6, QZEBffField::Edit),
    QZEBFF_FIELD(SfntOs2, ySuperscriptYSize, "ySuperscriptYSize", 6, QZEBffField::Edit),
    QZEBFF_FIELD(SfntOs2, ySuperscriptXOffset, "ySuperscriptXOffset", 6, QZEBffField::Edit),
    QZEBFF_FIELD(SfntOs2, ySuperscriptYOffset, "ySuperscriptYOffset", 6, QZEBffField::Edit),
    QZEBFF_FIELD(SfntOs2, yStrikeoutSize, "yStrikeoutSize", 6, QZEBffField::Edit),
    QZEBFF_FIELD(SfntOs2, yStrikeoutPosition, "yStrikeoutPosition", 6, QZEBffField::Edit),
    QZEBFF_FIELD(SfntOs2, sFamilyClass, "sFamilyClass", 6, QZEBffField::Edit | QZEBffField::Hex),
    widenedSigned(QZEBFF_FIELD(SfntOs2, panose.bFamilyType, "panose.bFamilyType", 3, QZEBffField::Edit | QZEBffField::Hex)),
    widenedSigned(QZEBFF_FIELD(SfntOs2, panose.bSerifStyle, "panose.bSerifStyle", 3, QZEBffField::Edit | QZEBffField::Hex)),
    widenedSigned(QZEBFF_FIELD(SfntOs2, panose.bWeight, "panose.bWeight", 3, QZEBffField::Edit | QZEBffField::Hex)),
    widenedSigned(QZEBFF_FIELD(SfntOs2, panose.bProportion, "panose.bProportion", 3, QZEBffField::Edit | QZEBffField::Hex)),
    widenedSigned(QZEBFF_FIELD(SfntOs2, panose.bContrast, "panose.bContrast", 3, QZEBffField::Edit | QZEBffField::Hex)),
    widenedSigned(QZEBFF_FIELD(SfntOs2, panose.bStrokeVariation, "panose.bStrokeVariation", 3, QZEBffField::Edit | QZEBffField::Hex)),
    widenedSigned(QZEBFF_FIELD(SfntOs2, panose.bArmStyle, "panose.bArmStyle", 3, QZEBffField::Edit | QZEBffField::Hex)),
    widenedSigned(QZEBFF_FIELD(SfntOs2, panose.bLetterform, "panose.bLetterform", 3, QZEBffField::Edit | QZEBffField::Hex)),
    widenedSigned(QZEBFF_FIELD(SfntOs2, panose.bMidline, "panose.bMidline", 3, QZEBffField::Edit | QZEBffField::Hex)),
    widenedSigned(QZEBFF_FIELD(SfntOs2, panose.bXHeight, "panose.bXHeight", 3, QZEBffField::Edit | QZEBffField::Hex)),
    QZEBFF_FIELD(SfntOs2, ulUnicodeRange1, "ulUnicodeRange1", 17, QZEBffField::Edit | QZEBffField::Hex),
    QZEBFF_FIELD(SfntOs2, ulUnicodeRange2, "ulUnicodeRange2", 17, QZEBffField::Edit | QZEBffField::Hex),
    QZEBFF_FIELD(SfntOs2, ulUnicodeRange3, "ulUnicodeRange3", 17, QZEBffField::Edit | QZEBffField::Hex),
    QZEBFF_FIELD(SfntOs2, ulUnicodeRange4, "ulUnicodeRange4", 17, QZEBffField::Edit | QZEBffField::Hex),
    QZEBFF_BYTES(SfntOs2, achVendID, "achVendID", QZEBffField::Edit),
    QZEBFF_FIELD(SfntOs2, fsSelection, "fsSelection", 10, QZEBffField::Edit | QZEBffField::Hex),
    QZEBFF_FIELD(SfntOs2, usFirstCharIndex, "usFirstCharIndex", 10, QZEBffField::Edit | QZEBffField::Hex),
    QZEBFF_FIELD(SfntOs2, usLastCharIndex, "usLastCharIndex", 10, QZEBffField::Edit | QZEBffField::Hex),
    QZEBFF_FIELD(SfntOs2, sTypoAscender, "sTypoAscender", 6, QZEBffField::Edit),
    QZEBFF_FIELD(SfntOs2, sTypoDescender, "sTypoDescender", 6, QZEBffField::Edit),
    QZEBFF_FIELD(SfntOs2, sTypoLineGap, "sTypoLineGap", 6, QZEBffField::Edit),
    QZEBFF_FIELD(SfntOs2, usWinAscent, "usWinAscent", 10, QZEBffField::Edit),
    QZEBFF_FIELD(SfntOs2, usWinDescent, "usWinDescent", 10, QZEBffField::Edit),
    QZEBFF_FIELD_IF(SfntOs2, ulCodePageRange1, "ulCodePageRange1", 17, QZEBffField::Edit | QZEBffField::Hex, hasCodePages),
    QZEBFF_FIELD_IF(SfntOs2, ulCodePageRange2, "ulCodePageRange2", 17, QZEBffField::Edit | QZEBffField::Hex, hasCodePages),
    QZEBFF_FIELD_IF(SfntOs2, sxHeight, "sxHeight", 6, QZEBffField::Edit, hasVersion2Fields),
    QZEBFF_FIELD_IF(SfntOs2, sCapHeight, "sCapHeight", 6, QZEBffField::Edit, hasVersion2Fields),
    QZEBFF_FIELD_IF(SfntOs2, usDefaultChar, "usDefaultChar", 10, QZEBffField::Edit | QZEBffField::Hex, hasVersion2Fields),
    QZEBFF_FIELD_IF(SfntOs2, usBreakChar, "usBreakChar", 10, QZEBffField::Edit | QZEBffField::Hex, hasVersion2Fields),
    QZEBFF_FIELD_IF(SfntOs2, usMaxContext, "usMaxContext", 10, QZEBffField::Edit, hasVersion2Fields),
    QZEBFF_FIELD_IF(SfntOs2, usLowerOpticalPointSize, "usLowerOpticalPointSize", 10, QZEBffField::Edit, hasOpticalSizes),
    QZEBFF_FIELD_IF(SfntOs2, usUpperOpticalPointSize, "usUpperOpticalPointSize", 10, QZEBffField::Edit, hasOpticalSizes),
};

// A table of a later version is shown with the same fields, none editable:
// its node writes it back as read.
struct ReadOnlyFields {
    QZEBffField fields[std::size(kFields)];
    ReadOnlyFields()
    {
        for (size_t i = 0; i < std::size(kFields); ++i) {
            fields[i] = kFields[i];
            fields[i].flags = uint16_t((fields[i].flags & ~QZEBffField::Edit) | QZEBffField::ReadOnly);
        }
    }
};

const QZEBffField* fieldsFor(const void* record)
{
    static const ReadOnlyFields readOnly;
    return record && versionOf(record) > QZEBffOS2Struct::kLastWholeVersion ? readOnly.fields : kFields;
}

} // namespace

QZEBffOS2Struct::QZEBffOS2Struct(QZEBffNode* parent, const char* name, void* record, int access)
    : QZEBffOTFFieldStruct(parent, name, kFields, std::size(kFields), record, access)
{
}

void QZEBffOS2Struct::load()
{
    prepareUpdate();
    QZEBffFields::update(this, fieldsFor(intern()), std::size(kFields), intern());
    finishUpdate();
}

void QZEBffOS2Struct::store()
{
    QZEBffFields::store(this, fieldsFor(intern()), std::size(kFields), intern());
}

void QZEBffOS2Struct::notifyFormatChanged(const char* path)
{
    const char* slash = path ? std::strrchr(path, '/') : nullptr;
    const char* last = slash ? slash + 1 : path;
    if (!last || std::strcmp(last, "version") != 0) {
        QZEBffOTFFieldStruct::notifyFormatChanged(path);
        return;
    }
    // The new version decides which fields exist: put it into the record
    // first, then let the next access build the values of that version.
    if (isLoaded())
        store();
    invalidateChildren();
    QZEBffOTFFieldStruct::notifyFormatChanged(nodePath().constData());
}
