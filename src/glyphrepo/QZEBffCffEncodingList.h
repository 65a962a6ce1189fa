// The Encoding of a name-keyed CFF font ("Encoding" under the 'CFF ' node):
// one read-only row per code 0 to 255 naming the glyph the code selects.
// A view of the repository's encoding table; nothing is ever stored.
#pragma once

#include "fontfile/QZEBffOTFTabList.h"

struct KglRepository;
class QZEBffValue;

class QZEBffCffEncodingList : public QZEBffOTFTabList
{
    Q_OBJECT

public:
    QZEBffCffEncodingList(KglRepository* repository, QZEBffNode* parent, int access = 0);

    void createFixedChildren() override;
    bool loadElement(unsigned index) override;
    void storeElement() override;
    void setIntern(void* record) override;
    void* intern() override;

private:
    KglRepository* repository_ = nullptr;
    QZEBffValue* id_ = nullptr;
};
