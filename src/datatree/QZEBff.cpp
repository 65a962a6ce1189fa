/*
 * Takes apart, builds and compares node paths such as "/list#2/item", reads and sets tree values
 * through them, classifies files, supplies node texts and copies values into record fields. Path
 * functions work on the text alone and need no tree; value access goes through valueAt, which
 * leaves the search to the root's findNode and accepts just a QZEBffValue. File checks start from
 * fileKind, go on to fileAccess and writeAccess, and end in a message from checkFile when one
 * fails. Node texts come from the shared nodeDictionary, with a fallback while it is null.
 */
#include "datatree/QZEBff.h"

#include "datatree/treeMessage.h"
#include "datatree/QZEBffFile.h"
#include "datatree/QZEBffList.h"
#include "datatree/QZEBffNode.h"
#include "datatree/QZEBffValue.h"
#include "datatree/QZEBffNodeDictionary.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Starts null, so the text functions further down test it on each call and have an answer ready
// without it.
QZEBffNodeDictionary* QZEBff::nodeDictionary = nullptr;
int QZEBff::numberBase = 0;
bool QZEBff::numberBaseChanged = false;

namespace {

// Reads the unsigned decimal after a "#" (p points behind it) like "%u"
// restricted to digits; -1 when there is none or it exceeds 32 bits.
int readIndex(const char* p, const char* end)
{
    // The result is signed: an index above 2147483647 comes out negative. splitPathHead casts it
    // back to unsigned and so recovers the full range.
    if (p >= end || *p < '0' || *p > '9')
        return -1;
    uint64_t value = 0;
    while (p < end && *p >= '0' && *p <= '9') {
        value = value * 10 + uint64_t(*p++ - '0');
        // Tested after each digit, so value is at most 4294967295 before the next multiplication
        // and the 64-bit sum cannot wrap, however many digits follow.
        if (value > UINT32_MAX)
            return -1;
    }
    return int(uint32_t(value));
}

// Length of the path without a trailing "#..." of its last component.
size_t lengthWithoutLastIndex(const char* path)
{
    const char* hash = std::strrchr(path, '#');
    const char* slash = std::strrchr(path, '/');
    // A "#" counts just when it stands behind the last slash: "/a#1/b#2" gives 6, the length of
    // "/a#1/b", and "/a#1/b" itself also gives 6.
    if (hash && (!slash || hash > slash))
        return size_t(hash - path);
    return std::strlen(path);
}

// The result is null both when the path leads nowhere and when it leads to a node without a value.
// found receives the node before the cast, which lets textAt tell the two cases apart.
QZEBffValue* valueAt(QZEBffNode* root, const char* path, int mode, QZEBffNode** found = nullptr)
{
    QZEBffNode* node = root ? root->findNode(path, mode) : nullptr;
    if (found)
        *found = node;
    return qobject_cast<QZEBffValue*>(node);
}

constexpr unsigned int epochDifference = 2082844800u;  // 1904-01-01 to 1970-01-01
// 4294967295 - 2082844800: the largest time to which epochDifference can be added without wrapping
// 32 bits.
constexpr unsigned int lastConvertibleTime = 2212122495u;

} // namespace

// --- Path text operations ---

const char* QZEBff::matchPathHead(const char* head, const char* path, int* index)
{
    // Set before any return, so the caller reads -1 for null arguments and for a path without an
    // index.
    if (index)
        *index = -1;
    if (!head || !path)
        return nullptr;
    const char* p = path;
    // Stops at the first difference or at the end of either text. What is left of head is not
    // looked at, so the returned pointer says how far the path matched, not that all of head was
    // found.
    while (*p && *head && *p == *head) {
        ++p;
        ++head;
    }
    // With head "list" and path "list#3/item" the loop stops at "#", index becomes 3 and the
    // result points to "item". For "list#3" the result points to the closing NUL, an empty string
    // and not null.
    if (*p == '#') {
        const char* end = std::strchr(p, '/');
        if (!end)
            end = p + std::strlen(p);
        if (index)
            *index = readIndex(p + 1, end);
        p = end;
    }
    return *p == '/' ? p + 1 : p;
}

QByteArray QZEBff::parentPath(const char* path, bool keepIndex)
{
    if (!path)
        return QByteArray();
    const char* last = std::strrchr(path, '/');
    // A path of one component has no parent: "/a" and "a" both give an empty array.
    if (!last || last == path)
        return QByteArray();
    QByteArray result(path, qsizetype(last - path));
    // Just the parent's own index goes; those of its ancestors stay. "/a#1/b#2/c" gives "/a#1/b#2"
    // with keepIndex and "/a#1/b" without. The search starts behind the last slash for that
    // reason.
    if (!keepIndex) {
        const qsizetype slash = result.lastIndexOf('/');
        const qsizetype hash = result.indexOf('#', slash + 1);
        if (hash >= 0)
            result.truncate(hash);
    }
    return result;
}

// List "/list", index 2 and child "item" give "/list#2/item". A null child leaves the path ending
// in a slash.
QByteArray QZEBff::elementChildPath(const char* listPath, unsigned index, const char* child)
{
    QByteArray result(listPath ? listPath : "");
    result += '#';
    result += QByteArray::number(index);
    result += '/';
    result += child ? child : "";
    return result;
}

const char* QZEBff::baseName(const char* path)
{
    if (!path)
        return nullptr;
    // The result points into path, keeps a trailing index, and is empty when path ends in a slash.
    const char* last = std::strrchr(path, '/');
    return last ? last + 1 : path;
}

QByteArray QZEBff::removeIndices(const char* path, bool all)
{
    if (!path)
        return QByteArray();
    QByteArray text(path);
    if (all) {
        QByteArray result;
        result.reserve(text.size());
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i] == '#') {
                // Skips digits alone, so other text behind a "#" survives: "/a#1/b#x" becomes
                // "/a/bx".
                while (i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '9')
                    ++i;
                continue;
            }
            result += text[i];
        }
        return result;
    }
    qsizetype end = text.size();
    // Walks back over the digits at the end and cuts only if a "#" stands before them: "/a#1/b#2"
    // becomes "/a#1/b", while "/a12" stays whole.
    while (end > 0 && text[end - 1] >= '0' && text[end - 1] <= '9')
        --end;
    if (end > 0 && text[end - 1] == '#')
        text.truncate(end - 1);
    return text;
}

bool QZEBff::sameNode(const char* a, const char* b)
{
    if (!a || !b)
        return !a && !b;
    // Ignores the index of the last component and compares the rest exactly: "/a#1/b#2" and
    // "/a#1/b#5" are the same node here, "/a#2/b#2" is another.
    const size_t la = lengthWithoutLastIndex(a);
    const size_t lb = lengthWithoutLastIndex(b);
    return la == lb && std::memcmp(a, b, la) == 0;
}

bool QZEBff::samePattern(const char* a, const char* b)
{
    if (!a || !b)
        return !a && !b;
    // Walks both texts together and passes over each "#..." up to the next slash or the end, so a
    // missing index equals any index: "/a#1/b" matches "/a/b#7". After the skips both pointers
    // must stand on equal characters, and the end of both at once is the match.
    for (;;) {
        if (*a == '#')
            while (*a && *a != '/')
                ++a;
        if (*b == '#')
            while (*b && *b != '/')
                ++b;
        if (*a != *b)
            return false;
        if (!*a)
            return true;
        ++a;
        ++b;
    }
}

bool QZEBff::pathStartsWith(const char* prefix, const char* path)
{
    // An empty prefix matches nothing, though strncmp would accept it for every path; pathsOverlap
    // therefore never reports an overlap with an empty path.
    if (!prefix || !path || !*prefix)
        return false;
    return std::strncmp(prefix, path, std::strlen(prefix)) == 0;
}

bool QZEBff::pathsOverlap(const char* a, const char* b)
{
    return pathStartsWith(a, b) || pathStartsWith(b, a);
}

int QZEBff::pathIndex(const char* path, int level)
{
    if (!path)
        return -1;
    const QList<QByteArray> components = QByteArray(path).split('/');
    const qsizetype n = components.size();
    // Level 0 is the last component, 1 the one before; -1 is the first, -2 the second. A leading
    // slash makes an empty first component, so for "/a#1/b#2" level 0 gives 2, level -2 gives 1
    // and level -1 gives -1.
    const qsizetype at = level >= 0 ? n - 1 - level : qsizetype(-(qint64(level) + 1));
    if (at < 0 || at >= n)
        return -1;
    const QByteArray& component = components[at];
    const qsizetype hash = component.indexOf('#');
    if (hash < 0)
        return -1;
    return readIndex(component.constData() + hash + 1, component.constData() + component.size());
}

std::string& QZEBff::stripIndex(std::string& path)
{
    // Finding a slash first means the last component carries no index, so "/a#1/b" is left alone
    // and "/a#1/b#2" becomes "/a#1/b".
    const size_t at = path.find_last_of("/#");
    if (at != std::string::npos && path[at] == '#')
        path.erase(at);
    return path;
}

const char* QZEBff::splitPathHead(const char* path, std::string& name, unsigned* index)
{
    // Outputs are reset before the null test, so they never keep values from an earlier call in a
    // loop that walks down a path.
    name.clear();
    if (index)
        *index = unsigned(-1);
    if (!path)
        return nullptr;
    const char* p = path;
    if (*p == '/')
        ++p;
    // "/list#4/item" gives name "list", index 4 and the rest "item". A null result means that no
    // slash follows this component; a path that ends in a slash gives an empty rest instead.
    while (*p && *p != '/' && *p != '#')
        name += *p++;
    if (*p == '/')
        return p + 1;
    if (!*p)
        return nullptr;
    const char* end = std::strchr(p, '/');
    if (!end)
        end = p + std::strlen(p);
    if (index)
        *index = unsigned(readIndex(p + 1, end));
    return *end == '/' ? end + 1 : nullptr;
}

std::string& QZEBff::stripAllIndices(std::string& path)
{
    std::printf("stripAllIndices(%s) -> ", path.c_str());
    std::string result;
    result.reserve(path.size());
    for (size_t i = 0; i < path.size(); ++i) {
        if (path[i] == '#') {
            // Drops everything up to the next slash, not just digits as removeIndices does:
            // "/a#x/b" becomes "/a/b".
            while (i + 1 < path.size() && path[i + 1] != '/')
                ++i;
            continue;
        }
        result += path[i];
    }
    path.swap(result);
    std::printf("%s\n", path.c_str());
    std::fflush(stdout);
    return path;
}

// --- Value access by path ---

bool QZEBff::setIntegerAt(QZEBffNode* root, const char* path, int value)
{
    QZEBffValue* node = valueAt(root, path, 3);
    // node is null when the path finds no value, so isNumber must answer false for null: that
    // answer alone guards the call behind it. setRealAt, integerAt and realAt lean on isNumber and
    // isReal in the same way.
    return QZEBffValue::isNumber(node) && node->changeInteger(value);
}

bool QZEBff::setRealAt(QZEBffNode* root, const char* path, double value)
{
    QZEBffValue* node = valueAt(root, path, 3);
    return QZEBffValue::isReal(node) && node->changeReal(value);
}

bool QZEBff::setTextAt(QZEBffNode* root, const char* path, const QString& text)
{
    QZEBffValue* node = valueAt(root, path, 3);
    return node && node->changeText(text);
}

int QZEBff::integerAt(QZEBffNode* root, const char* path, bool* ok, int mode)
{
    QZEBffValue* node = valueAt(root, path, mode);
    const bool found = QZEBffValue::isNumber(node);
    // The 0 returned on failure is also a valid value; ok is what tells them apart.
    if (ok)
        *ok = found;
    return found ? node->integer() : 0;
}

double QZEBff::realAt(QZEBffNode* root, const char* path, bool* ok, int mode)
{
    QZEBffValue* node = valueAt(root, path, mode);
    const bool found = QZEBffValue::isReal(node);
    if (ok)
        *ok = found;
    return found ? node->real() : 0.0;
}

QString QZEBff::textAt(QZEBffNode* root, const char* path, bool* ok, int mode)
{
    QZEBffNode* found = nullptr;
    QZEBffValue* node = valueAt(root, path, mode, &found);
    if (ok)
        *ok = node != nullptr;
    if (node)
        return node->text();
    // "void" stands for a node that holds no value, "null" for no node at all; ok is false for
    // both.
    return found ? QStringLiteral("void") : QStringLiteral("null");
}

// --- Node type tests ---

bool QZEBff::isValueNode(QObject* object)
{
    return qobject_cast<QZEBffValue*>(object) != nullptr;
}

bool QZEBff::isListNode(QObject* object)
{
    return qobject_cast<QZEBffList*>(object) != nullptr;
}

bool QZEBff::isFileNode(QObject* object)
{
    return qobject_cast<QZEBffFile*>(object) != nullptr;
}

bool QZEBff::isIntegerNode(QObject* object)
{
    return QZEBffValue::isNumber(qobject_cast<QZEBffValue*>(object));
}

bool QZEBff::isRealNode(QObject* object)
{
    return QZEBffValue::isReal(qobject_cast<QZEBffValue*>(object));
}

void QZEBff::deleteMediators(QObject* object)
{
    if (!object)
        return;
    // Mediators may sit below other mediators: guarded pointers skip those
    // already deleted with their parent.
    QList<QPointer<QObject>> mediators;
    // findChildren searches all levels and returns plain pointers. Deleting inside this loop could
    // leave later ones dangling, so the mediators are gathered first and deleted in a second pass.
    // The object itself stays.
    for (QObject* child : object->findChildren<QObject*>())
        if (child->inherits("QZEBffMediator"))
            mediators.append(child);
    for (const QPointer<QObject>& mediator : mediators)
        delete mediator.data();
}

// --- Files ---

int QZEBff::fileKind(const QString& path)
{
    if (path.isEmpty())
        return 0;
    QFileInfo info(path);
    // From here on the target of a link is judged, its suffix included; a link to nothing thus
    // counts as a missing file, kind 1.
    if (info.isSymLink())
        info = QFileInfo(info.symLinkTarget());
    if (!info.exists())
        return 1;
    if (!info.isFile())
        return 2;
    // Kinds 4 to 10 rest on the name alone, in any letter case; the content is not read.
    const QString suffix = info.suffix().toLower();
    // ".otb" is the suffix Linux gives bitmap-only sfnt fonts: the same
    // container as ".ttf".
    if (suffix == QLatin1String("otf") || suffix == QLatin1String("ttf") || suffix == QLatin1String("otb"))
        return 9;
    if (suffix == QLatin1String("ttc"))
        return 10;
    if (suffix == QLatin1String("be"))
        return 4;
    if (suffix == QLatin1String("xq"))
        return 5;
    if (suffix == QLatin1String("sc"))
        return 6;
    if (suffix == QLatin1String("xv"))
        return 7;
    if (suffix == QLatin1String("xw"))
        return 8;
    return 3;
}

namespace {

// Writable for this process and not write-protected: a superuser may write
// any file, but a file or folder without any write permission bit was
// protected on purpose.
bool permitsWriting(const QFileInfo& info)
{
    constexpr QFileDevice::Permissions anyWrite =
        QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    return info.isWritable() && (info.permissions() & anyWrite);
}

} // namespace

QZEBff::WriteAccess QZEBff::writeAccess(const QString& path)
{
    if (path.isEmpty())
        return WriteNoPath;
    const QFileInfo info(path);
    // A save writes a new file beside the old one and renames it over it:
    // the folder must take new files, and the file itself must not be
    // write-protected.
    const QFileInfo folder(info.absolutePath());
    // The order of the tests decides which reason is returned: a missing folder comes before a
    // protected one, and both before a protected file. A file that does not exist yet is allowed
    // if its folder takes new files.
    if (!folder.isDir())
        return WriteNoFolder;
    if (!permitsWriting(folder))
        return WriteFolderReadOnly;
    if (info.exists() && !permitsWriting(info))
        return WriteProtected;
    return WriteAllowed;
}

bool QZEBff::fileAccess(const QString& path, int mode)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    // Modes 2 and 3 both take the answer of writeAccess, mode 1 asks whether the file is readable,
    // and mode 0 needs no more than a path that is not empty.
    if (mode & 2)
        return writeAccess(path) == WriteAllowed;
    if (mode & 1)
        return info.isReadable();
    return true;
}

bool QZEBff::isFileKind(const QString& path, int kind)
{
    return fileKind(path) == kind;
}

void QZEBff::reportFileKind(const QString& path, int kind)
{
    QString text;
    switch (kind) {
    case 0: text = QObject::tr("[ERROR] File not specified."); break;
    case 1:
        // A name whose bytes are not valid in the system's encoding reaches
        // the program with replacement characters and names no file: that is
        // the cause to report, not a missing file.
        if (path.contains(QChar::ReplacementCharacter))
            text = QObject::tr("[ERROR] File \"%1\" cannot be opened: its name is not valid UTF-8, the "
                               "encoding file names are read in; rename the file.")
                       .arg(path);
        else
            text = QObject::tr("[ERROR] File \"%1\" does not exist.").arg(path);
        break;
    case 2: text = QObject::tr("[ERROR] File \"%1\" is not a regular file.").arg(path); break;
    // Reached for an unknown suffix and also for a known kind that is not the wanted one, such as
    // kind 9 where checkFile was asked for 10.
    default: text = QObject::tr("[ERROR] Format of file \"%1\" not supported.").arg(path); break;
    }
    treeMessage(text, true);
}

bool QZEBff::checkFile(const QString& path, int kind, int mode)
{
    const int actual = fileKind(path);
    // The kind comes first so that a missing file is reported as missing and not as access denied.
    // Each failure gives exactly one message.
    if (actual != kind) {
        reportFileKind(path, actual);
        return false;
    }
    if (!fileAccess(path, mode)) {
        treeMessage(QObject::tr("[ERROR] File \"%1\" access denied.").arg(path), true);
        return false;
    }
    return true;
}

// --- Dictionary texts ---

QString QZEBff::nodeCaption(QZEBffNode* node)
{
    // The dictionary is asked before the null test, so it receives null nodes too; the same holds
    // for typeName, description and information.
    if (nodeDictionary)
        return nodeDictionary->caption(node);
    if (!node)
        return QStringLiteral("void");
    return QString::fromLatin1(node->nodePath().constData());
}

QString QZEBff::pathDescription(const QString& path)
{
    if (nodeDictionary)
        return nodeDictionary->pathDescription(path);
    return QObject::tr("node dictionary is empty");
}

QString QZEBff::nodeDescription(QZEBffNode* node)
{
    if (nodeDictionary)
        return nodeDictionary->description(node);
    return QObject::tr("node dictionary is empty");
}

QString QZEBff::nodeInformation(QZEBffNode* node)
{
    if (nodeDictionary)
        return nodeDictionary->information(node);
    return QObject::tr("node dictionary is empty");
}

QString QZEBff::nodeTypeName(QZEBffNode* node)
{
    if (nodeDictionary)
        return nodeDictionary->typeName(node);
    if (!node)
        return QStringLiteral("void");
    return QString::fromLatin1(node->metaObject()->className());
}

QString QZEBff::fileTitle(QZEBffNode* node)
{
    QString title = QCoreApplication::applicationName();
    if (node) {
        if (QZEBffFile* owner = node->fileNode()) {
            title += QLatin1String(" - ") + QFileInfo(owner->filePath).fileName();
            if (!(owner->access() & QZEBffNode::AccessWrite))
                title += QObject::tr("(read only)");
        }
        // The path follows the file name directly, its leading slash serving as separator, and
        // loses just its last index.
        title += QString::fromLatin1(removeIndices(node->nodePath().constData(), false));
    }
    const QString description = nodeDescription(node);
    if (!description.isEmpty())
        title += QLatin1String(" - ") + description;
    return title;
}

// --- Record fields ---

bool QZEBff::moveValue(char** target, QZEBffNode* node)
{
    // No node means nothing to store: the target keeps its content and the call counts as a
    // success.
    if (!node)
        return true;
    auto* value = qobject_cast<QZEBffValue*>(node);
    if (!target || !value)
        return false;
    const QByteArray latin = value->text().toLatin1();
    auto* copy = static_cast<char*>(std::malloc(size_t(latin.size()) + 1));
    if (!copy) {
        treeMessage(QObject::tr("[ERROR] QZEBff::moveValue(%1) : out of memory.")
                        .arg(QString::fromLatin1(node->nodePath())),
                    true);
        return false;
    }
    // The extra byte is the NUL that QByteArray keeps behind its data.
    std::memcpy(copy, latin.constData(), size_t(latin.size()) + 1);
    // Freed only once the copy exists, so a failed allocation leaves the old text in place.
    // *target must be null or come from malloc, and the new block is the caller's to free.
    std::free(*target);
    *target = copy;
    return true;
}

bool QZEBff::moveValue(void* target, QZEBffNode* node, int size)
{
    if (!node)
        return true;
    auto* value = qobject_cast<QZEBffValue*>(node);
    if (!target || !value)
        return false;
    // The type fixes how many bytes the field must have. Type 12 takes 4 here, although typeSize
    // gives 3 for it; types outside the listed ranges are measured by their Latin-1 text.
    const int type = value->valueType();
    QByteArray latin;
    int64_t source = 0;
    if (type == 2)
        source = value->valueLength();
    else if (type >= 3 && type <= 5)
        source = 1;
    else if (type >= 6 && type <= 11)
        source = 2;
    else if ((type >= 12 && type <= 17) || type == 18)
        source = 4;
    else if (type == 19)
        source = 8;
    else {
        latin = value->text().toLatin1();
        source = latin.size();
    }
    // The sizes must match exactly, since the copies below write as many bytes as the type needs;
    // on a mismatch the target is untouched.
    if (source != size) {
        treeMessage(QObject::tr("[ERROR] QZEBff::moveValue(%1) : size mismatch (source=%2,target=%3).")
                        .arg(QString::fromLatin1(node->nodePath()), QString::number(uint32_t(source)), QString::number(uint32_t(size))),
                    true);
        return false;
    }
    if (type == 2) {
        // A stored text may be shorter than the field: copy what is there and
        // zero the rest, never reading past the stored bytes.
        const int stored = value->byteCount();
        const int n = stored < size ? stored : size;
        std::memcpy(target, value->bytes(), size_t(n));
        std::memset(static_cast<char*>(target) + n, 0, size_t(size - n));
    } else if (type >= 3 && type <= 5) {
        // The cast keeps the low bits, so signed and unsigned types share one path: -1 is stored
        // as 0xFF. memcpy writes in the machine's own byte order and asks no alignment of target.
        const uint8_t v = uint8_t(value->integer());
        std::memcpy(target, &v, 1);
    } else if (type >= 6 && type <= 11) {
        const uint16_t v = uint16_t(value->integer());
        std::memcpy(target, &v, 2);
    } else if (type >= 12 && type <= 17) {
        const int32_t v = value->integer();
        std::memcpy(target, &v, 4);
    } else if (type == 18) {
        const float v = float(value->real());
        std::memcpy(target, &v, 4);
    } else if (type == 19) {
        const double v = value->real();
        std::memcpy(target, &v, 8);
    } else if (size > 0) {
        // The text fills the field exactly, without a closing NUL.
        std::memcpy(target, latin.constData(), size_t(size));
    }
    return true;
}

int QZEBff::typeSize(int type)
{
    if (type >= 3 && type <= 5)
        return 1;
    if (type >= 6 && type <= 11)
        return 2;
    if (type == 12)
        return 3;
    if (type >= 13 && type <= 17)
        return 4;
    // Other types, among them 2, 18 and 19, have no size here.
    return -1;
}

int QZEBff::integerType(int bytes, bool isSigned)
{
    // Chooses one type for each width, and typeSize leads back to the same width: 2 unsigned bytes
    // give 10, whose size is 2. 0 means no such type, as for 3 signed bytes.
    switch (bytes) {
    case 1: return isSigned ? 3 : 5;
    case 2: return isSigned ? 6 : 10;
    case 3: return isSigned ? 0 : 12;
    case 4: return isSigned ? 13 : 17;
    default: return 0;
    }
}

unsigned int QZEBff::longDateTimeToTime(unsigned int seconds)
{
    // Times before 1970 become 0 instead of wrapping to a huge value; 2082844800 itself also gives
    // 0.
    return seconds < epochDifference ? 0u : seconds - epochDifference;
}

unsigned int QZEBff::timeToLongDateTime(unsigned int seconds)
{
    // Later times are held at the 32-bit maximum. Up to the limit the two functions undo each
    // other: 0 becomes 2082844800 and comes back as 0.
    return seconds > lastConvertibleTime ? 4294967295u : seconds + epochDifference;
}
