// The 'post' table node: a "Header" and, for a version 2.0 table, the
// "List" of glyph names. A change of the version fits the name list to the
// glyphs and rebuilds the tree for the new version.
#pragma once

#include "tables/QZEBffRecordTableNode.h"

class QZEBffPostNode : public QZEBffRecordTableNode
{
    Q_OBJECT

public:
    QZEBffPostNode(QZEBffNode* parent, const char* name = "post", int access = 0);

    ~QZEBffPostNode() override;

    void load() override;
    void freeIntern() override;
    void notifyFormatChanged(const char* path) override;

    static constexpr uint32_t kNamesVersion = 0x00020000;
};
