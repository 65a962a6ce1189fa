// One character layout file (.cha) loaded for one font: the table read from
// the file, the keys of the columns the program uses, and the layout's
// glyph names by glyph index.
#pragma once

#include "fonttools/cha_table.h"

#include <QString>

#include <cstdint>
#include <unordered_map>

class QZEBffCharacterLayout
{
public:
    QZEBffCharacterLayout();
    ~QZEBffCharacterLayout();
    QZEBffCharacterLayout(const QZEBffCharacterLayout&) = delete;
    QZEBffCharacterLayout& operator=(const QZEBffCharacterLayout&) = delete;

    // Reads a file into this (empty) layout. False when the file is no
    // character layout file; why then tells the user why, naming the file.
    bool read(const char* path, QString* why);

    // Whether the layout has the columns that name glyphs.
    bool namesGlyphs() const { return glyIndKey > 0 && psNameKey > 0; }
    // The layout's PSName of a glyph, or null.
    const char* glyphName(unsigned glyph) const;

    int glyIndKey = -1;
    int uniNumKey = -1;
    int psNameKey = -1;

private:
    void indexNames();

    ChaTable m_table;
    // Found once on reading: a name is asked for on every display of a
    // glyph, and a lookup scans every row.
    std::unordered_map<int32_t, const char*> m_names;
};
