// The 'loca' table node: shows, read-only, where each glyph of the glyph
// repository lies. The repository belongs to the glyph outline node, which
// reads and writes 'glyf' and 'loca' together; this node only borrows it.
#pragma once

#include "fontfile/QZEBffOTFTabNode.h"

struct KglRepository;

class QZEBffKGLLocaNode : public QZEBffOTFTabNode
{
    Q_OBJECT

public:
    QZEBffKGLLocaNode(QZEBffNode* parent, int access = 0);
    ~QZEBffKGLLocaNode() override;

    void load() override;
    void* intern() override { return repository_; }
    SfntResult externToIntern() override;
    SfntResult internToExtern() override { return SFNT_OK; }
    SfntResult parseTable(const uint8_t* bytes, uint32_t length) override;
    SfntResult buildTable(uint8_t** bytes, uint32_t* length) override;
    void freeIntern() override { repository_ = nullptr; }

private:
    KglRepository* repository_ = nullptr;
};
