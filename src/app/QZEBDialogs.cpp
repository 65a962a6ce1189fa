/*
 * Routes each question to the user either to an installed handler or, when there is none, to the
 * standard Qt dialog. The three file dialog functions pack their arguments into a request through
 * ask(), and runFileDialog() answers it; message boxes and modal dialogs make the same choice in
 * their own functions. The handlers are shared by the whole program and stay installed until
 * replaced, so whoever installs one temporarily has to put back the handler that the setter
 * returned. The progress handler is only stored and handed out here, not called.
 */
#include "app/QZEBDialogs.h"

#include <QAbstractButton>

#include <QDialog>
#include <QFileDialog>

namespace {
// The handler is a local static, built on first use, so it is ready even if called while other
// static objects are being initialised. Returning a reference lets the same function serve for
// reading and replacing.
QZEBDialogs::FileDialogHandler& fileHandler()
{
    static QZEBDialogs::FileDialogHandler handler;
    return handler;
}

QZEBDialogs::MessageBoxHandler& boxHandler()
{
    static QZEBDialogs::MessageBoxHandler handler;
    return handler;
}

QZEBDialogs::ModalDialogHandler& modalHandler()
{
    static QZEBDialogs::ModalDialogHandler handler;
    return handler;
}

QZEBDialogs::ProgressHandler& progressHandlerStore()
{
    static QZEBDialogs::ProgressHandler handler;
    return handler;
}

QZEBFileDialogAnswer runFileDialog(const QZEBFileDialogRequest& request)
{
    // An empty std::function tests false, which selects the Qt dialogs below. A handler's answer
    // is returned unaltered.
    if (fileHandler())
        return fileHandler()(request);
    QZEBFileDialogAnswer answer;
    // Start from the requested filter, so the answer still names it if the dialog does not change
    // it.
    answer.selectedFilter = request.selectedFilter;
    QString* selected = &answer.selectedFilter;
    switch (request.kind) {
    case QZEBFileDialogRequest::OpenFiles:
        answer.files = QFileDialog::getOpenFileNames(request.parent, request.caption,
                                                     request.directory, request.filter, selected);
        break;
    case QZEBFileDialogRequest::OpenFile: {
        const QString name = QFileDialog::getOpenFileName(request.parent, request.caption,
                                                          request.directory, request.filter,
                                                          selected);
        // Qt reports a cancelled dialog as an empty name. Adding it would give a list of one empty
        // string, which ask() would take for a chosen file.
        if (!name.isEmpty())
            answer.files << name;
        break;
    }
    case QZEBFileDialogRequest::SaveFile: {
        const QString name = QFileDialog::getSaveFileName(request.parent, request.caption,
                                                          request.directory, request.filter,
                                                          selected);
        if (!name.isEmpty())
            answer.files << name;
        break;
    }
    }
    return answer;
}

QZEBFileDialogAnswer ask(QZEBFileDialogRequest::Kind kind, QWidget* parent,
                         const QString& caption, const QString& directory,
                         const QString& filter, QString* selectedFilter)
{
    QZEBFileDialogRequest request;
    request.kind = kind;
    request.parent = parent;
    request.caption = caption;
    request.directory = directory;
    request.filter = filter;
    if (selectedFilter)
        request.selectedFilter = *selectedFilter;
    QZEBFileDialogAnswer answer = runFileDialog(request);
    // The caller's filter is overwritten only when a file was chosen; after a cancel it keeps its
    // old value.
    if (selectedFilter && !answer.files.isEmpty())
        *selectedFilter = answer.selectedFilter;
    return answer;
}
} // namespace

namespace QZEBDialogs {

FileDialogHandler setFileDialogHandler(FileDialogHandler handler)
{
    // Installs the new handler and returns the old one in one step, so a caller can restore it
    // later.
    return std::exchange(fileHandler(), std::move(handler));
}

MessageBoxHandler setMessageBoxHandler(MessageBoxHandler handler)
{
    return std::exchange(boxHandler(), std::move(handler));
}

ModalDialogHandler setModalDialogHandler(ModalDialogHandler handler)
{
    return std::exchange(modalHandler(), std::move(handler));
}

ProgressHandler setProgressHandler(ProgressHandler handler)
{
    return std::exchange(progressHandlerStore(), std::move(handler));
}

const ProgressHandler& progressHandler()
{
    // This refers to the stored handler itself, so a later setProgressHandler() changes what the
    // reference yields.
    return progressHandlerStore();
}

QStringList getOpenFileNames(QWidget* parent, const QString& caption, const QString& directory,
                             const QString& filter, QString* selectedFilter)
{
    return ask(QZEBFileDialogRequest::OpenFiles, parent, caption, directory, filter,
               selectedFilter).files;
}

QString getOpenFileName(QWidget* parent, const QString& caption, const QString& directory,
                        const QString& filter, QString* selectedFilter)
{
    // value(0) on an empty list gives an empty string, so a cancel reaches the caller as an empty
    // name.
    return ask(QZEBFileDialogRequest::OpenFile, parent, caption, directory, filter,
               selectedFilter).files.value(0);
}

QString getSaveFileName(QWidget* parent, const QString& caption, const QString& directory,
                        const QString& filter, QString* selectedFilter)
{
    return ask(QZEBFileDialogRequest::SaveFile, parent, caption, directory, filter,
               selectedFilter).files.value(0);
}

QMessageBox::StandardButton messageBox(const QZEBMessageBoxRequest& request)
{
    if (boxHandler())
        return boxHandler()(request);
    QMessageBox box(request.icon, request.title, request.text, request.buttons, request.parent);
    box.setDefaultButton(request.defaultButton);
    // A replacement text for a button that is not in request.buttons is skipped, because
    // box.button() then returns null.
    for (const auto& [button, text] : request.buttonTexts)
        if (QAbstractButton* b = box.button(button))
            b->setText(text);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

int execDialog(QDialog* dialog)
{
    // Checked before the handler, so a handler is never called with a null dialog.
    if (!dialog)
        return QDialog::Rejected;
    if (modalHandler())
        return modalHandler()(dialog);
    return dialog->exec();
}

} // namespace QZEBDialogs
