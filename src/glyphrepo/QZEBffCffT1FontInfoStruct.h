// The top dictionary of a name-keyed CFF font ("FontInfo" under the 'CFF '
// node): its strings and numbers as values, with FontName, PaintType,
// FontMatrix and Private from the font's one font dictionary. Bound to the
// repository's own copy of the dictionary, which the CFF writer takes when
// the table is rebuilt, so an edit here reaches the saved font.
#pragma once

#include "fontfile/QZEBffOTFTabStruct.h"

struct KglRepository;
struct CffTopDictRecord;
struct CffFontDictRecord;

class QZEBffCffT1FontInfoStruct : public QZEBffOTFTabStruct
{
    Q_OBJECT

public:
    QZEBffCffT1FontInfoStruct(KglRepository* repository, QZEBffNode* parent, int access = 0);

    void load() override;
    void store() override;
    // Takes a KglRepository; unbound without a top dictionary or a first
    // font dictionary.
    void setIntern(void* record) override;
    void* intern() override;

private:
    KglRepository* repository_ = nullptr;
    CffTopDictRecord* top_ = nullptr;
    CffFontDictRecord* font_ = nullptr;
};
