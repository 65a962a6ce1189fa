// Saves under the limits of the process and the file system: a file size
// limit, a name that nearly fills the name limit, temporary files that a
// killed save left behind.
#include "fontfile_fixtures.h"

#include "app/fileSizeSignal.h"
#include "support/MessageCapture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace fontfile_test;
using vorna::test::MessageCapture;

namespace {

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What the child reports through its exit status.
enum ChildFault : int {
    kChildSaved = 1,
    kChildLostEdits = 2,
    kChildNoReason = 4,
    kChildLeftTemporary = 8,
};

// Saves the open file in a child process under a file size limit far below
// the font's size; returns the child's wait status.
int saveUnderSizeLimit(QZEBffOTF* file, const QString& folder, bool ignoreSignal)
{
    const pid_t pid = fork();
    if (pid == 0) {
        if (ignoreSignal)
            ignoreFileSizeSignal();
        const rlimit limit{64 * 1024, 64 * 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        MessageCapture messages;
        file->store();
        int faults = 0;
        if (file->lastWriteStatus() == SFNT_OK)
            faults |= kChildSaved;
        if (!file->changedFlag)
            faults |= kChildLostEdits;
        if (!messages.lines().join('\n').contains("the file size limit set for the program (ulimit -f)"))
            faults |= kChildNoReason;
        if (!QDir(folder).entryList({"font.ttf.tmp*"}, QDir::Files).isEmpty())
            faults |= kChildLeftTemporary;
        _exit(faults);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

} // namespace

// Past the limit the write fails with EFBIG instead of the signal ending the
// program: the user is told why, the edits and the old file stay, and the
// temporary file goes.
TEST(FontFileSaveLimits, FileSizeLimitFailsTheSaveAndKeepsTheProgram)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("font.ttf");
    ASSERT_TRUE(QFile::copy(fontOrFail("DejaVuSans.ttf"), path));
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
    const QByteArray before = bytesOf(path);
    ASSERT_GT(before.size(), 64 * 1024);
    auto file = open(path);
    ASSERT_NE(file, nullptr);
    file->findNode("/OTF/TDEntry");
    file->setChanged();

    // The limit is real: by default the signal ends the process.
    const int killed = saveUnderSizeLimit(file.get(), dir.path(), false);
    ASSERT_TRUE(WIFSIGNALED(killed));
    EXPECT_EQ(WTERMSIG(killed), SIGXFSZ);
    for (const QString& name : QDir(dir.path()).entryList({"font.ttf.tmp*"}, QDir::Files))
        QFile::remove(dir.filePath(name));

    const int status = saveUnderSizeLimit(file.get(), dir.path(), true);
    ASSERT_TRUE(WIFEXITED(status)) << "signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "faults (saved 1, edits lost 2, no reason 4, temporary left 8)";
    EXPECT_EQ(bytesOf(path), before);
}

// A name so long that ".tmp" and six characters would pass the file
// system's limit saves through a shortened temporary name.
TEST(FontFileSaveLimits, NameNearTheLimitSaves)
{
    QTemporaryDir dir;
    const long nameMax = pathconf(QFile::encodeName(dir.path()).constData(), _PC_NAME_MAX);
    ASSERT_GE(nameMax, 20);
    for (const long length : {nameMax - 9, nameMax - 4, nameMax}) {
        SCOPED_TRACE(length);
        // A multi-byte character where the temporary name is cut.
        QString name = QString(int(length - 11), QLatin1Char('n')) + QString::fromUtf8("\xc3\xa9") +
                       QString(5, QLatin1Char('m')) + ".ttf";
        ASSERT_EQ(QFile::encodeName(name).size(), length);
        const QString path = dir.filePath(name);
        ASSERT_TRUE(QFile::copy(fontOrFail("DejaVuSans.ttf"), path));
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
        auto file = open(path);
        ASSERT_NE(file, nullptr);
        file->findNode("/OTF/TDEntry");
        file->setChanged();
        MessageCapture messages;
        file->store();
        EXPECT_EQ(file->lastWriteStatus(), SFNT_OK) << messages.lines().join('\n').toStdString();
        EXPECT_FALSE(file->changedFlag);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{name});
        QFile::remove(path);
    }
}

// Temporary files of the font that no save holds go when the font is opened
// or saved; names of another pattern or another font, and a file a save is
// still writing, stay.
TEST(FontFileSaveLimits, AbandonedTemporariesGoAtOpenAndSave)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("font.ttf");
    ASSERT_TRUE(QFile::copy(fontOrFail("DejaVuSans.ttf"), path));
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
    auto listing = [&] {
        QStringList names = QDir(dir.path()).entryList(QDir::Files);
        names.sort();
        return names;
    };
    auto make = [&](const QString& name) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("partly written");
    };
    const QStringList kept = {"font.ttf.tmp12345",   "font.ttf.tmp1234567", "font.ttf.tmp12-456",
                              "other.ttf.tmpAb12Cd", "font.ttf.bak",        "font.ttf.tmpHeld01"};
    for (const QString& name : kept)
        make(name);
    // A save in progress holds its file locked.
    const int held = ::open(QFile::encodeName(dir.filePath("font.ttf.tmpHeld01")).constData(), O_RDWR);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    QStringList all = kept;
    all << "font.ttf";
    all.sort();

    make("font.ttf.tmpAb12Cd");
    make("font.ttf.tmpzzzzzz");
    auto file = open(path);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(listing().join(" ").toStdString(), all.join(" ").toStdString()) << "after the open";

    make("font.ttf.tmpQ9q9Q9");
    file->findNode("/OTF/TDEntry");
    file->setChanged();
    file->store();
    EXPECT_EQ(file->lastWriteStatus(), SFNT_OK);
    EXPECT_EQ(listing().join(" ").toStdString(), all.join(" ").toStdString()) << "after the save";
    close(held);
}

// The character layout export writes beside its target as a save does: an
// export that fails midway (here at the file size limit) leaves the earlier
// file of that name whole and no temporary file.
TEST(FontFileSaveLimits, FailedLayoutExportKeepsTheEarlierFile)
{
    QTemporaryDir dir;
    auto file = open(fontOrFail("DejaVuSans.ttf"));
    ASSERT_NE(file, nullptr);
    const QString layout = dir.filePath("font.cha");
    {
        QFile earlier(layout);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("Version 002.000\nStarttable\nGlyInd;UNINum;PSName\n0;;keep\nEndtable\n");
    }
    const QByteArray before = bytesOf(layout);
    const pid_t pid = fork();
    if (pid == 0) {
        ignoreFileSizeSignal();
        const rlimit limit{16 * 1024, 16 * 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        const bool exported = file->exportTo(layout, "cha");
        const bool leftover = !QDir(dir.path()).entryList({"font.cha.tmp*"}, QDir::Files).isEmpty();
        _exit((exported ? 1 : 0) | (leftover ? 2 : 0));
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "faults (exported 1, temporary left 2)";
    EXPECT_EQ(bytesOf(layout), before);

    // Without a limit the export replaces the file.
    ASSERT_TRUE(file->exportTo(layout, "cha"));
    EXPECT_GT(bytesOf(layout).size(), 16 * 1024);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"font.cha"});
}
