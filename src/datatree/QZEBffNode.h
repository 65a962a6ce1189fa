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
    QZEBffValue* valueChild(const char* name) const;
    void editState(QZEBClipboard* clipboard, const QZEBffSelection& selection, bool* changedFlag,
                   bool* canRemove, bool* canCopy, bool* canPaste, bool* canGrow);

    virtual QZEBffNode* parentNode();
    // Flag 1 loads first when not loaded; 2 lists when loaded; 4 always.
    virtual QList<QZEBffNode*> childNames(int flags);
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

    // Text for the XML dump: "&", "<", ">" and quotes escaped, control
    // characters that XML cannot hold replaced, so every dump is well-formed.
    static QString xmlEscaped(const QString& text);
    // Indentation of the node in the XML dump: one blank per "/" of its path,
    // none for the file node.
    QString xmlIndent();

signals:
    void nodePathChanged();

public:
    QZEBffNode* parent;     // null for a file node
    QZEBffFile* file;       // file node at the root of the tree
    QByteArray path;        // cached node path
    int status = 1;         // 1 valid, 2 after a failed operation
    unsigned char editFlags = 0;  // 1 remove, 2 copy, 4 grow
    int accessMask;         // 1 read, 2 write; 0 inherits the parent's
    bool loaded = false;
    bool pathValid = false;
    bool changed = false;   // a change was notified at or below this node
    zebnode* record = nullptr;
    int loadLevel = 2;      // table nodes lower it when their record must be rebuilt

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
};
