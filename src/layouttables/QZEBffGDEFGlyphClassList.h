// A class definition of the 'GDEF' table ("GlyphClassDef",
// "MarkAttachClassDef"): one row per glyph with a class other than 0, in the
// order of the class definition.
#pragma once

#include "fontfile/QZEBffOTFFieldList.h"

struct ClassPairList;

class QZEBffGDEFGlyphClassList : public QZEBffOTFFieldList
{
    Q_OBJECT

public:
    QZEBffGDEFGlyphClassList(ClassPairList* classes, QZEBffNode* parent, const char* name, int access = 0);
};
