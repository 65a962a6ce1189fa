// Mix-in base of the data-tree classes and of every widget bound to the tree.
// It has no data and no virtual operations; it carries the static services
// the whole system shares: path text operations, value access by path, file
// checks, dictionary texts, record field copies and date conversion.
#pragma once

#include <QByteArray>
#include <QString>

#include <string>

class QObject;
class QZEBffNode;
class QZEBffNodeDictionary;

class QZEBff
{
public:
    // The one node dictionary of the process; null until the application
    // creates it.
    static QZEBffNodeDictionary* nodeDictionary;
    // Global number base: 0 each value's own mode, 1 decimal, 2 hexadecimal.
    static int numberBase;
    // Set whenever numberBase changes; never cleared.
    static bool numberBaseChanged;

    // --- Path text operations (8-bit paths; no node is touched) ---
    static const char* matchPathHead(const char* head, const char* path, int* index);
    static QByteArray parentPath(const char* path, bool keepIndex);
    static QByteArray elementChildPath(const char* listPath, unsigned index, const char* child);
    static const char* baseName(const char* path);
    static QByteArray removeIndices(const char* path, bool all);
    static bool sameNode(const char* a, const char* b);
    static bool samePattern(const char* a, const char* b);
    static bool pathStartsWith(const char* prefix, const char* path);
    static bool pathsOverlap(const char* a, const char* b);
    static int pathIndex(const char* path, int level);
    static std::string& stripIndex(std::string& path);
    static const char* splitPathHead(const char* path, std::string& name, unsigned* index);
    static std::string& stripAllIndices(std::string& path);

    // --- Value access by path, resolved from root with findNode ---
    // Each returns whether the value was found and now holds what was
    // written: false for a write the value or an observer of the change
    // refused. Text is read as the value shows it (hexadecimal digits in a
    // field shown in hexadecimal), as the grid's cells read it.
    static bool setIntegerAt(QZEBffNode* root, const char* path, int value);
    static bool setRealAt(QZEBffNode* root, const char* path, double value);
    static bool setTextAt(QZEBffNode* root, const char* path, const QString& text);
    static int integerAt(QZEBffNode* root, const char* path, bool* ok = nullptr, int mode = 3);
    static double realAt(QZEBffNode* root, const char* path, bool* ok = nullptr, int mode = 3);
    static QString textAt(QZEBffNode* root, const char* path, bool* ok = nullptr, int mode = 3);

    // --- Node type tests (false for null) ---
    static bool isValueNode(QObject* object);
    static bool isListNode(QObject* object);
    static bool isFileNode(QObject* object);
    static bool isIntegerNode(QObject* object);
    static bool isRealNode(QObject* object);
    // Deletes every QZEBffMediator below object, at any depth.
    static void deleteMediators(QObject* object);

    // --- Files ---
    // 0 no path, 1 missing, 2 not a regular file, 3 other suffix, 4 "be",
    // 5 "xq", 6 "sc", 7 "xv", 8 "xw", 9 "otf"/"ttf", 10 "ttc".
    static int fileKind(const QString& path);
    // mode 2 writable: a file may be saved at path (a new file written in its
    // folder and renamed over it), 1 readable, 0 true.
    static bool fileAccess(const QString& path, int mode);
    // Whether a file may be saved at path, and if not, why.
    enum WriteAccess { WriteAllowed, WriteNoPath, WriteNoFolder, WriteFolderReadOnly, WriteProtected };
    static WriteAccess writeAccess(const QString& path);
    static bool isFileKind(const QString& path, int kind);
    static void reportFileKind(const QString& path, int kind);
    static bool checkFile(const QString& path, int kind, int mode);

    // --- Dictionary texts, with fallbacks when there is no dictionary ---
    static QString nodeCaption(QZEBffNode* node);
    static QString pathDescription(const QString& path);
    static QString nodeDescription(QZEBffNode* node);
    static QString nodeInformation(QZEBffNode* node);
    static QString nodeTypeName(QZEBffNode* node);
    static QString fileTitle(QZEBffNode* node);

    // --- Record fields ---
    // Replaces the malloc'ed string at *target by a malloc'ed copy of the
    // value's Latin-1 text.
    static bool moveValue(char** target, QZEBffNode* value);
    // Copies the value in its record form into a field of size bytes.
    static bool moveValue(void* target, QZEBffNode* value, int size);
    static int typeSize(int type);
    static int integerType(int bytes, bool isSigned);
    static bool lowFlagsSet(int flags) { return (flags & 0xf) != 0; }

    // --- LONGDATETIME (seconds since 1904) and seconds since 1970 ---
    static unsigned int longDateTimeToTime(unsigned int seconds);
    static unsigned int timeToLongDateTime(unsigned int seconds);
};
