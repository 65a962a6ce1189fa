// The rows of the 'loca' node: offset and length of every glyph of the
// glyph repository, relative to the glyph's own source. Read-only.
#pragma once

#include "fontfile/QZEBffOTFTabList.h"

struct KglRepository;

class QZEBffKGLLocaList : public QZEBffOTFTabList
{
    Q_OBJECT

public:
    QZEBffKGLLocaList(KglRepository* repository, QZEBffNode* parent, int access = 0);

    void createFixedChildren() override;
    bool loadElement(unsigned index) override;
    void storeElement() override;
    void setIntern(void* record) override;
    void* intern() override { return repository_; }

private:
    KglRepository* repository_ = nullptr;
    uint32_t offset_ = 0;
    uint32_t length_ = 0;
};
