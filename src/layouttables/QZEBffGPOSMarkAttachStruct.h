// "Positioning" of a mark-to-base or mark-to-mark subtable: the marks and
// the glyphs they attach to, as two lists on the same subtable. The two
// lookup types differ only in the names of the lists
// (QZEBffGPOSLut4Struct, QZEBffGPOSLut6Struct).
#pragma once

#include "fontfile/QZEBffOTFTabStruct.h"

struct MarkBasePosFormat1Subtable;

class QZEBffGPOSMarkAttachStruct : public QZEBffOTFTabStruct
{
    Q_OBJECT

public:
    void load() override;
    void store() override;
    void setIntern(void* subtable) override;
    void* intern() override { return subtable_; }

protected:
    QZEBffGPOSMarkAttachStruct(MarkBasePosFormat1Subtable* subtable, QZEBffNode* parent, const char* marks,
                               const char* bases, int access);

private:
    MarkBasePosFormat1Subtable* subtable_ = nullptr;
    const char* marks_;
    const char* bases_;
};
