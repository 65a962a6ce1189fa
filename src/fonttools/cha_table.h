// The character layout table: the columns of a character layout file (.cha)
// held in memory, and the lookups through its key columns.
#pragma once

#include <cstdint>
#include <cstdio>

struct ChaColumn {
    int32_t keyId;      // decides the kind of the values (see ChaColumnKind)
    char* keyName;      // owned
    void* values;       // owned array of lNoOfEntries values of the column's kind
};

struct ChaTable {
    char* pchName;      // file name, owned
    FILE* file;         // open stream or null
    int16_t sNoOfKeys;  // number of columns
    int32_t lNoOfEntries; // number of rows
    ChaColumn* pChaColomn; // owned array of sNoOfKeys columns
};

// What a column's key id says about its values: 16-bit numbers, owned
// texts, 32-bit numbers with any negative meaning none, or 32-bit numbers
// with only INT32_MIN meaning none.
enum class ChaKind { Short, Text, Long, LongNoneMin };
ChaKind ChaColumnKind(int32_t keyId);

// Clears every field (pointers null, counts 0) without releasing anything.
void ChaInit(ChaTable* table);

// Why a read failed, finer than ChaRead's code, so that a user can be told.
enum class ChaFault {
    None,
    Missing,       // code 1: nothing at the path
    NotRegular,    // code 1: a folder, a pipe, a device ...; never opened
    CannotOpen,    // code 1: a regular file that cannot be opened for reading
    OutOfMemory,   // code 2
    Empty,         // code 3 from here on
    Binary,        // holds a zero byte: no text file
    NoVersion,     // no "Version 002.000" line
    NoStart,       // no "Starttable" line
    NoKeyLine,     // no line with ';' after "Starttable" and before "Endtable"
    NoEnd,         // no "Endtable" line
};

// Reads a character layout file into a cleared table: 0 read, 1 the file
// cannot be opened (or is no regular file: only regular files are opened,
// so a pipe or a device neither blocks nor streams forever), 2 out of
// memory, 3 not a character layout file; fault, when given, says why. A
// failed read may leave a partial table; ChaFree releases it.
int ChaRead(const char* path, ChaTable* table, ChaFault* fault = nullptr);

// The most characters a line holds before its line end; the reader cuts a
// longer line into pieces.
constexpr int kChaLineLength = 255;

// Whether a text written as the last field of a row reads back as it is:
// not when it holds a ';' or a line break, begins or ends with white space,
// holds a marker that ends or restarts the table, or is empty (no value).
bool ChaTextFieldHolds(const char* text, size_t length);

// Releases everything the table owns (closing its file) and clears it;
// harmless on a cleared table.
void ChaFree(ChaTable* table);

// Key id of the first column named keyName; 0 for "INDEX"; -1 when none.
int32_t ChaKeyColumn(ChaTable table, const char* keyName);

// Looks rows up by a key column and collects the values of the result
// column; see the implementation for the value kinds. 0, or 1 when the
// result array is full or an id is -1.
int ChaLookup(ChaTable table, int32_t keyId, int32_t resultId, const void* key,
              int16_t* count, void* results, int capacity);

// The process-wide table that the dumper consults; start-up clears it and
// nothing fills it.
extern ChaTable ttdumpChaTable;
