// The 'head' record as one structure. An edit of "modified" by hand marks the
// font so that saving keeps the entered date instead of stamping the time.
#pragma once

#include "fontfile/QZEBffOTFFieldStruct.h"

class QZEBffHeadStruct : public QZEBffOTFFieldStruct
{
    Q_OBJECT

public:
    QZEBffHeadStruct(QZEBffNode* parent, const char* name, void* record, int access = 0);

    void notifyFormatChanged(const char* path) override;
};
