// The pair rows of a pair adjustment subtable: a first key (glyph or class
// 1), the fields of value record 1, a second key and the fields of value
// record 2, the fields as the two ValueFormats select them. The two formats
// differ only in their keys and node names (QZEBffGPOSLut2Fmt1PairList,
// QZEBffGPOSLut2Fmt2PairList).
#pragma once

#include "fontfile/QZEBffOTFTabList.h"
#include "layouttables/gposValueColumns.h"

struct GPOSLut2PairList;

class QZEBffGPOSPairList : public QZEBffOTFTabList
{
    Q_OBJECT

public:
    void setIntern(void* list) override;
    void* intern() override { return list_; }
    void createFixedChildren() override;
    bool loadElement(unsigned index) override;
    void storeElement() override;
    void unload() override;

protected:
    QZEBffGPOSPairList(QZEBffNode* parent, const char* name, const char* firstKey, const char* secondKey,
                       int access);

private:
    const char* firstKey_;
    const char* secondKey_;
    GPOSLut2PairList* list_ = nullptr;
    QZEBffValue* first_ = nullptr;
    QZEBffValue* second_ = nullptr;
    gposvalues::Columns values1_{};
    gposvalues::Columns values2_{};
};
