// The value rows of the CFF dictionary nodes: one description per row (name,
// kind, access and where the field lives in the repository's dictionary
// records) drives both the load into value children and the store back.
#pragma once

#include "cff/cff_records.h"

#include <cstddef>

class QZEBffNode;
class QZEBffValue;

namespace cffrows {

enum Kind { Text, Long, Float };

// The records a row can reach; a node fills in those it is bound to.
struct Binding {
    CffTopDictRecord* top = nullptr;
    CffFontDictRecord* font = nullptr;
    CffPrivateDictRecord* priv = nullptr;
};

struct Row {
    const char* name;
    Kind kind;
    int access;
    // The CffString, int32_t or float the row shows.
    void* (*field)(const Binding& binding);
};

// Updates one value child per row (inside the node's running update).
void load(QZEBffNode* node, const Row* rows, size_t count, const Binding& binding);
// Writes every value child that exists back into its field: texts as
// storeText does, numbers as 4-byte fields.
void store(QZEBffNode* node, const Row* rows, size_t count, const Binding& binding);

// A text into a string field: a fresh heap copy (Latin-1); an empty text
// leaves an absent (null) string absent.
void storeText(CffString* field, QZEBffValue* value);

template <size_t N>
void load(QZEBffNode* node, const Row (&rows)[N], const Binding& binding)
{
    load(node, rows, N, binding);
}
template <size_t N>
void store(QZEBffNode* node, const Row (&rows)[N], const Binding& binding)
{
    store(node, rows, N, binding);
}

// One table of rows among those a node shows one after the other; a node
// lists its tables once, and both directions walk that list.
struct Run {
    const Row* rows;
    size_t count;
    template <size_t N>
    constexpr Run(const Row (&table)[N]) : rows(table), count(N)
    {
    }
};

template <size_t N>
void load(QZEBffNode* node, const Run (&runs)[N], const Binding& binding)
{
    for (const Run& run : runs)
        load(node, run.rows, run.count, binding);
}
template <size_t N>
void store(QZEBffNode* node, const Run (&runs)[N], const Binding& binding)
{
    for (const Run& run : runs)
        store(node, run.rows, run.count, binding);
}

// The top-dictionary rows both FontInfo nodes show: the three leading texts
// (before the font's name) and the rows from FullName to FSType (after it).
extern const Row kTopHead[3];
extern const Row kTopBody[14];

// Value types of the rows.
constexpr int kTypeText = 1;
constexpr int kTypeLong = 13;
constexpr int kTypeFloat = 18;

} // namespace cffrows
