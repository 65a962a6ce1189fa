// The 'GSUB' form of the chaining context node of format 3 under a name of
// its own class, for code that asks for the substitution kind by class.
#pragma once

#include "layouttables/QZEBffLayoutChainContextFmt3Struct.h"

class QZEBffGSUBLut6Fmt3Struct : public QZEBffLayoutChainContextFmt3Struct
{
    Q_OBJECT

public:
    QZEBffGSUBLut6Fmt3Struct(void* data, QZEBffNode* parent, int access = 0)
        : QZEBffLayoutChainContextFmt3Struct(data, parent, "Substitution", access)
    {
    }
};
