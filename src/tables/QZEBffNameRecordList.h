// The name records of 'name', one row per record. The text is shown and
// edited as Unicode, decoded and encoded with the text codec of the row's
// platform and encoding; rows without a codec are shown undecoded and read
// only, and so are, in a CFF font, the full and PostScript names that equal
// the CFF font name.
#pragma once

#include "fontfile/QZEBffOTFTabList.h"

#include <QString>

#include <cstdint>

class QTextCodec;
struct SfntName;

class QZEBffNameRecordList : public QZEBffOTFTabList
{
    Q_OBJECT

public:
    QZEBffNameRecordList(SfntName* record, QZEBffNode* parent, int access = 0);

    void setIntern(void* record) override;
    void* intern() override;
    void createFixedChildren() override;
    bool loadElement(unsigned index) override;
    void storeElement() override;
    void removeRange(int first, int last) override;
    void copyRange(QZEBClipboard* clipboard, int first, int last) override;
    void createFirstItem() override;
    void doPaste(QZEBClipboard* clipboard, const QZEBffSelection& selection) override;
    void doFixup(int fixupLevel) override;
    void notifyFormatChanged(const char* path) override;

    static QTextCodec* textCodec(uint16_t platformID, uint16_t encodingID, uint16_t languageID);
    static bool hasNoCodec(uint16_t platformID, uint16_t encodingID, uint16_t languageID);
    static QString decodeString(const uint8_t* bytes, uint16_t length, uint16_t platformID, uint16_t encodingID,
                                uint16_t languageID);
    // malloc'd bytes, at most 65535 of them; null (length 0) when out of memory.
    static uint8_t* encodeString(const QString& text, uint16_t platformID, uint16_t encodingID, uint16_t languageID,
                                 uint16_t* length);
    static bool saveString(uint8_t** string, uint16_t* length, QZEBffValue* value, uint16_t platformID,
                           uint16_t encodingID, uint16_t languageID);
    static uint8_t* copyString(const uint8_t* bytes, uint16_t length, uint16_t platformID, uint16_t encodingID,
                               uint16_t languageID, uint16_t* copyLength);
    static bool isLockedFontName(QZEBffNode* node, const QString& text, uint16_t platformID, uint16_t encodingID,
                                 uint16_t languageID, uint16_t nameID);

    // Byte size of one record of a clipboard entry.
    static constexpr uint32_t kClipRecordSize = 16;

private:
    SfntName* name_ = nullptr;
};
