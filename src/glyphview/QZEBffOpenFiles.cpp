/*
 * Function-local statics hold the registered callback and action, made on first use; the QPointer
 * turns null when the action is destroyed, so openAction() then returns null, not a dangling
 * pointer.
 */
#include "glyphview/QZEBffOpenFiles.h"

#include <QAction>
#include <QPointer>

namespace {

QZEBffOpenFiles::FileList& fileList()
{
    static QZEBffOpenFiles::FileList list;
    return list;
}

QPointer<QAction>& action()
{
    static QPointer<QAction> open;
    return open;
}

} // namespace

void QZEBffOpenFiles::setSource(FileList files, QAction* openAction)
{
    fileList() = std::move(files);
    action() = openAction;
}

QList<QZEBffFile*> QZEBffOpenFiles::files() { return fileList() ? fileList()() : QList<QZEBffFile*>(); }

QAction* QZEBffOpenFiles::openAction() { return action(); }
