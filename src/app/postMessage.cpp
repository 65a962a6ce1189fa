/*
 * Routes message text: an installed observer sees it first, then the running QZEBApplication takes
 * it, or standard output if there is none. The char* entry points convert their text to QString
 * and end in postMessage. The level and sink functions act on the application and do nothing
 * without one.
 */
#include "app/postMessage.h"
#include "app/messageObserver.h"
#include "app/QZEBApplication.h"

#include <QCoreApplication>
#include <QString>
#include <cstdio>
#include <cstring>

namespace {
MessageObserver& observer()
{
    // Built on first use, so a message sent during static initialisation finds a valid, empty
    // observer.
    static MessageObserver current;
    return current;
}

QZEBApplication* runningApplication()
{
    // Null also when the instance is a plain QCoreApplication.
    return qobject_cast<QZEBApplication*>(QCoreApplication::instance());
}
} // namespace

MessageObserver setMessageObserver(MessageObserver next)
{
    MessageObserver former = std::move(observer());
    observer() = std::move(next);
    return former;
}

void postMessage(const QString& text, bool newline)
{
    if (observer())
        observer()(text, newline);
    if (QZEBApplication* app = runningApplication()) {
        app->message(text, newline);
        return;
    }
    fputs(text.toLocal8Bit().constData(), stdout);
    if (newline)
        fputs("\n", stdout);
    // Block-buffered when it is a pipe or a file: flushed so that a killed
    // program keeps its last messages.
    fflush(stdout);
}

int printMessage(const char* text, int newline)
{
    QByteArray bytes(text ? text : "");
    // Only one newline is dropped, since the flag stands for it: "a\n\n" is passed on as "a\n"
    // plus the flag.
    if (newline && bytes.endsWith('\n'))
        bytes.chop(1);
    postMessage(QString::fromLocal8Bit(bytes), newline != 0);
    return 0;
}

int featureCompilerMessage(int more, char* text)
{
    return printMessage(text, more == 0);
}

void suppressMessageWindows()
{
    if (QZEBApplication* app = runningApplication())
        app->setMessageLevel(1);
}

void restoreMessageWindows()
{
    if (QZEBApplication* app = runningApplication())
        app->setMessageLevel(2);
}

void reattachMessageSinks()
{
    if (QZEBApplication* app = runningApplication())
        app->reopenAllSinks();
}
