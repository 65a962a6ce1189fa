// "MinMax" of a 'BASE' script: one row per extents record, the script's
// own (language-system tag 0) and its language systems', each either the
// extents themselves (feature tag 0) or those of one feature.
#pragma once

#include "layouttables/QZEBffBASEArrayList.h"

struct SfntBaseScript;

class QZEBffBASEExtentsList : public QZEBffBASEArrayList
{
    Q_OBJECT

public:
    QZEBffBASEExtentsList(SfntBaseScript* script, QZEBffNode* parent, int access = 0);
};
