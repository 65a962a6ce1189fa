// The 'cmap' table node: a "Header" and the "List" of encoding subtables,
// each with its "GlyphMapping". Subtable lengths and the encoder's
// normalised mappings come from the table as written, so every change lowers
// the load level: the next store encodes, frees and re-reads the record.
#pragma once

#include "tables/QZEBffRecordTableNode.h"

class QZEBffCmapNode : public QZEBffRecordTableNode
{
    Q_OBJECT

public:
    QZEBffCmapNode(QZEBffNode* parent, const char* name = "cmap", int access = 0);
    ~QZEBffCmapNode() override;

    void load() override;
    void notifyFormatChanged(const char* path) override;
    SfntResult buildTable(uint8_t** bytes, uint32_t* length) override;
    // Unbinds the children before the record goes, so that none of them
    // (nor a caller holding one) reaches freed subtables.
    void freeIntern() override;
};
