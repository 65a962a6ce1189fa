// The 'OS/2' record as one structure. Its field set follows the record's
// version: an edit of "version" writes the structure back and rebuilds the
// values for the new version. Versions above the last one the codec encodes
// whole are shown read-only.
#pragma once

#include "fontfile/QZEBffOTFFieldStruct.h"

class QZEBffOS2Struct : public QZEBffOTFFieldStruct
{
    Q_OBJECT

public:
    QZEBffOS2Struct(QZEBffNode* parent, const char* name, void* record, int access = 0);

    // The last version whose every field the codec decodes and encodes.
    static constexpr uint16_t kLastWholeVersion = 5;

    void load() override;
    void store() override;
    void notifyFormatChanged(const char* path) override;
};
