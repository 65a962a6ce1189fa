// The 'maxp' record as one structure. Which fields exist follows the length of
// the decoded table, not its version: a 6-byte table has only the version and
// the glyph count, and is written back 6 bytes long.
#pragma once

#include "fontfile/QZEBffOTFFieldStruct.h"

class QZEBffMaxpStruct : public QZEBffOTFFieldStruct
{
    Q_OBJECT

public:
    QZEBffMaxpStruct(QZEBffNode* parent, const char* name, void* record, int access = 0);
};
