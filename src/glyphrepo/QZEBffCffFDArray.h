// The font dictionaries of a CID-keyed CFF font ("FDArray"), one row per
// dictionary: its FontName and PaintType as values, its FontMatrix as a list
// and its Private dictionary. The fixed children are bound to the dictionary
// of the loaded row; rows can be edited but never added or removed.
#pragma once

#include "fontfile/QZEBffOTFTabList.h"

struct CffFontDictArray;
class QZEBffCffFloatArray;
class QZEBffCffPrivateDict;
class QZEBffValue;

class QZEBffCffFDArray : public QZEBffOTFTabList
{
    Q_OBJECT

public:
    QZEBffCffFDArray(CffFontDictArray* fdArray, QZEBffNode* parent, int access = 0);

    void createFixedChildren() override;
    bool loadElement(unsigned index) override;
    void storeElement() override;
    void setIntern(void* record) override;
    void* intern() override;

private:
    CffFontDictArray* fdArray_ = nullptr;
    QZEBffValue* fontName_ = nullptr;
    QZEBffValue* paintType_ = nullptr;
    QZEBffCffFloatArray* fontMatrix_ = nullptr;
    QZEBffCffPrivateDict* private_ = nullptr;
};
