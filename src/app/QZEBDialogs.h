// The one place where the program asks the user through a standard dialog.
// Every file dialog, message box and modal dialog run goes through here, so
// that tests can install handlers that answer at once (nothing then waits for
// a person); without a handler the standard Qt dialogs run.
#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <functional>

class QDialog;
class QWidget;

struct QZEBFileDialogRequest {
    enum Kind { OpenFiles, OpenFile, SaveFile };
    Kind kind = OpenFile;
    QWidget* parent = nullptr;
    QString caption;
    QString directory;      // start directory or proposed file name
    QString filter;         // ";;"-separated filter list
    QString selectedFilter; // the filter selected when the dialog opens
};

struct QZEBFileDialogAnswer {
    QStringList files;      // empty: cancelled
    QString selectedFilter; // the filter selected when the dialog closed
};

struct QZEBMessageBoxRequest {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QWidget* parent = nullptr;
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    // Texts that replace the standard texts of some buttons.
    QList<QPair<QMessageBox::StandardButton, QString>> buttonTexts;
};

namespace QZEBDialogs {

using FileDialogHandler = std::function<QZEBFileDialogAnswer(const QZEBFileDialogRequest&)>;
using MessageBoxHandler = std::function<QMessageBox::StandardButton(const QZEBMessageBoxRequest&)>;
using ModalDialogHandler = std::function<int(QDialog*)>;
// Asked at every step of long work (QZEBProgress) in place of its progress
// dialog: the label, the value and the maximum (0 for an unknown amount);
// false cancels the work.
using ProgressHandler = std::function<bool(const QString& label, int value, int maximum)>;

// Install a handler (an empty one restores the standard dialogs); each
// returns the handler it replaces.
FileDialogHandler setFileDialogHandler(FileDialogHandler handler);
MessageBoxHandler setMessageBoxHandler(MessageBoxHandler handler);
ModalDialogHandler setModalDialogHandler(ModalDialogHandler handler);
ProgressHandler setProgressHandler(ProgressHandler handler);
// The installed progress handler; empty when the progress dialog runs.
const ProgressHandler& progressHandler();

// QFileDialog::getOpenFileNames, getOpenFileName and getSaveFileName with no
// options; `selectedFilter` (may be null) goes in as the selected filter and
// comes back as the one chosen.
QStringList getOpenFileNames(QWidget* parent, const QString& caption, const QString& directory,
                             const QString& filter, QString* selectedFilter = nullptr);
QString getOpenFileName(QWidget* parent, const QString& caption, const QString& directory,
                        const QString& filter, QString* selectedFilter = nullptr);
QString getSaveFileName(QWidget* parent, const QString& caption, const QString& directory,
                        const QString& filter, QString* selectedFilter = nullptr);

// A standard message box; the button the user pressed.
QMessageBox::StandardButton messageBox(const QZEBMessageBoxRequest& request);

// Runs a dialog modally (QDialog::exec) and returns its result.
int execDialog(QDialog* dialog);

} // namespace QZEBDialogs
