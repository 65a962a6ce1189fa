#include "datatree/QZEBffNode.h"

#include "app/postMessage.h"
#include "datatree/QZEBClipboard.h"
#include "datatree/QZEBffFile.h"
#include "datatree/QZEBffList.h"
#include "datatree/QZEBffSelection.h"
#include "datatree/QZEBffValue.h"
#include "datatree/zebnode.h"

#include <QFile>
#include <QPointer>
#include <QTextStream>

#include <climits>
#include <cstring>

unsigned findNodeCalls = 0;
int newNodes = 0;
int liveNodes = 0;
int maxNodes = 0;

namespace {

// Longest path findNode accepts, not counting a leading "/".
constexpr size_t maxPathLength = 1023;

// Edit requests re-dispatched by path could bounce between nodes for odd
// relative paths; a bound on the nesting keeps that finite.
int dispatchDepth = 0;
constexpr int maxDispatchDepth = 32;

struct DispatchGuard {
    DispatchGuard() { ++dispatchDepth; }
    ~DispatchGuard() { --dispatchDepth; }
    DispatchGuard(const DispatchGuard&) = delete;
    DispatchGuard& operator=(const DispatchGuard&) = delete;
};

} // namespace

QZEBffNode::QZEBffNode(QZEBffNode* parentNode, const char* nodeName, int access)
    : QObject(nullptr), parent(parentNode), file(parentNode ? parentNode->file : nullptr), accessMask(access)
{
    if (!parentNode) {
        record = new zebnode(nullptr);
    } else {
        record = new zebnode(this, QByteArray(nodeName ? nodeName : ""));
        if (zebnode* up = parentNode->record) {
            if (up->updating()) {
                up->setChild(record->name, record);
                up->keep(record);
            } else {
                // Children entered outside an update are listed by name until
                // the parent's next update.
                up->order.clear();
                up->names.clear();
                up->kept.clear();
                up->setChild(record->name, record);
            }
        }
    }
    ++newNodes;
    ++liveNodes;
    if (liveNodes > maxNodes)
        maxNodes = liveNodes;
}

QZEBffNode::~QZEBffNode()
{
    if (record && record->updating()) {
        // The lines the unload and the record's destruction report; the
        // children are deleted all the same instead of being left behind.
        record->error(" : update not finished.\n");
        record->error(" : update not finished.\n");
        record->error(" : destructor called within update.\n");
        record->deleteSubtree();
        record->finishUpdate(true);
    }
    unloadChildren();
    if (record) {
        zebnode* own = record;
        record = nullptr;
        own->node = nullptr;
        delete own;
    }
    --liveNodes;
}

QByteArray QZEBffNode::name() const
{
    return record ? record->name : QByteArray();
}

int QZEBffNode::childCount() const
{
    if (!record)
        return 0;
    return record->order.isEmpty() ? int(record->children.size()) : int(record->order.size());
}

// --- Paths ---

QByteArray QZEBffNode::nodePath()
{
    if (!pathValid) {
        buildNodePath();
        pathValid = true;
    }
    return path;
}

void QZEBffNode::buildNodePath()
{
    if (!parent) {
        path = "/";
        return;
    }
    path = parent->nodePath();
    if (path != "/")
        path += '/';
    path += name();
}

void QZEBffNode::invalidatePath()
{
    pathValid = false;
    // Every existing child, loaded or not: children kept for reuse would
    // otherwise answer with a path that names another element.
    for (QZEBffNode* child : childNames(4))
        child->invalidatePath();
    emit nodePathChanged();
}

// A list's path carries its element only while it is loaded: dropping the
// loaded flag of a list with an element changes its path.
static bool showsElement(QZEBffNode* node)
{
    auto* list = qobject_cast<QZEBffList*>(node);
    return list && list->isElementLoaded();
}

void QZEBffNode::invalidateChildren()
{
    if (!loaded)
        return;
    const bool pathChanges = showsElement(this);
    if (record) {
        for (zebnode* child : record->listed()) {
            if (child->node) {
                child->node->invalidatePath();
                child->node->invalidateChildren();
            }
        }
    }
    loaded = false;
    if (pathChanges)
        invalidatePath();
}

QZEBffNode* QZEBffNode::findNode(const char* nodePathText, int mode)
{
    ++findNodeCalls;
    if (!nodePathText || !*nodePathText)
        return this;

    QZEBffNode* current = this;
    const char* rest = nodePathText;
    if (*rest == '/') {
        // Resolution from the file node; "//a" is the same as "/a".
        while (*rest == '/')
            ++rest;
        if (!file)
            return nullptr;
        current = file;
        ++findNodeCalls;
        if (!*rest)
            return current;
    }

    const size_t length = std::strlen(rest);
    if (length > maxPathLength) {
        postMessage(tr("[ERROR] Node path overflow with \"%1\".").arg(QString::fromLatin1(rest)), true);
        return nullptr;
    }
    if (!current->loaded)
        current->load();

    QByteArray work(rest, qsizetype(length));
    if (work.size() > 1 && work.endsWith('/'))
        work.chop(1);

    qsizetype pos = 0;
    while (current) {
        qsizetype end = work.indexOf('/', pos);
        const bool last = end < 0;
        if (last)
            end = work.size();
        const QByteArray component = work.mid(pos, end - pos);
        pos = end + 1;

        const qsizetype hash = component.indexOf('#');
        const QByteArray name = hash < 0 ? component : component.left(hash);
        if (name.isEmpty() || name == ".") {
            // stays
        } else if (name == "..") {
            current = current->parentNode();
        } else {
            zebnode* entry = current->record ? current->record->children.value(name, nullptr) : nullptr;
            current = entry ? entry->node : nullptr;
        }
        if (!current)
            break;

        auto* list = qobject_cast<QZEBffList*>(current);
        if (hash >= 0) {
            if (!list) {
                postMessage(tr("[WARNING] Element index given for none list node \"%1\".")
                                .arg(QString::fromLatin1(name)),
                            true);
                return nullptr;
            }
            // The index is read like "%d": optional blanks and sign, then
            // digits; anything else, a negative or an oversized number fails.
            const QByteArray digits = component.mid(hash + 1);
            const char* p = digits.constData();
            while (*p == ' ' || *p == '\t' || *p == '\n')
                ++p;
            bool negative = false;
            if (*p == '+' || *p == '-')
                negative = *p++ == '-';
            if (*p < '0' || *p > '9')
                return nullptr;
            long long index = 0;
            while (*p >= '0' && *p <= '9') {
                index = index * 10 + (*p++ - '0');
                if (index > INT_MAX)
                    return nullptr;
            }
            if (negative && index != 0)
                return nullptr;
            if (!list->selectElement(unsigned(index)))
                return nullptr;
        } else if (list) {
            if (!last) {
                qsizetype nextEnd = work.indexOf('/', pos);
                if (nextEnd < 0)
                    nextEnd = work.size();
                const bool up = work.mid(pos, nextEnd - pos) == "..";
                if (!up && !list->isElementLoaded()) {
                    postMessage(tr("[WARNING] No index given for unloaded intermediate list node \"%1\".")
                                    .arg(QString::fromLatin1(name)),
                                true);
                    return nullptr;
                }
            } else {
                list->selectElement(unsigned(-1));
            }
        }
        if (last)
            break;
        if (!current->loaded)
            current->load();
    }
    Q_UNUSED(mode);
    return current;
}

QZEBffValue* QZEBffNode::valueChild(const char* childName) const
{
    if (!record || !childName)
        return nullptr;
    zebnode* entry = record->children.value(QByteArray(childName), nullptr);
    return entry ? qobject_cast<QZEBffValue*>(entry->node) : nullptr;
}

void QZEBffNode::editState(QZEBClipboard* clipboard, const QZEBffSelection& selection, bool* changedFlag,
                           bool* removable, bool* copyable, bool* pastable, bool* growable)
{
    if (changedFlag)
        *changedFlag = file ? file->changedFlag : false;
    if (removable)
        *removable = canRemove(clipboard, selection);
    if (copyable)
        *copyable = canCopy(clipboard, selection);
    if (pastable)
        *pastable = canPaste(clipboard, selection);
    if (growable)
        *growable = canGrow(selection);
}

// --- Tree ---

QZEBffNode* QZEBffNode::parentNode()
{
    return parent;
}

QList<QZEBffNode*> QZEBffNode::childNames(int flags)
{
    if ((flags & 1) && !loaded)
        load();
    QList<QZEBffNode*> result;
    if (!record || !((flags & 4) || ((flags & 2) && loaded)))
        return result;
    for (zebnode* child : record->listed())
        if (child->node)
            result.append(child->node);
    return result;
}

QZEBffFile* QZEBffNode::fileNode()
{
    return file;
}

int QZEBffNode::fileKind()
{
    return file && file != this ? file->fileKind() : 0;
}

int QZEBffNode::access()
{
    if (accessMask)
        return parent ? (accessMask & parent->access()) : accessMask;
    return parent ? parent->access() : 0;
}

// --- Edit protocol ---

bool QZEBffNode::canRemove(QZEBClipboard*, const QZEBffSelection&)
{
    return (editFlags & 1) && (access() & 2);
}

bool QZEBffNode::canCopy(QZEBClipboard* clipboard, const QZEBffSelection&)
{
    return (editFlags & 2) && clipboard;
}

bool QZEBffNode::canPaste(QZEBClipboard*, const QZEBffSelection&)
{
    return false;
}

bool QZEBffNode::canGrow(const QZEBffSelection&)
{
    return (editFlags & 4) && (access() & 2);
}

QZEBffNode* QZEBffNode::dispatchTarget(const QZEBffSelection& selection, bool pattern)
{
    const char* target = selection.nodepath();
    if (!target || !*target)
        return nullptr;
    const QByteArray own = nodePath();
    if (pattern ? samePattern(target, own.constData()) : sameNode(target, own.constData()))
        return this;
    if (dispatchDepth >= maxDispatchDepth)
        return nullptr;
    // A relative path that leads back here names this node.
    return findNode(target, 3);
}

void QZEBffNode::notifyIf(int fixupLevel, bool notify)
{
    if (notify && fixupLevel > 0) {
        const QByteArray own = nodePath();
        notifyFormatChanged(own.constData());
    }
}

void QZEBffNode::remove(const QZEBffSelection& selection, int fixupLevel, bool notify)
{
    QZEBffNode* target = dispatchTarget(selection, false);
    if (!target)
        return;
    if (target != this) {
        DispatchGuard guard;
        target->remove(selection, fixupLevel, notify);
        return;
    }
    if (!parent)
        return;
    if (parent->loaded)
        parent->store();
    const QByteArray own = nodePath();
    // The parent may delete this node: nothing of it is used afterwards.
    parent->doRemoveChild(own.constData(), fixupLevel, notify);
}

bool QZEBffNode::copy(QZEBClipboard* clipboard, const QZEBffSelection& selection)
{
    if (!clipboard)
        return false;
    QZEBffNode* target = dispatchTarget(selection, false);
    if (!target)
        return false;
    if (target != this) {
        DispatchGuard guard;
        return target->copy(clipboard, selection);
    }
    if (!canCopy(clipboard, selection))
        return false;
    if (loaded)
        store();
    return doCopy(clipboard);
}

void QZEBffNode::paste(QZEBClipboard* clipboard, const QZEBffSelection& selection, int fixupLevel, bool notify)
{
    if (!clipboard)
        return;
    QZEBffNode* target = dispatchTarget(selection, true);
    if (!target)
        return;
    if (target != this) {
        DispatchGuard guard;
        target->paste(clipboard, selection, fixupLevel, notify);
        return;
    }
    if (!canPaste(clipboard, selection))
        return;
    if (selection.hasRange() && canRemove(clipboard, selection)) {
        // Removing the range may, in a subclass, take this node away.
        QPointer<QZEBffNode> self(this);
        remove(selection, 0, false);
        if (!self)
            return;
    } else if (loaded)
        store();
    doPaste(clipboard, selection);
    doFixup(fixupLevel);
    notifyIf(fixupLevel, notify);
}

void QZEBffNode::grow(const QZEBffSelection& selection, int fixupLevel, bool notify)
{
    QZEBffNode* target = dispatchTarget(selection, false);
    if (!target)
        return;
    if (target != this) {
        DispatchGuard guard;
        target->grow(selection, fixupLevel, notify);
        return;
    }
    if (!canGrow(selection))
        return;
    if (loaded)
        store();
    doGrow(selection);
    doFixup(fixupLevel);
    notifyIf(fixupLevel, notify);
}

void QZEBffNode::fixup(const QZEBffSelection& selection, int fixupLevel, bool notify)
{
    QZEBffNode* target = dispatchTarget(selection, false);
    if (!target)
        return;
    if (target != this) {
        DispatchGuard guard;
        target->fixup(selection, fixupLevel, notify);
        return;
    }
    if (loaded)
        store();
    doFixup(fixupLevel);
    notifyIf(fixupLevel, notify);
}

void QZEBffNode::doRemoveChild(const char* childPath, int, bool)
{
    postMessage(tr("[ERROR] Don't know how to remove child node \"%1\".").arg(QString::fromLatin1(childPath)), true);
}

bool QZEBffNode::doCopy(QZEBClipboard*)
{
    postMessage(tr("[ERROR] Don't know how to copy node \"%1\".").arg(QString::fromLatin1(nodePath())), true);
    return false;
}

void QZEBffNode::doPaste(QZEBClipboard* clipboard, const QZEBffSelection&)
{
    const char* format = clipboard ? clipboard->lastFormat() : nullptr;
    postMessage(tr("[ERROR] Don't know how to paste \"%1\" to node \"%2\".")
                    .arg(QString::fromLatin1(format ? format : ""), QString::fromLatin1(nodePath())),
                true);
}

void QZEBffNode::doGrow(const QZEBffSelection&)
{
    postMessage(tr("[ERROR] Don't know how to grow node \"%1\".").arg(QString::fromLatin1(nodePath())), true);
}

void QZEBffNode::doFixup(int) {}

bool QZEBffNode::importFrom(const QString&, const char*)
{
    return false;
}

bool QZEBffNode::exportTo(const QString&, const char*)
{
    return false;
}

// --- Loading and the batched update ---

void QZEBffNode::load()
{
    prepareUpdate();
    finishUpdate();
}

void QZEBffNode::store()
{
    for (QZEBffNode* child : childNames(2))
        if (child->loaded)
            child->store();
}

void QZEBffNode::unload()
{
    unloadChildren();
}

void QZEBffNode::unloadChildren()
{
    const bool pathChanges = showsElement(this);
    if (record) {
        if (record->updating()) {
            record->error(" : update not finished.\n");
            loaded = false;
            return;
        }
        record->deleteSubtree();
        record->clearChildren();
    }
    loaded = false;
    if (pathChanges)
        invalidatePath();
}

void QZEBffNode::createFixedChildren() {}

void QZEBffNode::prepareUpdate()
{
    if (record)
        record->prepareUpdate();
}

void QZEBffNode::updateChild(QZEBffNode* child)
{
    if (!child || !record || !record->updating() || !child->record)
        return;
    const QByteArray childName = child->record->name;
    auto it = record->children.find(childName);
    if (it == record->children.end() || it.value() != child->record)
        return;
    record->keep(child->record);
}

void QZEBffNode::finishUpdate()
{
    if (!record) {
        loaded = true;
        return;
    }
    if (!record->updating()) {
        record->error(" : update not prepared.\n");
        record->error(" : obsolete value list request out of update.\n");
        record->finishUpdate(true);
        loaded = true;
        return;
    }
    QList<zebnode*> obsolete;
    for (auto it = record->children.cbegin(); it != record->children.cend(); ++it)
        if (it.value() && !record->kept.contains(it.key()))
            obsolete.append(it.value());
    for (zebnode* child : obsolete) {
        child->deleteSubtree();
        if (QZEBffNode* childNode = child->node) {
            child->node = nullptr;
            childNode->record = nullptr;
            delete childNode;
        }
    }
    record->finishUpdate(true);
    loaded = true;
}

QZEBffValue* QZEBffNode::updateTextValue(const char* childName, const QString& text, int access)
{
    if (QZEBffValue* value = valueChild(childName)) {
        value->setText(text);
        updateChild(value);
        return value;
    }
    return new QZEBffValue(this, text, childName, access);
}

QZEBffValue* QZEBffNode::updateBytesValue(const char* childName, unsigned length, const void* bytes, int access)
{
    if (QZEBffValue* value = valueChild(childName)) {
        value->setType(2);
        value->setBytes(bytes, int(length));
        value->setHex(false);
        value->accessMask = access;
        updateChild(value);
        return value;
    }
    return new QZEBffValue(this, length, bytes, childName, access);
}

QZEBffValue* QZEBffNode::updateIntValue(const char* childName, int type, int number, bool hex, int access)
{
    if (QZEBffValue* value = valueChild(childName)) {
        value->setType(type);
        value->setInteger(number);
        value->setHex(hex);
        value->accessMask = access;
        updateChild(value);
        return value;
    }
    return new QZEBffValue(this, type, number, hex, childName, access);
}

QZEBffValue* QZEBffNode::updateRealValue(const char* childName, int type, double number, int access)
{
    if (QZEBffValue* value = valueChild(childName)) {
        value->setType(type);
        value->setReal(number);
        value->setHex(false);
        value->accessMask = access;
        updateChild(value);
        return value;
    }
    return new QZEBffValue(this, type, number, childName, access);
}

// --- Change notification ---

void QZEBffNode::notifyFormatChanged(const char* changedPath)
{
    changed = true;
    if (parent)
        parent->notifyFormatChanged(changedPath);
}

QZEBffSelection* QZEBffNode::lastChange()
{
    return file && file != this ? file->lastChange() : nullptr;
}

QZEBffSelection* QZEBffNode::auxSelection1()
{
    return file && file != this ? file->auxSelection1() : nullptr;
}

QZEBffSelection* QZEBffNode::auxSelection2()
{
    return file && file != this ? file->auxSelection2() : nullptr;
}

// --- Dumps ---

QString QZEBffNode::xmlEscaped(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
        case '&': result += QLatin1String("&amp;"); break;
        case '<': result += QLatin1String("&lt;"); break;
        case '>': result += QLatin1String("&gt;"); break;
        case '"': result += QLatin1String("&quot;"); break;
        case '\'': result += QLatin1String("&apos;"); break;
        default:
            // Control characters other than tab and line ends cannot appear in
            // XML 1.0 at all; they are written as a replacement character.
            if (c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r')
                result += QChar(0xfffd);
            else
                result += c;
        }
    }
    return result;
}

QString QZEBffNode::xmlIndent()
{
    const QByteArray own = nodePath();
    if (own == "/")
        return QString();
    return QString(int(own.count('/')), u' ');
}

void QZEBffNode::dumpXml(QTextStream& stream, unsigned maxElements, const char* attrName, const char* attrValue)
{
    const bool root = nodePath() == "/";
    const QString tag = root ? QStringLiteral("ZEBFFL") : QString::fromLatin1(name());
    const QString indent = xmlIndent();
    const QList<QZEBffNode*> children = childNames(3);
    if (root)
        stream << "<?xml version=\"1.0\"?>\n";
    stream << indent << '<' << tag;
    if (attrName && attrValue)
        stream << ' ' << attrName << "=\"" << xmlEscaped(QString::fromLatin1(attrValue)) << "\">\n";
    else
        stream << ">\n";
    for (QZEBffNode* child : children)
        child->dumpXml(stream, maxElements, nullptr, nullptr);
    stream << indent << "</" << tag << ">\n";
}

void QZEBffNode::dumpText(const char* fileName)
{
    if (!fileName || !*fileName)
        return;
    QFile out(QString::fromLocal8Bit(fileName));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    out.write(tr("[NOTE] Don't know how to dump node \"%1\".").arg(QString::fromLatin1(nodePath())).toLocal8Bit());
    out.close();
}
