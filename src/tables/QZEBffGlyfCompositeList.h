// The component records of a composite glyph ("Components"), read-only. The
// glyph copy tool reads the "glyphindex" of its rows.
#pragma once

#include "fontfile/QZEBffOTFFieldList.h"

struct SfntCompositeGlyph;

class QZEBffGlyfCompositeList : public QZEBffOTFFieldList
{
    Q_OBJECT

public:
    QZEBffGlyfCompositeList(SfntCompositeGlyph* glyph, QZEBffNode* parent, int access = 1);
};
