// The compiled-in name tables of the node dictionary. The rows come from
// src/dictionary/tables/*.tsv through tools/gen_dictionary_tables.py, which
// writes QZEBffOTFNodeDictTables.cpp sorted by key, so that every lookup is a
// binary search over static data and never builds a key string.
#pragma once

#include <QtGlobal>

#include <span>
#include <string_view>

namespace nodedict {

// Text key (ASCII, sorted by byte value) to an English text that is
// translated in the context "QZEBffOTFNodeDict".
struct TextEntry {
    const char* key;
    const char* text;
};

// Four-character tag as a 32-bit number (first character in the most
// significant byte; sorted ascending) to a translatable English text.
struct TagEntry {
    quint32 tag;
    const char* text;
};

// Lookup class: key text ("GPOSLut2Fmt1"), table (0 GPOS, 1 GSUB), lookup
// type and subtable format (0 for the key of the type alone); sorted by
// (table, type, format).
struct LookupEntry {
    const char* key;
    quint8 table;
    quint8 type;
    quint8 format;
    const char* text;
};

// Integer key (sorted ascending) to a text shown as it stands, held as UTF-16
// so that a lookup hands out a QString over the static characters.
struct PlainEntry {
    int id;
    std::u16string_view text;
};

extern const std::span<const TagEntry> baselineTags;
extern const std::span<const TextEntry> pathDescriptions;
extern const std::span<const TagEntry> featureTags;
extern const std::span<const TagEntry> languageTags;
extern const std::span<const TagEntry> scriptTags;
extern const std::span<const LookupEntry> lookupTypes;
extern const std::span<const PlainEntry> macLanguages;
extern const std::span<const PlainEntry> windowsLanguages;
extern const std::span<const PlainEntry> nameIds;

} // namespace nodedict
