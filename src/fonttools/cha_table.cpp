/*
 * Answers lookups over a table stored column by column: a caller turns a column name into a key
 * id, then asks for the values of one column in the rows where another column equals a key. The
 * values are untyped, so the key must have the layout that ChaColumnKind gives for the key id, and
 * the result array the layout it gives for the result id. Row numbers act as a further column with
 * id 0. Text results are pointers into the table and are valid only as long as its texts are.
 */
#include "fonttools/cha_table.h"

#include <cstring>

ChaTable ttdumpChaTable = {nullptr, nullptr, 0, 0, nullptr};

ChaKind ChaColumnKind(int32_t keyId)
{
    // Ids not listed, 0 among them, count as 32-bit, which agrees with the int32 row numbers that
    // ChaLookup reads and writes for id 0.
    switch (keyId) {
    case 3: case 5: case 6:
        return ChaKind::Short;
    case 4: case 14: case 69:
        return ChaKind::Text;
    case 26: case 27: case 28: case 29:
        return ChaKind::LongNoneMin;
    default:
        return ChaKind::Long;
    }
}

namespace {

// Decides which cells stay out of the results. A stored -1 is none in a Long column but a real
// value in a LongNoneMin column.
bool isNone(ChaKind kind, const void* values, int32_t row)
{
    switch (kind) {
    case ChaKind::Short:
        return static_cast<const int16_t*>(values)[row] < 0;
    case ChaKind::Text: {
        const char* text = static_cast<char* const*>(values)[row];
        return !text || !*text;
    }
    case ChaKind::LongNoneMin:
        return static_cast<uint32_t>(static_cast<const int32_t*>(values)[row]) == 0x80000000u;
    case ChaKind::Long:
        return static_cast<const int32_t*>(values)[row] < 0;
    }
    return true;
}

// The key points at an int16 for Short, at the characters themselves for Text, and at an int32
// otherwise. None values are not excluded here, so a key of -1 matches cells holding -1; a null
// text matches nothing.
bool equalsKey(ChaKind kind, const void* values, int32_t row, const void* key)
{
    switch (kind) {
    case ChaKind::Short:
        return static_cast<const int16_t*>(values)[row] == *static_cast<const int16_t*>(key);
    case ChaKind::Text: {
        const char* text = static_cast<char* const*>(values)[row];
        const char* wanted = static_cast<const char*>(key);
        return text && wanted && std::strcmp(text, wanted) == 0;
    }
    case ChaKind::LongNoneMin:
    case ChaKind::Long:
        return static_cast<const int32_t*>(values)[row] == *static_cast<const int32_t*>(key);
    }
    return false;
}

// Appends one value unless it means none; 16-bit values go into 16-bit
// entries, texts into pointer entries, all others into 32-bit entries.
// True when the result array is full afterwards.
bool store(ChaKind kind, const void* values, int32_t row, int16_t* count, void* results, int capacity)
{
    // The callers stop once the array is full, so *count is below capacity on entry and the write
    // further down has room.
    if (isNone(kind, values, row))
        return *count >= capacity;
    switch (kind) {
    case ChaKind::Short:
        static_cast<int16_t*>(results)[*count] = static_cast<const int16_t*>(values)[row];
        break;
    case ChaKind::Text:
        static_cast<const char**>(results)[*count] = static_cast<char* const*>(values)[row];
        break;
    default:
        static_cast<int32_t*>(results)[*count] = static_cast<const int32_t*>(values)[row];
        break;
    }
    ++*count;
    return *count >= capacity;
}

// Every column with the result id gives its value of the row; true when full.
bool collectRow(const ChaTable& table, int32_t resultId, int32_t row, int16_t* count, void* results,
                int capacity)
{
    for (int16_t c = 0; c < table.sNoOfKeys; ++c) {
        const ChaColumn& column = table.pChaColomn[c];
        if (column.keyId != resultId || !column.values)
            continue;
        if (store(ChaColumnKind(resultId), column.values, row, count, results, capacity))
            return true;
    }
    return false;
}

} // namespace

// Meant for a table that owns nothing yet: on a filled one the pointers and the open stream would
// be lost, which is what ChaFree is for.
void ChaInit(ChaTable* table)
{
    if (!table)
        return;
    table->pchName = nullptr;
    table->file = nullptr;
    table->sNoOfKeys = 0;
    table->lNoOfEntries = 0;
    table->pChaColomn = nullptr;
}

int32_t ChaKeyColumn(ChaTable table, const char* keyName)
{
    if (!keyName)
        return -1;
    // Tested before the columns, so "INDEX" resolves even in an empty table and hides a column of
    // that name.
    if (std::strcmp(keyName, "INDEX") == 0)
        return 0;
    for (int16_t c = 0; table.pChaColomn && c < table.sNoOfKeys; ++c) {
        const ChaColumn& column = table.pChaColomn[c];
        if (column.keyName && std::strcmp(column.keyName, keyName) == 0)
            return column.keyId;
    }
    return -1;
}

int ChaLookup(ChaTable table, int32_t keyId, int32_t resultId, const void* key, int16_t* count,
              void* results, int capacity)
{
    *count = 0;
    // An unknown name from ChaKeyColumn may be passed straight in: it gives 1 with a count of 0.
    if (keyId == -1 || resultId == -1)
        return 1;
    if (capacity <= 0)
        return 1;
    if (!table.pChaColomn || table.sNoOfKeys <= 0 || table.lNoOfEntries <= 0 || !key)
        return 0;

    // The key is itself a row number, so no scan is needed; a row out of range is simply no match.
    if (keyId == 0) {
        const int32_t row = *static_cast<const int32_t*>(key);
        if (row < 0 || row >= table.lNoOfEntries)
            return 0;
        return collectRow(table, resultId, row, count, results, capacity) ? 1 : 0;
    }

    const ChaKind keyKind = ChaColumnKind(keyId);
    for (int16_t c = 0; c < table.sNoOfKeys; ++c) {
        const ChaColumn& column = table.pChaColomn[c];
        if (column.keyId != keyId || !column.values)
            continue;
        for (int32_t row = 0; row < table.lNoOfEntries; ++row) {
            if (!equalsKey(keyKind, column.values, row, key))
                continue;
            // With key cells 5, 7, 5, the key 5 and capacity 2, rows 0 and 2 are written and 1 is
            // returned: 1 says the array is full, not that matches were left out.
            if (resultId == 0) {
                static_cast<int32_t*>(results)[*count] = row;
                if (++*count >= capacity)
                    return 1;
            } else if (collectRow(table, resultId, row, count, results, capacity)) {
                return 1;
            }
        }
    }
    return 0;
}
