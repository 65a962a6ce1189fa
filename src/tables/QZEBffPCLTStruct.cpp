#include "tables/QZEBffPCLTStruct.h"

#include "sfnt/sfnt_os2.h"
#include "tables/fieldSign.h"

#include <iterator>

namespace {

const QZEBffField kFields[] = {
    QZEBFF_FIELD(SfntPclt, Version, "Version", 15, QZEBffField::ReadOnly | QZEBffField::Keep | QZEBffField::Hex),
    QZEBFF_FIELD(SfntPclt, FontNumber, "FontNumber", 17, QZEBffField::Edit | QZEBffField::Hex),
    QZEBFF_FIELD(SfntPclt, Pitch, "Pitch", 10, QZEBffField::Edit),
    QZEBFF_FIELD(SfntPclt, xHeight, "xHeight", 10, QZEBffField::Edit),
    QZEBFF_FIELD(SfntPclt, Style, "Style", 10, QZEBffField::Edit),
    QZEBFF_FIELD(SfntPclt, TypeFamily, "TypeFamily", 10, QZEBffField::Edit | QZEBffField::Hex),
    QZEBFF_FIELD(SfntPclt, CapHeight, "CapHeight", 10, QZEBffField::Edit),
    QZEBFF_FIELD(SfntPclt, SymbolSet, "SymbolSet", 10, QZEBffField::Edit),
    QZEBFF_BYTES(SfntPclt, Typeface, "Typeface", QZEBffField::Edit),
    widenedSigned(QZEBFF_FIELD(SfntPclt, CharacterComplement[0], "CharacterComplement1", 4, QZEBffField::Edit | QZEBffField::Hex)),
    widenedSigned(QZEBFF_FIELD(SfntPclt, CharacterComplement[1], "CharacterComplement2", 4, QZEBffField::Edit | QZEBffField::Hex)),
    widenedSigned(QZEBFF_FIELD(SfntPclt, CharacterComplement[2], "CharacterComplement3", 4, QZEBffField::Edit | QZEBffField::Hex)),
    widenedSigned(QZEBFF_FIELD(SfntPclt, CharacterComplement[3], "CharacterComplement4", 4, QZEBffField::Edit | QZEBffField::Hex)),
    widenedSigned(QZEBFF_FIELD(SfntPclt, CharacterComplement[4], "CharacterComplement5", 4, QZEBffField::Edit | QZEBffField::Hex)),
    widenedSigned(QZEBFF_FIELD(SfntPclt, CharacterComplement[5], "CharacterComplement6", 4, QZEBffField::Edit | QZEBffField::Hex)),
    widenedSigned(QZEBFF_FIELD(SfntPclt, CharacterComplement[6], "CharacterComplement7", 4, QZEBffField::Edit | QZEBffField::Hex)),
    widenedSigned(QZEBFF_FIELD(SfntPclt, CharacterComplement[7], "CharacterComplement8", 4, QZEBffField::Edit | QZEBffField::Hex)),
    QZEBFF_BYTES(SfntPclt, FileName, "FileName", QZEBffField::Edit),
    QZEBFF_FIELD(SfntPclt, StrokeWeight, "StrokeWeight", 4, QZEBffField::Edit | QZEBffField::Hex),
    QZEBFF_FIELD(SfntPclt, WidthType, "WidthType", 4, QZEBffField::Edit | QZEBffField::Hex),
    widenedSigned(QZEBFF_FIELD(SfntPclt, SerifStyle, "SerifStyle", 4, QZEBffField::Edit | QZEBffField::Hex)),
    widenedSigned(QZEBFF_FIELD(SfntPclt, Reserved, "Reserved", 4, QZEBffField::Edit | QZEBffField::Hex)),
};

} // namespace

QZEBffPCLTStruct::QZEBffPCLTStruct(QZEBffNode* parent, const char* name, void* record, int access)
    : QZEBffOTFFieldStruct(parent, name, kFields, std::size(kFields), record, access)
{
}
