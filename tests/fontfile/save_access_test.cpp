// File > Save of a font the user may not replace: a write-protected file in
// a writable folder, and a file in a read-only folder. The save is refused
// with a message, even without edits, and the file stays as it was. A
// superuser may write anything, so protection is told by the permission
// bits, not by whether a write would succeed.
#include "fontfile_fixtures.h"

#include "support/MessageCapture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace fontfile_test;
using vorna::test::MessageCapture;

namespace {

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The file's identity on disk: a file renamed over it has another.
ino_t inodeOf(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

constexpr QFileDevice::Permissions kReadOnly =
    QFileDevice::ReadOwner | QFileDevice::ReadUser | QFileDevice::ReadGroup | QFileDevice::ReadOther;
constexpr QFileDevice::Permissions kReadOnlyFolder = kReadOnly | QFileDevice::ExeOwner | QFileDevice::ExeUser |
                                                     QFileDevice::ExeGroup | QFileDevice::ExeOther;

// Gives the folder its write permission back, so that it can be removed.
struct FolderPermissions {
    QString path;
    ~FolderPermissions() { QFile::setPermissions(path, kReadOnlyFolder | QFileDevice::WriteOwner | QFileDevice::WriteUser); }
};

} // namespace

TEST(FontFileSaveAccess, WriteProtectedFileIsNotReplacedEvenWithoutEdits)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("font.ttf");
    ASSERT_TRUE(QFile::copy(fontOrFail("DejaVuSans.ttf"), path));
    ASSERT_TRUE(QFile::setPermissions(path, kReadOnly));
    const QByteArray bytes = fileBytes(path);
    const QFileInfo before(path);
    const ino_t inode = inodeOf(path);
    ASSERT_NE(inode, ino_t(0));

    auto file = open(path);
    ASSERT_NE(file, nullptr);
    file->findNode("/OTF/TDEntry");  // the tree is loaded, as File > Save needs
    ASSERT_TRUE(file->isLoaded());

    MessageCapture messages;
    file->store();
    EXPECT_NE(file->lastWriteStatus(), SFNT_OK);
    EXPECT_EQ(file->status(), QZEBffNode::StatusFailed);
    EXPECT_TRUE(messages.contains(QStringLiteral("[ERROR] File \"%1\" access denied.").arg(file->filePath)))
        << messages.lines().join("\n").toStdString();
    // The same file, not a new one renamed over it.
    EXPECT_EQ(inodeOf(path), inode);
    const QFileInfo after(path);
    EXPECT_EQ(after.permissions(), before.permissions());
    EXPECT_EQ(after.lastModified(), before.lastModified());
    EXPECT_EQ(fileBytes(path), bytes);
    EXPECT_NE(file->findNode("/OTF/TDEntry"), nullptr) << "the file stays open";
}

TEST(FontFileSaveAccess, FileInAReadOnlyFolderIsRefusedSayingWhy)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("fonts");
    ASSERT_TRUE(QDir(dir.path()).mkdir("fonts"));
    const QString path = folder + "/font.ttf";
    ASSERT_TRUE(QFile::copy(fontOrFail("DejaVuSans.ttf"), path));
    ASSERT_TRUE(QFile::setPermissions(path, kReadOnly | QFileDevice::WriteOwner | QFileDevice::WriteUser));
    const QByteArray bytes = fileBytes(path);
    auto file = open(path);
    ASSERT_NE(file, nullptr);
    file->findNode("/OTF/TDEntry");
    file->setChanged();

    FolderPermissions restore{folder};
    ASSERT_TRUE(QFile::setPermissions(folder, kReadOnlyFolder));
    MessageCapture messages;
    file->store();
    EXPECT_NE(file->lastWriteStatus(), SFNT_OK);
    EXPECT_TRUE(messages.contains(QStringLiteral("[ERROR] File \"%1\" access denied: folder \"%2\" is read-only.")
                                      .arg(file->filePath, QFileInfo(folder).absoluteFilePath())))
        << messages.lines().join("\n").toStdString();
    EXPECT_TRUE(file->changedFlag) << "the edits are kept";
    EXPECT_EQ(fileBytes(path), bytes);

    // Save As into the read-only folder is refused the same way; into a
    // writable one it goes ahead.
    messages.clear();
    EXPECT_NE(file->setFilePath(folder + "/other.ttf"), 1);
    EXPECT_TRUE(messages.contains(QStringLiteral("[ERROR] File \"%1\" access denied: folder \"%2\" is read-only.")
                                      .arg(QFileInfo(folder).absoluteFilePath() + "/other.ttf",
                                           QFileInfo(folder).absoluteFilePath())))
        << messages.lines().join("\n").toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder + "/other.ttf"));
    EXPECT_EQ(file->setFilePath(dir.filePath("saved.ttf")), 1);
    EXPECT_EQ(file->lastWriteStatus(), SFNT_OK);
}
