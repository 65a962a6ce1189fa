// Base of every table node. A table lives in two forms: the encoded bytes the
// font record keeps (what a saved file contains) and the decoded record that
// the node's children show and edit. The node decodes on first use, encodes
// and hands the bytes back to the font record when it is stored, and copies
// the whole table to the private clipboard.
#pragma once

#include "datatree/QZEBffNode.h"

#include "sfnt/sfnt_base.h"

#include <cstdint>

struct SfntFont;

class QZEBffOTFTabNode : public QZEBffNode
{
    Q_OBJECT

public:
    QZEBffOTFTabNode(QZEBffNode* parent, const char* name, int access);
    ~QZEBffOTFTabNode() override;

    void dumpText(const char* fileName) override;
    bool importFrom(const QString& path, const char* format) override;
    bool exportTo(const QString& path, const char* format) override;
    void load() override;
    void store() override;
    void unload() override;
    bool doCopy(QZEBClipboard* clipboard) override;

    // The decoded record, null while the table is not decoded.
    virtual void* intern() = 0;
    // Decodes the font's bytes of the table into the record; status 0 or a
    // codec code. Children are rebuilt at the next access in every case.
    virtual SfntResult externToIntern();
    // Encodes the record and replaces the table in the font record.
    virtual SfntResult internToExtern();
    // Builds the record from the bytes; on failure the record stays null.
    virtual SfntResult parseTable(const uint8_t* bytes, uint32_t length) = 0;
    // Encodes the record into a fresh C-heap block owned by the caller.
    virtual SfntResult buildTable(uint8_t** bytes, uint32_t* length) = 0;
    // Frees the record and sets it null.
    virtual void freeIntern() = 0;

    // The font's stored bytes of tag (owned by the font record).
    SfntResult externTable(uint32_t tag, const uint8_t** bytes, uint32_t* length);
    // Hands bytes (C heap, padded to 4) to the font record as table tag. The
    // old table stays in place until the new one is in; on failure the font
    // keeps its old table and the caller still owns bytes.
    SfntResult replaceExternTable(uint32_t tag, uint8_t* bytes, uint32_t length);
    // The table's current bytes: freshly encoded when the node holds changes,
    // else the font's stored block. Release them with releaseExtern.
    SfntResult currentExtern(uint8_t** bytes, uint32_t* length);
    void releaseExtern(uint8_t** bytes);
    // Appends the table's listing to fileName through the table dumper.
    SfntResult dumpTable(SfntFont* font, const char* fileName);

    uint32_t tag() const { return m_tag; }

    // Called after the font file was written: a table whose bytes the writer
    // patches (the 'head' checksum adjustment) takes the written values.
    virtual void fileWritten() {}
    // Called before the font record frees or replaces this table's stored
    // bytes: a node that reads them in place takes a copy of its own first.
    // False when it could not (out of memory); the bytes must then stay.
    virtual bool releaseStoredBytes() { return true; }

protected:
    // externToIntern without touching the children: for a node whose
    // children were named from the table before it was decoded and bind to
    // the record themselves.
    SfntResult decodeExtern();
    // Derived constructors set the tag from their node name.
    void setTag(uint32_t tag) { m_tag = tag; }
    void setTagFromName(const char* name);

private:
    uint32_t m_tag = 0;
};
