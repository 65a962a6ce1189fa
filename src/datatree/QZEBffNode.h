// Base node of the font data tree. A node owns its children through its
// update record; nodes are not Qt children of each other. Children are built
// on demand (load), written back (store) and rebuilt in batched updates.
#pragma once

#include "datatree/QZEBff.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

class QTextStream;
class QZEBClipboard;
class QZEBffFile;
class QZEBffSelection;
class QZEBffValue;
class zebnode;

// Process-wide node statistics, printed by main when the program ends.
extern unsigned findNodeCalls;
extern int newNodes;
extern int liveNodes;
extern int maxNodes;

class QZEBffNode : public QObject, public QZEBff
{
    Q_OBJECT

public:
    QZEBffNode(QZEBffNode* parent, const char* name, int access);
    ~QZEBffNode() override;

    // The name under which the node is entered in its parent (empty for a
    // file node).
    QByteArray name() const;
    // Number of children: the update-ordered list, or all named records when
    // that list is empty.
    int childCount() const;

    QByteArray nodePath();
    QZEBffNode* findNode(const char* path, int mode = 3);
    void invalidatePath();
    void invalidateChildren();
    // The child entered under name, kept by a running update yet or not.
    QZEBffNode* enteredChild(const char* name) const;
    QZEBffValue* valueChild(const char* name) const;
    void editState(QZEBClipboard* clipboard, const QZEBffSelection& selection, bool* changedFlag,
                   bool* canRemove, bool* canCopy, bool* canPaste, bool* canGrow);

    virtual QZEBffNode* parentNode();
    // Children* flags.
    virtual QList<QZEBffNode*> childNames(int flags);
    // False for a node that never has children, known without loading it:
    // a view then need not load it to draw it.
    virtual bool mayHaveChildren() { return true; }
    virtual QZEBffFile* fileNode();
    virtual int fileKind();
    virtual int access();
    virtual bool canRemove(QZEBClipboard* clipboard, const QZEBffSelection& selection);
    virtual bool canCopy(QZEBClipboard* clipboard, const QZEBffSelection& selection);
    virtual bool canPaste(QZEBClipboard* clipboard, const QZEBffSelection& selection);
    virtual bool canGrow(const QZEBffSelection& selection);
    virtual void remove(const QZEBffSelection& selection, int fixupLevel, bool notify);
    virtual bool copy(QZEBClipboard* clipboard, const QZEBffSelection& selection);
    virtual void paste(QZEBClipboard* clipboard, const QZEBffSelection& selection, int fixupLevel, bool notify);
    virtual void grow(const QZEBffSelection& selection, int fixupLevel, bool notify);
    virtual void fixup(const QZEBffSelection& selection, int fixupLevel, bool notify);
    virtual void dumpXml(QTextStream& stream, unsigned maxElements, const char* attrName, const char* attrValue);
    virtual void dumpText(const char* fileName);
    virtual bool importFrom(const QString& path, const char* format);
    virtual bool exportTo(const QString& path, const char* format);
    virtual void load();
    virtual void store();
    virtual void unload();
    virtual void createFixedChildren();
    virtual void prepareUpdate();
    virtual QZEBffValue* updateTextValue(const char* name, const QString& text, int access);
    virtual QZEBffValue* updateBytesValue(const char* name, unsigned length, const void* bytes, int access);
    virtual QZEBffValue* updateIntValue(const char* name, int type, int value, bool hex, int access);
    virtual QZEBffValue* updateRealValue(const char* name, int type, double value, int access);
    virtual void updateChild(QZEBffNode* child);
    virtual void finishUpdate();
    virtual void notifyFormatChanged(const char* path);
    virtual QZEBffSelection* lastChange();
    virtual QZEBffSelection* auxSelection1();
    virtual QZEBffSelection* auxSelection2();
    virtual void buildNodePath();
    virtual void doRemoveChild(const char* childPath, int fixupLevel, bool notify);
    virtual bool doCopy(QZEBClipboard* clipboard);
    virtual void doPaste(QZEBClipboard* clipboard, const QZEBffSelection& selection);
    virtual void doGrow(const QZEBffSelection& selection);
    virtual void doFixup(int fixupLevel);

    // Text for the XML dump: "&", "<", ">" escaped (and quotes, for an
    // attribute value), control characters that XML cannot hold replaced, so
    // every dump is well-formed.
    static QString xmlEscaped(const QString& text, bool attribute = false);
    // An element name for a node name from font data ("1abc", "a<b", "OS/2 "):
    // every character XML does not allow in a name becomes "_", and a name
    // that cannot begin one gets a leading "_". Valid names stay as they are.
    static QString xmlName(const QString& name);
    // Writes the start tag: the element name of nodeName, then the original
    // as attribute "name" when the two differ, then attrName="attrValue".
    static void writeXmlStartTag(QTextStream& stream, const QString& tag, const QString& nodeName,
                                 const char* attrName, const char* attrValue);
    // Indentation of the node in the XML dump: one blank per "/" of its path,
    // none for the file node.
    QString xmlIndent();

    // --- State ---
    // StatusValid at construction; StatusFailed after a failed operation.
    int status() const { return status_; }
    void setStatus(int status) { status_ = status; }
    // Edit* flags the node allows; 0 at construction, set by subclasses.
    unsigned editFlags() const { return editFlags_; }
    void setEditFlags(unsigned flags) { editFlags_ = flags; }
    // Access* bits of the node itself; 0 inherits the parent's access.
    int accessMask() const { return accessMask_; }
    void setAccessMask(int mask) { accessMask_ = mask; }
    // The children are built and current.
    bool isLoaded() const { return loaded_; }
    void setLoaded(bool loaded) { loaded_ = loaded; }
    // A change was notified at or below this node; table nodes read it to
    // know whether their bytes must be encoded again.
    bool isChanged() const { return changed_; }
    void setChanged(bool changed) { changed_ = changed; }
    // Table nodes lower it when their record must be rebuilt.
    int loadLevel() const { return loadLevel_; }
    void setLoadLevel(int level) { loadLevel_ = level; }

    static constexpr int AccessRead = 1;
    static constexpr int AccessWrite = 2;
    static constexpr unsigned EditRemove = 1;
    static constexpr unsigned EditCopy = 2;
    static constexpr unsigned EditGrow = 4;
    // childNames flags: load first when not loaded; list when loaded; list
    // whatever the state.
    static constexpr int ChildrenLoad = 1;
    static constexpr int ChildrenIfLoaded = 2;
    static constexpr int ChildrenAlways = 4;
    static constexpr int StatusValid = 1;
    static constexpr int StatusFailed = 2;

signals:
    void nodePathChanged();

protected:
    // Base unload, also run by the destructor (never an override).
    void unloadChildren();
    // The node an edit request is for: this node when the selection's path
    // names it (a trailing index ignored, or every index for paste), else the
    // node the path resolves to; null when there is none.
    QZEBffNode* dispatchTarget(const QZEBffSelection& selection, bool pattern);
    // Announces a change at this node's path when notify is set and the
    // fixup level is above 0.
    void notifyIf(int fixupLevel, bool notify);
    // The node's update record; null once the update machinery took it.
    zebnode* nodeRecord() const { return record_; }
    // The cached path that buildNodePath builds.
    QByteArray& cachedPath() { return path_; }
    // A file node is the root of its own tree.
    void bindFileNode(QZEBffFile* file) { file_ = file; }

private:
    // The record links and unlinks its node.
    friend class zebnode;

    QZEBffNode* parent_;    // null for a file node
    QZEBffFile* file_;      // file node at the root of the tree
    QByteArray path_;       // cached node path
    bool pathValid_ = false;
    int status_ = StatusValid;
    unsigned editFlags_ = 0;
    int accessMask_;
    bool loaded_ = false;
    bool changed_ = false;
    zebnode* record_ = nullptr;
    int loadLevel_ = 2;
};
