// Reading a character layout file (.cha) into a ChaTable. The file is read
// twice: the first pass finds the markers, the key line and the number of
// rows, so that the second pass allocates every array once at its size.
#include "fonttools/cha_table.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kLineSize = kChaLineLength + 1;  // and the terminating zero
constexpr int32_t kUnknownKey = 69;

const char* const kKeyNames[] = {
    "INDEX", "ZEBNum", "ZEBComp", "PSNum", "PSName", "QDNum", "ANNum", "HPNum", "IFNum", "CGNum", "ISONum",
    "UNINum", "CharClass", "StatClass", "KernClass", "JISNum", "JEFNum", "KUTENNum", "KenjiBangoNum", "GlyInd",
    "GBNum", "SJISNum", "PixSizeX", "PixSizeY", "GridX", "GridY", "YMin", "YMax", "LSB", "RSB", "MSGB", "MSB5",
    "MacGB", "MacB5", "ZEBVNum", "PCSJNum", "CID", "CIDFontNum", "TTFontNum", "KJNum", "KJISNum", "DKUTENNum",
    "UNINumUp", "ANNumLat1", "QDNumLat1", "ANNumLat2", "QDNumLat2", "ANNumGr", "QDNumGr", "ANNumTu", "QDNumTu",
    "ANNumCy", "QDNumCy", "ANNumHe", "QDNumHe", "ANNumBa", "QDNumRo", "ANNumSym", "QDNumSym", "ANNumKazahk",
    "QDNumKazahk", "ANNumUzbek", "QDNumUzbek", "GlyIndMAC", "SJISNumMAC", "QDNumMAC", "MACPSName", "UPRESS",
    "GdefClass", "UNKNOWN",
};
static_assert(sizeof(kKeyNames) / sizeof(kKeyNames[0]) == kUnknownKey + 1);

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// One line of at most size - 1 characters. CR LF, LF and a lone CR each end
// a line and are stored as one line feed; a longer line is handed out in
// pieces, each read as a line of its own. length, when given, counts the
// characters stored, zero bytes included.
char* readLine(char* buffer, int size, FILE* file, int* length = nullptr)
{
    int n = 0;
    while (n < size - 1) {
        const int c = std::fgetc(file);
        if (c == EOF) {
            if (n == 0)
                return nullptr;
            break;
        }
        if (c == '\n' || c == '\r') {
            if (c == '\r') {
                const int next = std::fgetc(file);
                if (next != '\n' && next != EOF && std::ungetc(next, file) == EOF)
                    return nullptr;
            }
            buffer[n++] = '\n';
            break;
        }
        buffer[n++] = char(c);
    }
    buffer[n] = 0;
    if (length)
        *length = n;
    return buffer;
}

bool isComment(const char* line)
{
    return line[0] == 'c' || line[0] == 'C';
}

// What the first pass learnt of the file; both passes classify lines alike.
struct Scan {
    bool version = false;
    bool start = false;
    bool end = false;
    long keyLine = 0;   // line number, 0 none
    long startLine = 0;
    int32_t rows = 0;
};

enum class LineRole { Other, Key, Row };

LineRole classify(const char* line, long number, Scan* scan)
{
    if (isComment(line))
        return LineRole::Other;
    if (std::strstr(line, "Version 002.000"))
        scan->version = true;
    if (std::strstr(line, "Starttable")) {
        scan->start = true;
        scan->startLine = number;
    }
    const bool endLine = std::strstr(line, "Endtable") != nullptr;
    LineRole role = LineRole::Other;
    if (scan->start && number > scan->startLine && !scan->end && !endLine && std::strchr(line, ';')) {
        if (scan->keyLine == 0) {
            scan->keyLine = number;
            role = LineRole::Key;
        } else {
            role = LineRole::Row;
        }
    }
    if (endLine)
        scan->end = true;
    return role;
}

// The fields of a line: start and length of field j, trimmed at both ends.
// A ';' right before the line end opens no empty field after it.
struct Fields {
    const char* begin[kLineSize];
    int length[kLineSize];
    int count = 0;
};

void splitFields(const char* line, Fields* fields)
{
    fields->count = 0;
    const char* p = line;
    while (true) {
        const char* stop = p;
        while (*stop && *stop != ';' && *stop != '\n')
            ++stop;
        const char* b = p;
        while (b < stop && isSpace(*b))
            ++b;
        const char* e = stop;
        while (e > b && isSpace(e[-1]))
            --e;
        fields->begin[fields->count] = b;
        fields->length[fields->count] = int(e - b);
        ++fields->count;
        if (*stop != ';')
            break;
        p = stop + 1;
        if (*p == 0 || *p == '\n')
            break;
    }
}

char* copyText(const char* text, size_t length)
{
    auto* copy = static_cast<char*>(std::malloc(length + 1));
    if (copy) {
        std::memcpy(copy, text, length);
        copy[length] = 0;
    }
    return copy;
}

int32_t keyOf(const char* name, int length)
{
    for (int32_t id = 1; id < kUnknownKey; ++id)
        if (int(std::strlen(kKeyNames[id])) == length && std::memcmp(kKeyNames[id], name, size_t(length)) == 0)
            return id;
    return kUnknownKey;
}

// Decimal with an optional sign, clamped to 32 bits; else "x"/"X" and hex
// digits; found false when neither gives a digit.
int32_t parseNumber(const char* text, int length, bool* found)
{
    *found = false;
    int i = 0;
    bool negative = false;
    if (i < length && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long value = 0;
    for (; i < length && text[i] >= '0' && text[i] <= '9'; ++i) {
        *found = true;
        if (value <= INT32_MAX + 1LL)
            value = value * 10 + (text[i] - '0');
    }
    if (*found) {
        value = negative ? -value : value;
        if (value > INT32_MAX)
            value = INT32_MAX;
        if (value < INT32_MIN)
            value = INT32_MIN;
        return int32_t(value);
    }
    if (length > 0 && (text[0] == 'x' || text[0] == 'X')) {
        unsigned long long hex = 0;
        for (i = 1; i < length; ++i) {
            const char c = text[i];
            int digit = -1;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            if (digit < 0)
                break;
            *found = true;
            if (hex <= 0xFFFFFFFFull)
                hex = hex * 16 + unsigned(digit);
        }
        if (*found)
            return hex > uint64_t(INT32_MAX) ? INT32_MAX : int32_t(hex);
    }
    return 0;
}

int storeRow(ChaTable* table, const Fields& fields)
{
    const int32_t row = table->lNoOfEntries;
    for (int16_t j = 0; j < table->sNoOfKeys; ++j) {
        ChaColumn& column = table->pChaColomn[j];
        const char* text = j < fields.count ? fields.begin[j] : "";
        const int length = j < fields.count ? fields.length[j] : 0;
        const ChaKind kind = ChaColumnKind(column.keyId);
        if (kind == ChaKind::Text) {
            char* copy = copyText(text, size_t(length));
            if (!copy) {
                // ChaFree frees whole rows only: this row's texts go now.
                for (int16_t k = 0; k < j; ++k)
                    if (ChaColumnKind(table->pChaColomn[k].keyId) == ChaKind::Text) {
                        char*& done = static_cast<char**>(table->pChaColomn[k].values)[row];
                        std::free(done);
                        done = nullptr;
                    }
                return 2;
            }
            static_cast<char**>(column.values)[row] = copy;
            continue;
        }
        bool found = false;
        int32_t value = parseNumber(text, length, &found);
        if (!found)
            value = kind == ChaKind::LongNoneMin ? INT32_MIN : -1;
        if (kind == ChaKind::Short)
            static_cast<int16_t*>(column.values)[row] = int16_t(uint16_t(uint32_t(value) & 0xFFFF));
        else
            static_cast<int32_t*>(column.values)[row] = value;
    }
    ++table->lNoOfEntries;
    return 0;
}

int addColumns(ChaTable* table, const Fields& fields, int32_t rows)
{
    for (int j = 0; j < fields.count; ++j) {
        const int32_t key = keyOf(fields.begin[j], fields.length[j]);
        ChaColumn& column = table->pChaColomn[table->sNoOfKeys];
        ++table->sNoOfKeys;
        column.keyId = key;
        column.keyName = copyText(kKeyNames[key], std::strlen(kKeyNames[key]));
        if (!column.keyName)
            return 2;
        const ChaKind kind = ChaColumnKind(key);
        const size_t size = kind == ChaKind::Short ? 2 : kind == ChaKind::Text ? sizeof(char*) : 4;
        column.values = std::calloc(size_t(rows > 0 ? rows : 1), size);
        if (!column.values)
            return 2;
    }
    return 0;
}

// Opens a regular file for reading, and nothing else: opening a pipe waits
// for a writer, and a device such as /dev/zero never ends. The path is
// looked at before it is opened, and the opened file once more, in case
// the path changed in between.
FILE* openRegularFile(const char* path, ChaFault* fault)
{
    struct stat st;
    if (stat(path, &st) != 0) {
        *fault = errno == ENOENT || errno == ENOTDIR ? ChaFault::Missing : ChaFault::CannotOpen;
        return nullptr;
    }
    if (!S_ISREG(st.st_mode)) {
        *fault = ChaFault::NotRegular;
        return nullptr;
    }
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *fault = ChaFault::CannotOpen;
        return nullptr;
    }
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        *fault = ChaFault::NotRegular;
        return nullptr;
    }
    FILE* file = fdopen(fd, "r");
    if (!file) {
        close(fd);
        *fault = ChaFault::CannotOpen;
    }
    return file;
}

} // namespace

bool ChaTextFieldHolds(const char* text, size_t length)
{
    if (!text || length == 0 || isSpace(text[0]) || isSpace(text[length - 1]))
        return false;
    for (size_t i = 0; i < length; ++i)
        if (text[i] == ';' || text[i] == '\n' || text[i] == '\r' || text[i] == 0)
            return false;
    const std::string_view view(text, length);
    return view.find("Starttable") == std::string_view::npos && view.find("Endtable") == std::string_view::npos;
}

int ChaRead(const char* path, ChaTable* table, ChaFault* fault)
{
    ChaFault ignored = ChaFault::None;
    if (!fault)
        fault = &ignored;
    *fault = ChaFault::None;
    if (!table || !path) {
        *fault = ChaFault::Missing;
        return 1;
    }
    table->pchName = copyText(path, std::strlen(path));
    if (!table->pchName) {
        *fault = ChaFault::OutOfMemory;
        return 2;
    }
    table->file = openRegularFile(path, fault);
    if (!table->file)
        return 1;

    char line[kLineSize];
    Scan scan;
    long number = 0;
    bool zeroByte = false;
    int length = 0;
    while (readLine(line, kLineSize, table->file, &length)) {
        ++number;
        // A zero byte ends the text that the marker tests see: the file is
        // refused as a whole rather than read in part.
        if (std::memchr(line, 0, size_t(length))) {
            zeroByte = true;
            break;
        }
        if (classify(line, number, &scan) == LineRole::Row) {
            // A 16-bit key count and 32-bit row count bound what a file may hold.
            if (scan.rows == INT32_MAX)
                break;
            ++scan.rows;
        }
    }
    Fields fields;
    int keys = 0;
    if (scan.version && scan.start && scan.keyLine && scan.end) {
        std::rewind(table->file);
        for (long n = 1; n <= scan.keyLine && readLine(line, kLineSize, table->file); ++n)
            if (n == scan.keyLine) {
                splitFields(line, &fields);
                keys = fields.count;
            }
    }
    if (zeroByte || keys == 0) {
        std::fclose(table->file);
        table->file = nullptr;
        *fault = number == 0   ? ChaFault::Empty
                 : zeroByte    ? ChaFault::Binary
                 : !scan.version ? ChaFault::NoVersion
                 : !scan.start ? ChaFault::NoStart
                 : !scan.keyLine ? ChaFault::NoKeyLine
                               : ChaFault::NoEnd;
        return 3;
    }

    table->pChaColomn = static_cast<ChaColumn*>(std::calloc(size_t(keys), sizeof(ChaColumn)));
    if (!table->pChaColomn) {
        *fault = ChaFault::OutOfMemory;
        return 2;
    }
    if (int rc = addColumns(table, fields, scan.rows)) {
        *fault = ChaFault::OutOfMemory;
        return rc;
    }

    // The key line was the last line read: classify on from there.
    Scan again;
    again.version = scan.version;
    again.start = true;
    again.startLine = scan.startLine;
    again.keyLine = scan.keyLine;
    number = scan.keyLine;
    while (table->lNoOfEntries < scan.rows && readLine(line, kLineSize, table->file)) {
        ++number;
        if (classify(line, number, &again) != LineRole::Row)
            continue;
        splitFields(line, &fields);
        if (int rc = storeRow(table, fields)) {
            *fault = ChaFault::OutOfMemory;
            return rc;
        }
    }
    std::fclose(table->file);
    table->file = nullptr;
    return 0;
}

void ChaFree(ChaTable* table)
{
    if (!table)
        return;
    for (int16_t c = 0; table->pChaColomn && c < table->sNoOfKeys; ++c) {
        ChaColumn& column = table->pChaColomn[c];
        if (column.values && ChaColumnKind(column.keyId) == ChaKind::Text) {
            auto** texts = static_cast<char**>(column.values);
            for (int32_t r = 0; r < table->lNoOfEntries; ++r)
                std::free(texts[r]);
        }
        std::free(column.values);
        std::free(column.keyName);
    }
    std::free(table->pChaColomn);
    std::free(table->pchName);
    if (table->file)
        std::fclose(table->file);
    ChaInit(table);
}
