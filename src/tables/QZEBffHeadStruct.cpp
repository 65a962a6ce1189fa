#include "tables/QZEBffHeadStruct.h"

#include "fontfile/QZEBffOTF.h"
#include "fontfile/QZEBffOTFMainNode.h"
#include "sfnt/sfnt_head.h"

#include <cstring>
#include <iterator>

namespace {

const QZEBffField kFields[] = {
    QZEBFF_FIELD(SfntHead, version, "version", 15, QZEBffField::ReadOnly | QZEBffField::Keep | QZEBffField::Hex),
    QZEBFF_FIELD(SfntHead, fontRevision, "fontRevision", 15, QZEBffField::Edit | QZEBffField::Hex),
    QZEBFF_FIELD(SfntHead, checkSumAdjustment, "checkSumAdjustment", 17, QZEBffField::ReadOnly | QZEBffField::Keep | QZEBffField::Hex),
    QZEBFF_FIELD(SfntHead, magicNumber, "magicNumber", 17, QZEBffField::ReadOnly | QZEBffField::Keep | QZEBffField::Hex),
    QZEBFF_FIELD(SfntHead, flags, "flags", 10, QZEBffField::Edit | QZEBffField::Hex),
    QZEBFF_FIELD(SfntHead, unitsPerEm, "unitsPerEm", 10, QZEBffField::Edit),
    QZEBFF_FIELD(SfntHead, created, "created", 16, QZEBffField::Edit),
    QZEBFF_FIELD(SfntHead, modified, "modified", 16, QZEBffField::Edit),
    QZEBFF_FIELD(SfntHead, xMin, "xMin", 8, QZEBffField::Edit),
    QZEBFF_FIELD(SfntHead, yMin, "yMin", 8, QZEBffField::Edit),
    QZEBFF_FIELD(SfntHead, xMax, "xMax", 8, QZEBffField::Edit),
    QZEBFF_FIELD(SfntHead, yMax, "yMax", 8, QZEBffField::Edit),
    QZEBFF_FIELD(SfntHead, macStyle, "macStyle", 10, QZEBffField::Edit | QZEBffField::Hex),
    QZEBFF_FIELD(SfntHead, lowestRecPPEM, "lowestRecPPEM", 10, QZEBffField::Edit),
    QZEBFF_FIELD(SfntHead, fontDirectionHint, "fontDirectionHint", 6, QZEBffField::Edit),
    QZEBFF_FIELD(SfntHead, indexToLocFormat, "indexToLocFormat", 6, QZEBffField::ReadOnly | QZEBffField::Keep),
    QZEBFF_FIELD(SfntHead, glyphDataFormat, "glyphDataFormat", 6, QZEBffField::ReadOnly | QZEBffField::Keep),
};

} // namespace

QZEBffHeadStruct::QZEBffHeadStruct(QZEBffNode* parent, const char* name, void* record, int access)
    : QZEBffOTFFieldStruct(parent, name, kFields, std::size(kFields), record, access)
{
}

void QZEBffHeadStruct::notifyFormatChanged(const char* path)
{
    const char* slash = path ? std::strrchr(path, '/') : nullptr;
    const char* last = slash ? slash + 1 : path;
    if (last && std::strcmp(last, "modified") == 0)
        if (QZEBffOTFMainNode* main = QZEBffOTF::mainNodeOf(this, 0))
            main->modifiedByHand = true;
    QZEBffOTFFieldStruct::notifyFormatChanged(path);
}
