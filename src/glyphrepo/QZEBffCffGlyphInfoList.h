// The glyphs of a CFF glyph repository ("GlyphInfo" of the 'CFF ' node):
// name, advance and bounds of each glyph, and in a CID-keyed font its font
// dictionary index. Names and FD indices are edited into the repository;
// the numbers follow the outlines and are read-only.
#pragma once

#include "glyphrepo/QZEBffKGLGlyphList.h"

class QZEBffCffGlyphInfoList : public QZEBffKGLGlyphList
{
    Q_OBJECT

public:
    QZEBffCffGlyphInfoList(KglRepository* repository, QZEBffNode* parent, int access, bool cidKeyed);

    void createFixedChildren() override;
    bool loadElement(unsigned index) override;
    void storeElement() override;

protected:
    bool cidKeyed_;
};

class QZEBffCffT1GlyphInfoList : public QZEBffCffGlyphInfoList
{
    Q_OBJECT

public:
    QZEBffCffT1GlyphInfoList(KglRepository* repository, QZEBffNode* parent, int access = 0);

    // A new name reaches the repository at once, and the encoding list,
    // which shows names, hears of it.
    void notifyFormatChanged(const char* path) override;
};

class QZEBffCffCIDGlyphInfoList : public QZEBffCffGlyphInfoList
{
    Q_OBJECT

public:
    QZEBffCffCIDGlyphInfoList(KglRepository* repository, QZEBffNode* parent, int access = 0);
};
