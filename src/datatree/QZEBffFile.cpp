#include "datatree/QZEBffFile.h"

#include "datatree/treeMessage.h"
#include "datatree/QZEBffSelection.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cstdio>

#include <sys/stat.h>

QZEBffFile::QZEBffFile(const QString& newPath, int access) : QZEBffNode(nullptr, nullptr, access)
{
    bindFileNode(this);
    filePath = newPath.isEmpty() ? QString() : QFileInfo(newPath).absoluteFilePath();
    localPath = QFile::encodeName(filePath);
}

QZEBffFile::~QZEBffFile()
{
    beginDestruction();
    // The tree goes first, while the file node is still whole: nodes being
    // deleted may still ask their file node for its selections or kind.
    unloadChildren();
    delete lastChangeSel;
    delete auxSel1;
    delete auxSel2;
    lastChangeSel = auxSel1 = auxSel2 = nullptr;
}

void QZEBffFile::beginDestruction()
{
    if (beingDestroyed)
        return;
    // The mark comes first: a handle whose turn in the signal has not come
    // yet must already find the file gone when a callback reaches it.
    beingDestroyed = true;
    emit destructionBegun();
}

int QZEBffFile::fileKind()
{
    return kind;
}

int QZEBffFile::access()
{
    if (const int own = QZEBffNode::access())
        return own;
    if (accessHolds > 0 && heldAccess >= 0)
        return heldAccess;
    const int found = fileAccess(filePath, 2) ? 2 : fileAccess(filePath, 1) ? 1 : 0;
    if (accessHolds > 0)
        heldAccess = found;
    return found;
}

QZEBffFile::AccessHold::AccessHold(QZEBffNode* node) : file_(node ? node->fileNode() : nullptr)
{
    if (file_)
        ++file_->accessHolds;
}

QZEBffFile::AccessHold::~AccessHold()
{
    if (file_ && --file_->accessHolds == 0)
        file_->heldAccess = -1;
}

void QZEBffFile::notifyFormatChanged(const char* changedPath)
{
    // Observers run inside the emission and may rebuild the node that owns
    // the path text: keep a copy.
    const QByteArray where(changedPath ? changedPath : "");
    setChanged(true);
    std::printf("*** format has been changed at \"%s\"%s\n", where.constData(),
                signalsBlocked() ? ", signals blocked." : ".");
    std::fflush(stdout);
    recordChange(&lastChangeSel, where.constData(), unsigned(-1), unsigned(-1));
    emit formatChanged(where.constData());
    emit formatChanged();
    setChanged();
}

QZEBffSelection* QZEBffFile::lastChange()
{
    return lastChangeSel;
}

QZEBffSelection* QZEBffFile::auxSelection1()
{
    return auxSel1;
}

QZEBffSelection* QZEBffFile::auxSelection2()
{
    return auxSel2;
}

int QZEBffFile::reload()
{
    unload();
    setStatus(StatusValid);
    return 1;
}

int QZEBffFile::setFilePath(const QString& newPath)
{
    if (!checkWriteAccess(newPath)) {
        setStatus(StatusFailed);
        return StatusFailed;
    }
    // The data is read from the file it came from before the path moves: a
    // tree that was never built would otherwise be saved as nothing.
    if (!isLoaded())
        load();
    const QString previous = filePath;
    assignPath(newPath);
    if (filePath.isEmpty())
        return status();
    // An existing file at the target is not removed beforehand: the store
    // writes a complete new file and only then replaces the old one, so a
    // failed save leaves it as it was. The outcome is this store's own: an
    // earlier failure must neither fail it nor hide its failure.
    setStatus(StatusValid);
    if (isLoaded() && childCount() > 0)
        store();
    else
        setStatus(StatusFailed);
    if (status() == StatusFailed) {
        // The data stays bound to the file it came from.
        assignPath(previous);
        return StatusFailed;
    }
    emit filePathChanged();
    return StatusValid;
}

bool QZEBffFile::checkWriteAccess(const QString& path)
{
    const WriteAccess verdict = writeAccess(path);
    if (verdict == WriteAllowed)
        return true;
    // A file that looks writable but sits in a read-only folder would
    // puzzle the user without the reason.
    if (verdict == WriteFolderReadOnly)
        treeMessage(tr("[ERROR] File \"%1\" access denied: folder \"%2\" is read-only.")
                        .arg(path, QFileInfo(path).absolutePath()),
                    true);
    else
        treeMessage(tr("[ERROR] File \"%1\" access denied.").arg(path), true);
    return false;
}

void QZEBffFile::assignPath(const QString& newPath)
{
    filePath = newPath.isEmpty() ? QString() : QFileInfo(newPath).absoluteFilePath();
    localPath = QFile::encodeName(filePath);
}

void QZEBffFile::setChanged()
{
    if (changedFlag && !changeUnannounced)
        return;
    changedFlag = true;
    // Editors fill a new row with the file's signals blocked and announce
    // it once afterwards; the flag's signal must not be lost on the way, or
    // File > Save would stay off for a changed file.
    changeUnannounced = signalsBlocked();
    if (!changeUnannounced)
        emit changedFlagChanged();
}

void QZEBffFile::clearChanged()
{
    changeUnannounced = false;
    if (!changedFlag)
        return;
    changedFlag = false;
    emit changedFlagChanged();
}

void QZEBffFile::recordChange(QZEBffSelection** selection, const char* changePath, unsigned first, unsigned last)
{
    if (!selection)
        return;
    if (*selection)
        (*selection)->set(changePath, first, last);
    else
        *selection = new QZEBffSelection(changePath, first, last);
}

bool QZEBffFile::writeThroughTemporary(const QString& target, const std::function<bool(const QString&)>& write)
{
    if (target.isEmpty() || !write)
        return false;
    // Saving through a symbolic link writes the font it points to; the link
    // stays a link.
    QString destination = QFileInfo(target).absoluteFilePath();
    if (QFileInfo(destination).isSymLink()) {
        const QString linked = QFileInfo(destination).canonicalFilePath();
        destination = linked.isEmpty() ? QFileInfo(destination).symLinkTarget() : linked;
    }
    const QByteArray destinationName = QFile::encodeName(destination);
    struct stat existing {};
    const bool exists = ::stat(destinationName.constData(), &existing) == 0;

    QTemporaryFile temp(destination + QLatin1String(".XXXXXX"));
    if (!temp.open())
        return false;
    const QString tempPath = temp.fileName();
    temp.close();
    if (!write(tempPath))
        return false;  // the temporary file goes with `temp`
    // The new file gets the mode of the file it replaces, or that of a file
    // created normally (0666 less the umask), not the temporary file's 0600.
    mode_t mode;
    if (exists) {
        mode = existing.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (::chmod(QFile::encodeName(tempPath).constData(), mode) != 0)
        return false;
    // rename(2) replaces the target in one step.
    if (std::rename(QFile::encodeName(tempPath).constData(), destinationName.constData()) != 0)
        return false;
    temp.setAutoRemove(false);
    return true;
}
