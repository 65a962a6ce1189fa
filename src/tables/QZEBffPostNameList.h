// The glyph names of a version 2.0 'post' table, one row per glyph: its name
// index and its name. Rows are glyph positions: the tree never adds, removes
// or sorts them; the glyph repository does through pasteNames and
// removeNames. Every name change makes the font read its glyph names again.
#pragma once

#include "fontfile/QZEBffOTFTabList.h"

struct SfntPostNames;

class QZEBffPostNameList : public QZEBffOTFTabList
{
    Q_OBJECT

public:
    QZEBffPostNameList(SfntPostNames* names, QZEBffNode* parent, int access = 0);

    void setIntern(void* names) override;
    void* intern() override;
    void createFixedChildren() override;
    bool loadElement(unsigned index) override;
    void storeElement() override;
    void doFixup(int fixupLevel) override;
    void notifyFormatChanged(const char* path) override;

    // Inserts count glyphs at position, named by the length-prefixed strings
    // of clipboard entry number entry (".notdef" beyond them).
    bool pasteNames(QZEBClipboard* clipboard, unsigned position, unsigned count, unsigned entry);
    // Removes glyphs first to last (clamped to the glyphs).
    bool removeNames(unsigned first, unsigned last);

private:
    void namesChanged();

    SfntPostNames* names_ = nullptr;
};
