// Root node of the tree of one opened file: path, kind, changed flag. Every
// change notification of the tree ends here and is announced through the
// signals that windows, editors, handles and mediators watch.
#pragma once

#include "datatree/QZEBffNode.h"

#include <QByteArray>
#include <QPointer>
#include <QString>

#include <functional>

class QZEBffFile : public QZEBffNode
{
    Q_OBJECT

public:
    QZEBffFile(const QString& path, int access);
    ~QZEBffFile() override;

    int fileKind() override;
    int access() override;
    void notifyFormatChanged(const char* path) override;
    QZEBffSelection* lastChange() override;
    QZEBffSelection* auxSelection1() override;
    QZEBffSelection* auxSelection2() override;

    // Deletes the tree (rebuilt on the next access); status 1; returns 1.
    virtual int reload();
    // Save As: checks the target, takes the path and stores the data there.
    // Returns status (2 when refused or when the store failed, in which case
    // the old path is kept).
    virtual int setFilePath(const QString& path);
    // Whether the file may be saved at path; when not, says so and why.
    bool checkWriteAccess(const QString& path);
    // Takes the path (absolute) and its local 8-bit form; nothing else.
    virtual void assignPath(const QString& path);

    // The file's changed flag (changedFlag); the node's own changed state
    // stays reachable as setChanged(bool) and isChanged().
    using QZEBffNode::setChanged;
    void setChanged();
    void clearChanged();

    // Sets *selection to path with the range first..last (no range when
    // either is -1), creating it when missing.
    static void recordChange(QZEBffSelection** selection, const char* path, unsigned first, unsigned last);

    // Writes a file so that an existing target survives any failure: write
    // is called with the path of a fresh temporary file beside the target
    // and returns whether it wrote the whole file; only then does that file
    // replace the target (keeping the target's permissions). Returns whether
    // the target now holds the new contents.
    static bool writeThroughTemporary(const QString& target, const std::function<bool(const QString&)>& write);

    // While one is alive, the file's own access is asked of the file system
    // once: a pass that shows a screenful of value cells would otherwise ask
    // it for every cell, twice a file system call each.
    class AccessHold
    {
    public:
        explicit AccessHold(QZEBffNode* node);
        ~AccessHold();
        AccessHold(const AccessHold&) = delete;
        AccessHold& operator=(const AccessHold&) = delete;

    private:
        QPointer<QZEBffFile> file_;
    };

    // True once the destruction of the file node has begun.
    bool isBeingDestroyed() const { return beingDestroyed; }

signals:
    void formatChanged(const char* path);
    void formatChanged();
    void changedFlagChanged();
    void filePathChanged();
    // Values under the path were set anew by the program, not edited (a
    // save computes head.checkSumAdjustment for the file it wrote): views
    // show them again; the file holds no change for it.
    void valuesRefreshed(const char* path);
    // Sent once as the destruction of the file node begins, while the node
    // and its tree are still whole. QObject::destroyed comes only after
    // every destructor below QObject has run, too late for handles whose
    // holders call back (a grid closing moves the focus, a cell losing the
    // focus writes its edit through its handle).
    void destructionBegun();

protected:
    // The first step of the destructor of every file class (the most derived
    // destructor runs first): marks the node as going and sends
    // destructionBegun, once.
    void beginDestruction();

private:
    bool beingDestroyed = false;
    // The flag turned on while the file's signals were blocked: its signal
    // is still owed and goes out with the next change.
    bool changeUnannounced = false;
    int accessHolds = 0;
    int heldAccess = -1;

public:
    QString filePath;
    QByteArray localPath;
    int kind = 0;
    bool changedFlag = false;
    QZEBffSelection* lastChangeSel = nullptr;
    QZEBffSelection* auxSel1 = nullptr;
    QZEBffSelection* auxSel2 = nullptr;
};
