// The top dictionary of a CID-keyed CFF font ("FontInfo" under the 'CFF '
// node): its strings and numbers, the CID facts (ROS, versions, CIDCount,
// UIDBase) as values, XUID and the font dictionaries ("FDArray"). Bound to
// the repository's own copy of the dictionary, which the CFF writer takes.
#pragma once

#include "fontfile/QZEBffOTFTabStruct.h"

struct KglRepository;
struct CffTopDictRecord;

class QZEBffCffCIDFontInfoStruct : public QZEBffOTFTabStruct
{
    Q_OBJECT

public:
    QZEBffCffCIDFontInfoStruct(KglRepository* repository, QZEBffNode* parent, int access = 0);

    void load() override;
    void store() override;
    // Takes a KglRepository; unbound without a top dictionary.
    void setIntern(void* record) override;
    void* intern() override;

private:
    KglRepository* repository_ = nullptr;
    CffTopDictRecord* top_ = nullptr;
};
