// The application object as the program builds it: identity, message routing
// by level over the five sinks, the log notes, the statistics lines.
#include "program/KestoApplication.h"
#include "app/QZEBLogView.h"
#include "app/QZEBMessenger.h"
#include "app/nodeStatistics.h"
#include "app/messageObserver.h"
#include "app/postMessage.h"
#include "datatree/treeMessage.h"
#include "browser/KestoMainWindow.h"
#include "datatree/QZEBffNode.h"
#include "datatree/QZEBffXNode.h"
#include "dictionary/QZEBffOTFNodeDict.h"
#include "support/DialogAnswers.h"
#include "support/MessageCapture.h"
#include "support/TestApplication.h"
#include "support/TestFonts.h"

#include <QDateTime>
#include <QFile>
#include <QFileOpenEvent>
#include <QPixmap>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QTranslator>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>
#include <cstdio>

// The tests share this one application object, so whatever a test attaches to it or changes in it
// must be put back before the next test runs.
VORNA_TEST_APPLICATION(KestoApplication)

namespace {

// The cast gives null when the running application is of another class, which is why the fixture
// and the first test assert on it before using it.
KestoApplication* app()
{
    return qobject_cast<KestoApplication*>(QCoreApplication::instance());
}

// Everything written to a FILE* sink so far.
QString fileText(FILE* file)
{
    // Messages may still sit in the stream's buffer, and C requires a flush or a repositioning
    // between writing and reading the same stream.
    fflush(file);
    rewind(file);
    QByteArray bytes;
    char buffer[512];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, qsizetype(n));
    // Puts the position back at the end and clears the end-of-file state, so that the next message
    // is appended. Tests call this repeatedly between messages.
    fseek(file, 0, SEEK_END);
    return QString::fromLocal8Bit(bytes);
}

// A file that cannot be opened gives a null string, so a missing log shows up as a failed
// comparison in the caller.
QString readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

// The two blanks before "on" belong to the expected text: the title itself ends in a blank, and
// the note adds another one. The pattern is anchored, so callers split the log and match one line
// at a time.
const QRegularExpression openNote(
    QStringLiteral("^\\[NOTE\\] Open log for TVL Vorna 1\\.000  on .+\\.$"));
const QRegularExpression closeNote(
    QStringLiteral("^\\[NOTE\\] Close log for TVL Vorna 1\\.000  on .+\\.$"));

// Attaches a private log file, text edit and device for one test and puts
// the program's own sinks back afterwards.
class SinkTest : public ::testing::Test {
protected:
    // Attaching a sink writes an open note into it, so the log file, the device and the text edit
    // each start with one line before the test body runs. The messenger stays the program's own
    // and is emptied instead.
    void SetUp() override
    {
        ASSERT_NE(app(), nullptr);
        logFile = tmpfile();
        ASSERT_NE(logFile, nullptr);
        devicePath = dir.filePath(QStringLiteral("log.txt"));
        app()->attachLogFile(logFile);
        app()->attachTextEdit(&edit);
        app()->openLogDevice(devicePath);
        app()->setMessageLevel(2);
        // Comes last so that the messenger starts without lines left by earlier tests or by the
        // attaching above.
        app()->messenger()->clear();
    }
    void TearDown() override
    {
        // Later tests count on level 2, whatever level the test body ended with.
        app()->setMessageLevel(2);
        app()->closeLogDevice(devicePath);
        // The text edit is a member and dies with the fixture, so the application must let go of
        // it first.
        app()->detachTextEdit(&edit);
        // Attaching stdout makes the application write its close note and drop the temporary file.
        // Closing the file before this would leave it writing to a closed stream.
        app()->attachLogFile(stdout);
        fclose(logFile);
    }

    // A text that ends with a line end leaves an empty last entry in this list, so the tests take
    // the last two entries to see the latest message.
    QStringList messengerLines() const { return app()->messenger()->logView()->lines(); }

    QTemporaryDir dir;
    // The path also identifies the device: closeLogDevice does nothing when given a path other
    // than that of the open one.
    QString devicePath;
    FILE* logFile = nullptr;
    QTextEdit edit;
};

} // namespace

TEST(Application, IdentityAndStartUp)
{
    ASSERT_NE(app(), nullptr);
    EXPECT_EQ(app()->programKey(), "kesto");
    EXPECT_EQ(QCoreApplication::applicationName(), "TVL Vorna");
    EXPECT_EQ(QCoreApplication::organizationName(), "Zebwerk");
    EXPECT_EQ(app()->version(), "1.000");
    EXPECT_EQ(app()->logTitle(), "TVL Vorna 1.000 ");

    ASSERT_NE(app()->mainWindow(), nullptr);
    EXPECT_EQ(app()->mainWindow()->objectName(), "KestoMainWindow");
    EXPECT_TRUE(app()->mainWindow()->isVisible());
    EXPECT_EQ(app()->statusBar(), app()->mainWindow()->statusBar());
    // Holds in whatever order the tests run, since each test that attaches another log file
    // attaches stdout again.
    EXPECT_EQ(app()->logFile(), stdout);

    // The messenger exists hidden, is attached, never keeps the program alive.
    QZEBMessenger* messenger = app()->messenger();
    ASSERT_NE(messenger, nullptr);
    EXPECT_EQ(app()->attachedMessenger(), messenger);
    EXPECT_FALSE(messenger->isVisible());
    EXPECT_FALSE(messenger->testAttribute(Qt::WA_QuitOnClose));
    EXPECT_EQ(messenger->windowTitle(), "TVL Vorna - Messages");

    // The data tree reaches the dictionary through this static pointer. As a child of the
    // application, the dictionary is deleted together with it.
    auto* dictionary = qobject_cast<QZEBffOTFNodeDict*>(QZEBff::nodeDictionary);
    ASSERT_NE(dictionary, nullptr);
    EXPECT_EQ(dictionary->parent(), app());

    // The translation and the splash image are compiled in.
    ASSERT_NE(app()->translator(), nullptr);
    EXPECT_EQ(app()->translator()->filePath(), ":/kesto_en.qm"); // the test runs in the C locale
    EXPECT_TRUE(QFile::exists(":/kesto_en.qm"));
    EXPECT_TRUE(QFile::exists(":/kesto_de.qm"));
    EXPECT_FALSE(QPixmap(":/Tabvelo.png").isNull());
}

TEST(Application, MessengerShowsTheOpenNoteFirst)
{
    // A fresh messenger receives the note of its attachment before it is shown.
    QZEBMessenger messenger(nullptr, Qt::Window);
    QZEBMessenger* former = app()->attachedMessenger();
    app()->attachMessenger(&messenger);
    // Putting the former messenger back does two things: it makes the fresh one receive its close
    // note, and it keeps the application from holding a pointer to a local object that is about to
    // be destroyed.
    app()->attachMessenger(former);
    const QStringList lines = messenger.logView()->lines();
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(openNote.match(lines.at(0)).hasMatch()) << lines.at(0).toStdString();
    EXPECT_TRUE(closeNote.match(lines.at(1)).hasMatch()) << lines.at(1).toStdString();
}

TEST(Application, ShowMessengerBringsUpTheAttachedOne)
{
    QZEBMessenger* messenger = app()->messenger();
    // Starting from a minimized window lets the test see that showMessenger also restores the
    // window and does not merely make it visible.
    messenger->showMinimized();
    app()->showMessenger();
    EXPECT_TRUE(messenger->isVisible());
    EXPECT_FALSE(messenger->windowState() & Qt::WindowMinimized);
    messenger->hide();

    // Without an attached messenger nothing happens.
    app()->detachMessenger(messenger);
    app()->showMessenger();
    EXPECT_FALSE(messenger->isVisible());
    // The messenger has to be attached again, because the fixture's later tests expect their
    // messages in it.
    app()->attachMessenger(messenger);
}

TEST(Application, PreferencesDialogRunsModallyAndGoes)
{
    // Must exist before the dialog opens: it deals with modal dialogs in place of a user and
    // records them, where the call below would otherwise wait.
    vorna::test::DialogAnswers answers;
    app()->doPreferencesDialog();
    EXPECT_EQ(answers.modalDialogs.size(), 1);
}

TEST(Application, FileOpenEventsOpenSupportedFilesOnly)
{
    vorna::test::MessageCapture capture;
    QFileOpenEvent unsupported(QStringLiteral("/no/such/notes.txt"));
    // The event is handed over directly, so its effect is complete when the call returns and no
    // event loop is needed.
    app()->event(&unsupported);
    EXPECT_TRUE(capture.lines().isEmpty());

    // A font file goes to the main window and through the file services.
    const QString font = QString::fromStdString(vorna::test::fontPath("DejaVuSans.ttf"));
    ASSERT_FALSE(font.isEmpty());
    // The font opens: nothing is reported.
    QFileOpenEvent supported(font);
    EXPECT_TRUE(app()->event(&supported));
    EXPECT_TRUE(capture.lines().filter("[ERROR] ").isEmpty()) << capture.lines().join("\n").toStdString();

    // The same through the slot that the meta-object offers.
    capture.clear();
    const QByteArray local = QFile::encodeName(font);
    // The slot receives a bare pointer into the byte array, so the array must live until the slot
    // has run. Within one thread invokeMethod calls the slot directly, which ensures that.
    EXPECT_TRUE(QMetaObject::invokeMethod(app(), "fileOpenPath", Q_ARG(const char*, local.constData())));
    EXPECT_TRUE(capture.lines().filter("[ERROR] ").isEmpty()) << capture.lines().join("\n").toStdString();
}

TEST_F(SinkTest, LevelTwoReachesEverySink)
{
    postMessage(QStringLiteral("[NOTE] all sinks"), true);

    EXPECT_TRUE(fileText(logFile).endsWith("[NOTE] all sinks\n"));
    EXPECT_TRUE(edit.toPlainText().endsWith("[NOTE] all sinks\n"));
    EXPECT_EQ(app()->statusBar()->currentMessage(), "[NOTE] all sinks");
    EXPECT_EQ(messengerLines().mid(messengerLines().size() - 2),
              (QStringList{"[NOTE] all sinks", ""}));
    // Closing the device first brings its close note into the file, so the whole life of the log
    // can be compared.
    app()->closeLogDevice(devicePath);
    const QStringList device = readFile(devicePath).split('\n');
    // Open note, message, close note, and the empty rest after the last line end make four pieces.
    ASSERT_EQ(device.size(), 4);
    EXPECT_TRUE(openNote.match(device[0]).hasMatch());
    EXPECT_EQ(device[1], "[NOTE] all sinks");
    EXPECT_TRUE(closeNote.match(device[2]).hasMatch());
    EXPECT_EQ(device[3], "");
}

TEST_F(SinkTest, LevelOneKeepsOnlyTheLogs)
{
    // A message from an earlier test may still be showing, and the check for an empty status bar
    // below would then fail.
    app()->statusBar()->clearMessage();
    const int messengerBefore = int(messengerLines().size());
    const QString editBefore = edit.toPlainText();

    // Lowers the level from 2 to 1. At that level the log file and the log device still get the
    // message, while the status bar, the text edit and the messenger do not.
    suppressMessageWindows();
    EXPECT_EQ(app()->messageLevel(), 1);
    postMessage(QStringLiteral("[WARNING] while painting"), true);
    restoreMessageWindows();
    EXPECT_EQ(app()->messageLevel(), 2);

    EXPECT_TRUE(fileText(logFile).endsWith("[WARNING] while painting\n"));
    EXPECT_EQ(app()->statusBar()->currentMessage(), "");
    EXPECT_EQ(edit.toPlainText(), editBefore);
    EXPECT_EQ(messengerLines().size(), messengerBefore);
    app()->closeLogDevice(devicePath);
    EXPECT_TRUE(readFile(devicePath).contains("[WARNING] while painting\n"));
}

TEST_F(SinkTest, PiecesWithoutLineEndContinueTheLine)
{
    // With the flag false no line end is written, so each sink must continue the same line with
    // the next piece and not start a new paragraph.
    postMessage(QStringLiteral("abc"), false);
    postMessage(QStringLiteral("def"), true);
    EXPECT_TRUE(fileText(logFile).endsWith("abcdef\n"));
    EXPECT_TRUE(edit.toPlainText().endsWith("abcdef\n"));
    EXPECT_EQ(messengerLines().mid(messengerLines().size() - 2), (QStringList{"abcdef", ""}));
}

TEST_F(SinkTest, PrintMessageDropsOneTrailingLineEnd)
{
    struct Case {
        const char* text;
        int newline;
        const char* written;
    } cases[] = {
        {"[NOTE] one\n", 1, "[NOTE] one\n"},     // one line, no empty line after it
        {"[NOTE] two\n", 0, "[NOTE] two\n"},     // unchanged without the flag
        {"[NOTE] three", 1, "[NOTE] three\n"},
        {"piece", 0, "piece"},
        {"\n", 1, "\n"},                          // an empty line
    };
    for (const Case& c : cases) {
        // The file keeps growing through the cases, so its former length is taken first and just
        // the text after it is compared.
        const QString before = fileText(logFile);
        EXPECT_EQ(printMessage(c.text, c.newline), 0);
        EXPECT_EQ(fileText(logFile).mid(before.size()), c.written) << c.text;
    }
    fputs("\n", logFile);

    // The feature compiler's callback: non-zero continues the line.
    const QString before = fileText(logFile);
    char piece[] = "feature ";
    char end[] = "compiled\n";
    featureCompilerMessage(1, piece);
    // The zero ends the line, and the line end already in the text is not doubled: "feature " and
    // "compiled\n" together give a single line.
    featureCompilerMessage(0, end);
    EXPECT_EQ(fileText(logFile).mid(before.size()), "feature compiled\n");
}

TEST_F(SinkTest, StatusBarMessageVanishesAfterOneMinute)
{
    QStatusBar* bar = app()->statusBar();
    bar->clearMessage();
    // Other timers may already be active below the status bar, so they are noted first and left
    // out of the search afterwards.
    QList<QTimer*> runningBefore;
    for (QTimer* candidate : bar->findChildren<QTimer*>())
        if (candidate->isActive())
            runningBefore << candidate;
    postMessage(QStringLiteral("[NOTE] transient"), true);
    ASSERT_EQ(bar->currentMessage(), "[NOTE] transient");
    // The timer the message started, not one that ran already.
    QTimer* timer = nullptr;
    for (QTimer* candidate : bar->findChildren<QTimer*>())
        if (candidate->isActive() && !runningBefore.contains(candidate))
            timer = candidate;
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval(), 60000);
    // Calling the signal by name makes the minute pass at once. QTimer's timeout is a private
    // signal, so outside code cannot emit it directly.
    QMetaObject::invokeMethod(timer, "timeout");
    EXPECT_EQ(bar->currentMessage(), "");
}

TEST_F(SinkTest, LogFileNotesAndReattachment)
{
    FILE* other = tmpfile();
    ASSERT_NE(other, nullptr);
    // Replaces the fixture's log file, which receives its close note here as its second line,
    // after the open note from SetUp.
    app()->attachLogFile(other);
    app()->attachLogFile(other); // the same file again: close note, then a new open note
    app()->detachLogFile(logFile); // not the attached one: nothing happens
    EXPECT_EQ(app()->logFile(), other);
    app()->detachLogFile(other);
    EXPECT_EQ(app()->logFile(), nullptr);
    postMessage(QStringLiteral("after detaching"), true);

    const QStringList lines = fileText(other).split('\n');
    // Two attachments give two pairs of open and close notes, and the text after the last line end
    // is the fifth, empty piece.
    ASSERT_EQ(lines.size(), 5);
    EXPECT_TRUE(openNote.match(lines[0]).hasMatch()) << lines[0].toStdString();
    EXPECT_TRUE(closeNote.match(lines[1]).hasMatch()) << lines[1].toStdString();
    EXPECT_TRUE(openNote.match(lines[2]).hasMatch());
    EXPECT_TRUE(closeNote.match(lines[3]).hasMatch());
    EXPECT_EQ(lines[4], "");
    // The first file got its close note when the other replaced it, and
    // nothing of the later messages.
    EXPECT_TRUE(closeNote.match(fileText(logFile).split('\n').value(1)).hasMatch());
    EXPECT_FALSE(fileText(logFile).contains("after detaching"));
    fclose(other);
}

TEST_F(SinkTest, NotesCarryTheTitleAndTheDate)
{
    const QString note = app()->openLogNote();
    // Cuts off the fixed words in front of the date. The length is taken from the same wording
    // that the note patterns use, so a change of title has to be made in both.
    const QString date = note.mid(QStringLiteral("[NOTE] Open log for TVL Vorna 1.000  on ").size());
    ASSERT_TRUE(date.endsWith('.'));
    const QDateTime when = QDateTime::fromString(date.chopped(1), Qt::TextDate);
    ASSERT_TRUE(when.isValid()) << date.toStdString();
    // The note was made a moment before the comparison, so a few seconds are allowed for a slow
    // run.
    EXPECT_LE(qAbs(when.secsTo(QDateTime::currentDateTime())), 5);
    EXPECT_TRUE(app()->closeLogNote().startsWith("[NOTE] Close log for TVL Vorna 1.000  on "));
}

TEST_F(SinkTest, ReopeningTruncatesTheDeviceAndClearsTheWindows)
{
    postMessage(QStringLiteral("before"), true);
    reattachMessageSinks();
    EXPECT_TRUE(openNote.match(edit.toPlainText().split('\n').first()).hasMatch());
    EXPECT_FALSE(edit.toPlainText().contains("before"));
    EXPECT_TRUE(openNote.match(messengerLines().value(0)).hasMatch());
    // The device is still open here, so this also shows that the new open note reaches the file
    // without waiting for a close.
    const QString device = readFile(devicePath);
    EXPECT_FALSE(device.contains("before"));
    EXPECT_TRUE(openNote.match(device.split('\n').first()).hasMatch());
    // The log file gets a close and an open note.
    const QStringList tail = fileText(logFile).split('\n').mid(2);
    // Dropping two lines removes the first open note and "before". The close note, the new open
    // note and the empty rest remain, which the indexes below count from the end.
    ASSERT_GE(tail.size(), 3);
    EXPECT_TRUE(closeNote.match(tail[tail.size() - 3]).hasMatch());
    EXPECT_TRUE(openNote.match(tail[tail.size() - 2]).hasMatch());
}

TEST_F(SinkTest, DeviceThatCannotBeOpenedIsDropped)
{
    vorna::test::MessageCapture capture;
    // The directories in this path do not exist, so opening the file for writing fails.
    app()->openLogDevice(dir.filePath("missing/dir/log.txt"));
    EXPECT_EQ(app()->logDevice(), nullptr);
    // The former device was closed with its note; the failure is reported.
    EXPECT_TRUE(closeNote.match(readFile(devicePath).split('\n').value(1)).hasMatch());
    EXPECT_EQ(capture.lines(),
              QStringList{"[ERROR] Unable to open log file \"" + dir.filePath("missing/dir/log.txt") + "\"."});
}

TEST_F(SinkTest, DetachingAnotherSinkWritesNothing)
{
    QTextEdit stranger;
    const QString before = edit.toPlainText();
    // Detaching compares identities: a text edit that is not attached leaves the attached one in
    // place and without a close note.
    app()->detachTextEdit(&stranger);
    app()->closeLogDevice(dir.filePath("other.txt"));
    EXPECT_EQ(app()->textEdit(), &edit);
    EXPECT_EQ(edit.toPlainText(), before);
    EXPECT_NE(app()->logDevice(), nullptr);
}

TEST(Statistics, SixLinesFromTheDataTreeCounters)
{
    // The counters are global and other tests have already raised them, so the checks use
    // differences from these starting values.
    const int newBefore = newNodes;
    const int liveBefore = liveNodes;
    const unsigned findsBefore = findNodeCalls;
    auto* root = new QZEBffNode(nullptr, nullptr, 3);
    auto* child = new QZEBffNode(root, "child", 3);
    new QZEBffNode(child, "grandchild", 3);
    root->findNode("");
    // Deleting the root deletes its child and grandchild too, which brings the count of live nodes
    // back to where it was.
    delete root;
    // Three nodes made and gone again; the peak at least three above the
    // level before; one findNode call.
    EXPECT_EQ(newNodes, newBefore + 3);
    EXPECT_EQ(liveNodes, liveBefore);
    // The peak may stem from an earlier, larger tree, so there is just a lower bound for it.
    EXPECT_GE(maxNodes, liveBefore + 3);
    EXPECT_EQ(findNodeCalls, findsBefore + 1);

    const QList<QByteArray> lines = nodeStatisticsText().split('\n');
    ASSERT_EQ(lines.size(), 7);  // six lines and the empty rest after the last line end
    EXPECT_EQ(lines[0], "*** total of findNode() calls = " + QByteArray::number(findsBefore + 1) + " ***");
    EXPECT_TRUE(lines[1].startsWith("*** total of checkpath() calls = ") && lines[1].endsWith(" ***"));
    EXPECT_TRUE(lines[2].startsWith("*** total of validate() calls = ") && lines[2].endsWith(" ***"));
    // This is the one line of the six without closing stars, and it is compared in full so that
    // the form is kept.
    EXPECT_EQ(lines[3], "*** total of new nodes = " + QByteArray::number(newBefore + 3));
    EXPECT_EQ(lines[4], "*** total of nodes left = " + QByteArray::number(liveBefore) + " ***");
    EXPECT_EQ(lines[5], "*** max number of nodes = " + QByteArray::number(maxNodes) + " ***");
    EXPECT_TRUE(lines[6].isEmpty());
}

TEST(LogFile, EveryLineReachesAPipeAtOnce)
{
    // A pipe is block-buffered: without a flush per line the message would
    // wait in the buffer and be lost if the program were killed.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // If the message were still in the writer's buffer, a blocking read would hang the test.
    // Without blocking, read returns -1 and the assertion below fails.
    ASSERT_EQ(fcntl(fds[0], F_SETFL, O_NONBLOCK), 0);
    FILE* writer = fdopen(fds[1], "w");
    ASSERT_NE(writer, nullptr);
    app()->attachLogFile(writer);
    postMessage(QStringLiteral("[NOTE] kept"), true);
    char buffer[4096];
    // Reading has to come before the sink is changed and the writer closed, because closing
    // flushes the buffer and would hide a missing flush.
    const ssize_t got = read(fds[0], buffer, sizeof buffer);
    app()->attachLogFile(stdout);
    // The stream made by fdopen owns the write end and closes it, so just the read end is closed
    // by hand.
    fclose(writer);
    close(fds[0]);
    // Asserted after the clean-up, so a failure does not leave the application attached to the
    // pipe.
    ASSERT_GT(got, 0);
    EXPECT_TRUE(QByteArray(buffer, int(got)).contains("[NOTE] kept\n"));
}

TEST(TreeMessages, ReachTheMessageFunctionOnceTheApplicationRuns)
{
    // The application installed the message function as the data tree's
    // sink when it started; no capture helper is involved here.
    QStringList seen;
    MessageObserver former = setMessageObserver([&seen](const QString& text, bool) { seen << text; });
    treeMessage(QStringLiteral("[NOTE] from the tree"), true);
    // The observer refers to the local list, so the former one must be back before the list goes
    // out of scope.
    setMessageObserver(std::move(former));
    EXPECT_EQ(seen, QStringList{"[NOTE] from the tree"});
}
