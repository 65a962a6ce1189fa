// Without an application of the program's own, messages go to the standard
// output stream, and the message-window switches do nothing.
#include "app/postMessage.h"
#include "support/MessageCapture.h"

#include <QString>
#include <QTemporaryFile>
#include <gtest/gtest.h>
#include <cstdio>
#include <unistd.h>

namespace {
// Runs `body` with the standard output sent to a file; returns what it wrote.
template <typename Body>
QByteArray capturedStdout(Body body)
{
    QTemporaryFile file;
    EXPECT_TRUE(file.open());
    fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    dup2(file.handle(), STDOUT_FILENO);
    body();
    fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    file.seek(0);
    return file.readAll();
}
} // namespace

TEST(MessageWithoutApplication, GoesToStandardOutput)
{
    vorna::test::MessageCapture capture;
    const QByteArray out = capturedStdout([] {
        postMessage(QStringLiteral("[NOTE] early"), true);
        postMessage(QStringLiteral("part "), false);
        printMessage("one line\n", 1);
        suppressMessageWindows();
        restoreMessageWindows();
        reattachMessageSinks();
    });
    EXPECT_EQ(out, "[NOTE] early\npart one line\n");
    EXPECT_EQ(capture.lines(), (QStringList{"[NOTE] early", "part one line"}));
    EXPECT_EQ(capture.posts(), 3);
}
