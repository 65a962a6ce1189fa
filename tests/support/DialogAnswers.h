// Answers the program's file dialogs, message boxes and modal dialogs in
// tests: answers are queued in advance, every request is recorded, and a
// request without a queued answer is answered as cancelled, so nothing ever
// waits for a person. The former handlers come back when this goes.
#pragma once

#include "app/QZEBDialogs.h"

#include <QDialog>
#include <QList>
#include <deque>

namespace vorna::test {

class DialogAnswers {
public:
    DialogAnswers()
    {
        formerFile_ = QZEBDialogs::setFileDialogHandler([this](const QZEBFileDialogRequest& r) {
            fileRequests << r;
            if (fileAnswers_.empty())
                return QZEBFileDialogAnswer{};
            QZEBFileDialogAnswer answer = fileAnswers_.front();
            fileAnswers_.pop_front();
            return answer;
        });
        formerBox_ = QZEBDialogs::setMessageBoxHandler([this](const QZEBMessageBoxRequest& r) {
            boxRequests << r;
            if (boxAnswers_.empty())
                return QMessageBox::Cancel;
            const QMessageBox::StandardButton answer = boxAnswers_.front();
            boxAnswers_.pop_front();
            return answer;
        });
        formerModal_ = QZEBDialogs::setModalDialogHandler([this](QDialog* dialog) {
            modalDialogs << dialog;
            return int(QDialog::Rejected);
        });
    }
    ~DialogAnswers()
    {
        QZEBDialogs::setFileDialogHandler(std::move(formerFile_));
        QZEBDialogs::setMessageBoxHandler(std::move(formerBox_));
        QZEBDialogs::setModalDialogHandler(std::move(formerModal_));
    }
    DialogAnswers(const DialogAnswers&) = delete;
    DialogAnswers& operator=(const DialogAnswers&) = delete;

    // The next file dialog returns these files with this filter selected.
    void answerFiles(const QStringList& files, const QString& selectedFilter = QString())
    {
        fileAnswers_.push_back(QZEBFileDialogAnswer{files, selectedFilter});
    }
    void answerFile(const QString& file, const QString& selectedFilter = QString())
    {
        answerFiles(QStringList{file}, selectedFilter);
    }
    void answerBox(QMessageBox::StandardButton button) { boxAnswers_.push_back(button); }

    QList<QZEBFileDialogRequest> fileRequests;
    QList<QZEBMessageBoxRequest> boxRequests;
    QList<QDialog*> modalDialogs; // only valid while the dialog lives

private:
    std::deque<QZEBFileDialogAnswer> fileAnswers_;
    std::deque<QMessageBox::StandardButton> boxAnswers_;
    QZEBDialogs::FileDialogHandler formerFile_;
    QZEBDialogs::MessageBoxHandler formerBox_;
    QZEBDialogs::ModalDialogHandler formerModal_;
};

} // namespace vorna::test
