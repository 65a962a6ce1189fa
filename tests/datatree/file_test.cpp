// File node: change notification, access, Save As, reload; and the static
// file, dictionary, record-field and date services.
#include "node_fixtures.h"

#include "datatree/QZEBffSelection.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool runningAsRoot()
{
    // The effective user is the one file permission checks go by, so it is asked for instead of
    // the real one.
    return geteuid() == 0;
}

void writeText(const QString& path, const QByteArray& text)
{
    QFile out(path);
    // A failed ASSERT returns from this helper only, not from the calling test, and it needs a
    // function returning void.
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(text);
}

QByteArray readText(const QString& path)
{
    QFile in(path);
    // The marker keeps a file that cannot be opened distinct from an empty one.
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<missing>");
}

// Stores its text to the file path as a complete new file; a failing store
// sets the node status as the font file object does.
class SavingFile : public TestFile
{
public:
    using TestFile::TestFile;
    void store() override
    {
        TestFile::store();
        // During a Save As, filePath already names the new target at this point, so setFilePath
        // has to put the old path back when the store fails.
        const bool written = writeThroughTemporary(filePath, [this](const QString& path) {
            QFile out(path);
            // With failStore set, the && chain stops before the temporary file is opened.
            // Comparing the written size with the content size turns a short write into a failure
            // too.
            return !failStore && out.open(QIODevice::WriteOnly) && out.write(content) == content.size();
        });
        // store returns nothing, so the status is how setFilePath learns that writing failed.
        if (!written)
            setStatus(StatusFailed);
    }
    QByteArray content = "new";
    bool failStore = false;
};

} // namespace

TEST(FileNode, ChangeNotification)
{
    TestFile file;
    // Looking up the path builds the tree first, so the spies below see edits and not the loading.
    ASSERT_NE(file.findNode("/OTF/head/version"), nullptr);
    QList<QByteArray> paths;
    QObject::connect(&file, qOverload<const char*>(&QZEBffFile::formatChanged),
                     [&](const char* p) { paths.append(p); });
    QSignalSpy plain(&file, qOverload<>(&QZEBffFile::formatChanged));
    QSignalSpy flag(&file, &QZEBffFile::changedFlagChanged);

    StreamCapture out(stdout);
    QZEBff::setIntegerAt(&file, "/OTF/head/version", 2);
    // The reported path includes the element index, so a listener can tell which row was edited.
    QZEBff::setIntegerAt(&file, "/OTF/List#3/b", 7);
    const std::string trace = out.text();

    EXPECT_EQ(trace, "*** format has been changed at \"/OTF/head/version\".\n"
                     "*** format has been changed at \"/OTF/List#3/b\".\n");
    EXPECT_EQ(paths, (QList<QByteArray>{"/OTF/head/version", "/OTF/List#3/b"}));
    EXPECT_EQ(plain.count(), 2);
    EXPECT_EQ(flag.count(), 1);  // only when the flag turns on
    EXPECT_TRUE(file.changedFlag);
    ASSERT_NE(file.lastChange(), nullptr);
    EXPECT_STREQ(file.lastChange()->nodepath(), "/OTF/List#3/b");
    EXPECT_FALSE(file.lastChange()->hasRange());
    // The last edit was in the list, yet head returns the same pointer as the file: nodes share
    // the file's change record instead of keeping their own.
    EXPECT_EQ(file.head->lastChange(), file.lastChange());
    // Edits to values also show as changes on the nodes above them, up to the table container.
    EXPECT_TRUE(file.head->isChanged());
    EXPECT_TRUE(file.otf->isChanged());
    EXPECT_TRUE(file.list->isChanged());

    file.clearChanged();
    // Turning the flag off signals as well, which brings the count to 2.
    EXPECT_EQ(flag.count(), 2);
    file.clearChanged();  // already clean: no signal
    EXPECT_EQ(flag.count(), 2);
}

TEST(FileNode, BlockedSignalsStillRecord)
{
    TestFile file;
    QSignalSpy spy(&file, qOverload<const char*>(&QZEBffFile::formatChanged));
    // Blocking holds back the signals alone. The trace line, the changed flag and the last change
    // are still updated, so a save prompt based on them keeps working.
    file.blockSignals(true);
    StreamCapture out(stdout);
    file.notifyFormatChanged("/OTF/x");
    EXPECT_EQ(out.text(), "*** format has been changed at \"/OTF/x\", signals blocked.\n");
    file.blockSignals(false);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_TRUE(file.changedFlag);
    EXPECT_STREQ(file.lastChange()->nodepath(), "/OTF/x");
}

TEST(FileNode, RecordChange)
{
    QZEBffSelection* selection = nullptr;
    // A null pointer is filled with a new selection, which the caller has to delete. The ends come
    // in as 5 and 2 and are stored in order, 2 to 5.
    QZEBffFile::recordChange(&selection, "/a", 5, 2);
    ASSERT_NE(selection, nullptr);
    EXPECT_EQ(selection->first(), 2u);
    EXPECT_EQ(selection->last(), 5u);
    // A null path is stored as an empty string, and unsigned(-1) as the first index means no
    // range, whatever the second index is.
    QZEBffFile::recordChange(&selection, nullptr, unsigned(-1), 3);
    EXPECT_STREQ(selection->nodepath(), "");
    EXPECT_FALSE(selection->hasRange());
    delete selection;
}

TEST(FileNode, AccessFromTheFileSystem)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("font.otf");
    writeText(path, "x");
    // An access of 0 asks the file system, which answers 2 for a writable file; 1 and 3 are taken
    // as given.
    EXPECT_EQ(TestFile(path, 0).access(), 2);
    EXPECT_EQ(TestFile(path, 3).access(), 3);
    EXPECT_EQ(TestFile(path, 1).access(), 1);
    EXPECT_EQ(TestFile(dir.filePath("missing.otf"), 0).access(), 2);  // its directory is writable

    TestFile relative("some/where.ttf", 0);
    // A relative path is made absolute at construction, so changing the working directory later
    // does not redirect the file. localPath is the same path in the file system's encoding.
    EXPECT_TRUE(QFileInfo(relative.filePath).isAbsolute());
    EXPECT_EQ(relative.localPath, QFile::encodeName(relative.filePath));

    // The superuser can write to a read-only file, so the checks below would fail. Skipping here
    // still leaves the checks above in force.
    if (runningAsRoot())
        GTEST_SKIP() << "permissions do not bind the superuser";
    QFile::setPermissions(path, QFile::ReadOwner);
    EXPECT_EQ(TestFile(path, 0).access(), 1);
    // An explicit access of 3 is not lowered to match the permissions on disk.
    EXPECT_EQ(TestFile(path, 3).access(), 3);
}

TEST(FileNode, SaveAsReplacesTheTargetOnlyWhenComplete)
{
    QTemporaryDir dir;
    const QString source = dir.filePath("a.otf");
    const QString target = dir.filePath("b.otf");
    writeText(source, "old source");
    writeText(target, "old target");

    SavingFile file(source, 3);
    file.findNode("/OTF/head");
    QZEBff::setIntegerAt(&file, "/OTF/head/version", 5);
    QSignalSpy pathSpy(&file, &QZEBffFile::filePathChanged);

    // A failed store keeps the old target, the old path and the edits.
    file.failStore = true;
    // A result of 2 means failure and 1 success.
    EXPECT_EQ(file.setFilePath(target), 2);
    EXPECT_EQ(readText(target), "old target");
    EXPECT_EQ(file.filePath, QFileInfo(source).absoluteFilePath());
    EXPECT_EQ(pathSpy.count(), 0);
    EXPECT_TRUE(file.changedFlag);
    EXPECT_EQ(QZEBff::integerAt(&file, "/OTF/head/version"), 5);

    // A second failure in a row is still a failure: the path stays.
    const QString other = dir.filePath("c.otf");
    // The status is still StatusFailed from the first attempt, so this failure cannot be
    // recognised by a change of status.
    EXPECT_EQ(file.setFilePath(other), 2);
    EXPECT_FALSE(QFile::exists(other));
    EXPECT_EQ(file.filePath, QFileInfo(source).absoluteFilePath());
    EXPECT_EQ(pathSpy.count(), 0);

    // And a success after failures is a success.
    file.failStore = false;
    // The leftover failed status must be cleared before storing, or this successful write would be
    // reported as a failure.
    EXPECT_EQ(file.setFilePath(target), 1);
    EXPECT_EQ(file.status(), QZEBffNode::StatusValid);
    EXPECT_EQ(readText(target), "new");
    EXPECT_EQ(file.filePath, QFileInfo(target).absoluteFilePath());
    EXPECT_EQ(pathSpy.count(), 1);
    // Save As writes the target alone; the source keeps its old text although the tree was edited.
    EXPECT_EQ(readText(source), "old source");
}

TEST(FileNode, SaveAsOfATreeNeverBuiltWritesTheFile)
{
    QTemporaryDir dir;
    const QString source = dir.filePath("a.otf");
    const QString target = dir.filePath("b.otf");
    writeText(source, "old source");

    SavingFile file(source, 3);
    // No lookup has been made, so setFilePath has to deal with the unbuilt tree itself and must
    // not take it for nothing to save.
    ASSERT_FALSE(file.isLoaded());
    EXPECT_EQ(file.setFilePath(target), 1);
    EXPECT_EQ(readText(target), "new");

    // A tree that cannot be built is not saved as an empty file.
    QZEBffFile empty(source, 3);
    // The plain base class has no content to build a tree from, so the save is refused before a
    // target file appears.
    EXPECT_EQ(empty.setFilePath(dir.filePath("c.otf")), 2);
    EXPECT_FALSE(QFile::exists(dir.filePath("c.otf")));
    EXPECT_EQ(empty.filePath, QFileInfo(source).absoluteFilePath());
}

TEST(FileNode, WriteThroughTemporaryKeepsModesAndLinks)
{
    QTemporaryDir dir;
    const auto writeNew = [](const QString& path) {
        writeText(path, "new");
        return true;
    };
    const auto modeOf = [](const QString& path) {
        // lstat describes a link itself, while stat would follow it and hide whether the link
        // survived. The zeroed structure gives mode 0 if the call fails, which none of the
        // expectations accept.
        struct stat info {};
        ::lstat(QFile::encodeName(path).constData(), &info);
        return info.st_mode;
    };

    // A new file gets what the umask leaves of 0666.
    const mode_t mask = ::umask(022);
    const QString fresh = dir.filePath("fresh.otf");
    EXPECT_TRUE(QZEBffFile::writeThroughTemporary(fresh, writeNew));
    EXPECT_EQ(modeOf(fresh) & 07777, mode_t(0644));

    // An existing file keeps its mode.
    const QString shared = dir.filePath("shared.otf");
    writeText(shared, "old");
    ::chmod(QFile::encodeName(shared).constData(), 0664);
    EXPECT_TRUE(QZEBffFile::writeThroughTemporary(shared, writeNew));
    // The umask of 022 would remove group write from a newly created file, so 0664 survives only
    // if the old mode is applied explicitly.
    EXPECT_EQ(modeOf(shared) & 07777, mode_t(0664));
    ::umask(mask);

    // Through a link: the linked font changes, the link stays a link.
    const QString font = dir.filePath("real.otf");
    const QString link = dir.filePath("link.otf");
    writeText(font, "old");
    ASSERT_TRUE(QFile::link(font, link));
    // Renaming a temporary file onto the link's path would replace the link, so the path must be
    // resolved to the real font first.
    EXPECT_TRUE(QZEBffFile::writeThroughTemporary(link, writeNew));
    EXPECT_TRUE(S_ISLNK(modeOf(link)));
    EXPECT_EQ(readText(font), "new");
    // The four entries are fresh, shared, real and link; a temporary file left visible would make
    // five.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::System).size(), 4);
}

TEST(FileNode, WriteThroughTemporary)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("font.ttf");
    writeText(target, "old");
    // Others may read but not write, a combination the check after the replacement can recognise.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);

    QString seen;
    EXPECT_FALSE(QZEBffFile::writeThroughTemporary(target, [&](const QString& path) {
        // The callback receives the temporary path, not the target. It is kept so that the
        // location and the removal can be checked after the call.
        seen = path;
        writeText(path, "half");
        return false;
    }));
    EXPECT_EQ(readText(target), "old");
    EXPECT_NE(seen, target);
    // The temporary file sits in the target's own directory, because a rename replaces a file in
    // one step only within the same file system.
    EXPECT_EQ(QFileInfo(seen).absolutePath(), QFileInfo(target).absolutePath());
    EXPECT_FALSE(QFile::exists(seen));  // no leftovers

    EXPECT_TRUE(QZEBffFile::writeThroughTemporary(target, [&](const QString& path) {
        writeText(path, "new");
        return true;
    }));
    EXPECT_EQ(readText(target), "new");
    EXPECT_EQ(QFile::permissions(target) & (QFile::ReadOther | QFile::WriteOther), QFile::ReadOther);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"font.ttf"});

    const QString fresh = dir.filePath("fresh.otf");
    EXPECT_TRUE(QZEBffFile::writeThroughTemporary(fresh, [&](const QString& path) {
        writeText(path, "x");
        return true;
    }));
    EXPECT_EQ(readText(fresh), "x");
    // The callback claims success without writing anything, but a directory that does not exist
    // still makes the result false.
    EXPECT_FALSE(QZEBffFile::writeThroughTemporary("/nonexistent-dir/x.otf", [](const QString&) { return true; }));
}

TEST(FileNode, SaveAsRefusesUnwritableTargets)
{
    QTemporaryDir dir;
    const QString source = dir.filePath("a.otf");
    writeText(source, "x");
    SavingFile file(source, 3);
    MessageLog log;
    EXPECT_EQ(file.setFilePath(QString()), 2);
    EXPECT_EQ(file.setFilePath("/nonexistent-dir/x.otf"), 2);
    EXPECT_EQ(file.status(), QZEBffNode::StatusFailed);
    EXPECT_EQ(file.filePath, QFileInfo(source).absoluteFilePath());
    // Each refused path logs one line, in call order, and the file keeps its original path.
    EXPECT_EQ(log.lines, (QStringList{"[ERROR] File \"\" access denied.",
                                      "[ERROR] File \"/nonexistent-dir/x.otf\" access denied."}));

    // The status is still failed from the refusals above, and assignPath takes the new path all
    // the same.
    file.assignPath(dir.filePath("c.otf"));
    EXPECT_EQ(file.filePath, dir.filePath("c.otf"));
}

TEST(FileNode, ReloadRebuildsTheTree)
{
    TestFile file;
    QZEBffNode* version = file.findNode("/OTF/head/version");
    ASSERT_NE(version, nullptr);
    // The baseline is taken with the tree built, to be compared after the reload and after the
    // rebuild.
    const int live = liveNodes;
    file.setStatus(QZEBffNode::StatusFailed);
    EXPECT_EQ(file.reload(), 1);
    EXPECT_EQ(file.status(), QZEBffNode::StatusValid);
    // Reloading discards the tree but does not rebuild it: the nodes are gone, and the guarded otf
    // pointer has become null. Any node pointer taken before, such as version, must not be used
    // after this.
    EXPECT_FALSE(file.isLoaded());
    EXPECT_LT(liveNodes, live);
    EXPECT_TRUE(file.otf.isNull());
    ASSERT_NE(file.findNode("/OTF/head/version"), nullptr);
    // The next lookup rebuilds the tree. An equal count shows that no old node was leaked and none
    // was created twice.
    EXPECT_EQ(liveNodes, live);
}

TEST(StaticServices, FileKinds)
{
    QTemporaryDir dir;
    writeText(dir.filePath("Font.OTF"), "x");
    writeText(dir.filePath("b.ttf"), "x");
    writeText(dir.filePath("c.TTC"), "x");
    writeText(dir.filePath("bitmap.otb"), "x");
    writeText(dir.filePath("notes.txt"), "x");
    writeText(dir.filePath("noext"), "x");
    writeText(dir.filePath("d.xw"), "x");
    QDir(dir.path()).mkdir("x.otf");
    QFile::link(dir.filePath("b.ttf"), dir.filePath("link.txt"));
    QFile::link(dir.filePath("gone.ttf"), dir.filePath("dangling.ttf"));

    // Existence is decided first, then whether the path is a regular file, and the suffix last,
    // without regard to case. Thus a directory named x.otf gives 2 and a missing .otf gives 1,
    // while Font.OTF gives 9.
    struct Case {
        QString path;
        int kind;
    } cases[] = {
        {"", 0},
        {dir.filePath("missing.otf"), 1},
        {dir.filePath("x.otf"), 2},
        {dir.filePath("notes.txt"), 3},
        {dir.filePath("noext"), 3},
        {dir.filePath("d.xw"), 8},
        {dir.filePath("Font.OTF"), 9},
        {dir.filePath("b.ttf"), 9},
        {dir.filePath("bitmap.otb"), 9},
        {dir.filePath("c.TTC"), 10},
        {dir.filePath("link.txt"), 9},  // the link's target decides
        {dir.filePath("dangling.ttf"), 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QZEBff::fileKind(c.path), c.kind) << c.path.toStdString();
    EXPECT_TRUE(QZEBff::isFileKind(dir.filePath("b.ttf"), 9));

    EXPECT_FALSE(QZEBff::fileAccess("", 0));
    // Mode 0 asks for nothing, so any path that is not empty passes, even one that does not exist.
    EXPECT_TRUE(QZEBff::fileAccess("/anything", 0));
    // For writing, a missing file is acceptable when its directory is writable; for reading, the
    // file itself must exist.
    EXPECT_TRUE(QZEBff::fileAccess(dir.filePath("new.otf"), 2));
    EXPECT_TRUE(QZEBff::fileAccess(dir.filePath("b.ttf"), 1));
    EXPECT_FALSE(QZEBff::fileAccess(dir.filePath("missing.otf"), 1));
    EXPECT_FALSE(QZEBff::fileAccess("/nonexistent-dir/x.otf", 2));

    MessageLog log;
    EXPECT_FALSE(QZEBff::checkFile(dir.filePath("missing.otf"), 9, 1));
    EXPECT_FALSE(QZEBff::checkFile(dir.filePath("notes.txt"), 9, 1));
    EXPECT_FALSE(QZEBff::checkFile(dir.filePath("x.otf"), 9, 1));
    EXPECT_FALSE(QZEBff::checkFile("", 9, 1));
    EXPECT_TRUE(QZEBff::checkFile(dir.filePath("b.ttf"), 9, 1));
    // Five calls leave four lines: a failed check reports one problem, and the check of b.ttf that
    // passes reports nothing.
    EXPECT_EQ(log.lines, (QStringList{"[ERROR] File \"" + dir.filePath("missing.otf") + "\" does not exist.",
                                      "[ERROR] Format of file \"" + dir.filePath("notes.txt") + "\" not supported.",
                                      "[ERROR] File \"" + dir.filePath("x.otf") + "\" is not a regular file.",
                                      "[ERROR] File not specified."}));
    if (!runningAsRoot()) {
        log.lines.clear();
        // Removing every permission leaves the kind of b.ttf unchanged, so this reaches the access
        // check rather than an earlier one.
        QFile::setPermissions(dir.filePath("b.ttf"), QFileDevice::Permissions());
        EXPECT_FALSE(QZEBff::checkFile(dir.filePath("b.ttf"), 9, 1));
        EXPECT_EQ(log.lines, QStringList{"[ERROR] File \"" + dir.filePath("b.ttf") + "\" access denied."});
    }
}

TEST(StaticServices, DictionaryFallbacksAndTitle)
{
    // The dictionary is shared by the whole program, and the texts expected below hold only while
    // it is null. A test that sets it must reset it.
    ASSERT_EQ(QZEBff::nodeDictionary, nullptr);
    QTemporaryDir dir;
    const QString path = dir.filePath("Sample.otf");
    writeText(path, "x");
    TestFile file(path, 1);
    QZEBffNode* b = file.findNode("/OTF/List#3/b");
    ASSERT_NE(b, nullptr);

    EXPECT_EQ(QZEBff::nodeCaption(b), "/OTF/List#3/b");
    EXPECT_EQ(QZEBff::nodeCaption(nullptr), "void");
    EXPECT_EQ(QZEBff::nodeTypeName(b), "QZEBffValue");
    EXPECT_EQ(QZEBff::nodeTypeName(nullptr), "void");
    EXPECT_EQ(QZEBff::pathDescription("/OTF"), "node dictionary is empty");
    EXPECT_EQ(QZEBff::nodeDescription(b), "node dictionary is empty");
    EXPECT_EQ(QZEBff::nodeInformation(b), "node dictionary is empty");

    const QString app = QCoreApplication::applicationName();
    // An access of 1 adds "(read only)". The list's path has no index here, although the lookup
    // above went through element 3.
    EXPECT_EQ(QZEBff::fileTitle(file.list),
              app + " - Sample.otf(read only)/OTF/List - node dictionary is empty");
    EXPECT_EQ(QZEBff::fileTitle(nullptr), app + " - node dictionary is empty");
    TestFile writable(path, 3);
    // The file node is the root, so its path in the title is a single slash.
    EXPECT_EQ(QZEBff::fileTitle(&writable), app + " - Sample.otf/ - node dictionary is empty");

    EXPECT_TRUE(QZEBff::isValueNode(b));
    EXPECT_TRUE(QZEBff::isIntegerNode(b));
    EXPECT_FALSE(QZEBff::isRealNode(b));
    EXPECT_TRUE(QZEBff::isListNode(file.list));
    EXPECT_TRUE(QZEBff::isFileNode(&file));
    EXPECT_FALSE(QZEBff::isValueNode(nullptr));
    EXPECT_FALSE(QZEBff::isFileNode(file.otf));
}

TEST(StaticServices, MoveValueIntoRecordFields)
{
    KeepFile root(QString(), 3);
    KeepNode n(&root, "n", 0);
    n.prepareUpdate();
    // For integers the second argument is the type code, which fixes the stored size: 10 takes two
    // bytes, 5 takes one, 12 three and 17 four. For updateBytesValue it is the field length.
    QZEBffValue* ushort = n.updateIntValue("u", 10, 0xBEEF, true, 0);
    QZEBffValue* byte = n.updateIntValue("c", 5, 200, false, 0);
    QZEBffValue* uint24 = n.updateIntValue("t", 12, 0x123456, false, 0);
    QZEBffValue* ulong = n.updateIntValue("l", 17, int(0xDEADBEEF), true, 0);
    QZEBffValue* single = n.updateRealValue("f", 18, 1.5, 0);
    QZEBffValue* dbl = n.updateRealValue("d", 19, -2.25, 0);
    QZEBffValue* chars = n.updateBytesValue("s", 6, "abcdef", 0);
    QZEBffValue* text = n.updateTextValue("x", "Hello", 0);
    n.finishUpdate();

    uint16_t u16 = 0;
    EXPECT_TRUE(QZEBff::moveValue(&u16, ushort, 2));
    // The field is read as an ordinary integer, so moveValue stores values in the machine's byte
    // order, not in the font's big-endian one.
    EXPECT_EQ(u16, 0xBEEF);
    uint8_t u8 = 0;
    EXPECT_TRUE(QZEBff::moveValue(&u8, byte, 1));
    EXPECT_EQ(u8, 200);
    uint32_t u32 = 0;
    EXPECT_TRUE(QZEBff::moveValue(&u32, uint24, 4));  // UINT24 lives in 4 bytes
    EXPECT_EQ(u32, 0x123456u);
    EXPECT_TRUE(QZEBff::moveValue(&u32, ulong, 4));
    EXPECT_EQ(u32, 0xDEADBEEFu);
    float f = 0;
    EXPECT_TRUE(QZEBff::moveValue(&f, single, 4));
    EXPECT_EQ(f, 1.5f);
    double d = 0;
    EXPECT_TRUE(QZEBff::moveValue(&d, dbl, 8));
    EXPECT_EQ(d, -2.25);
    chars->setBytes("ab", 2);  // a stored text shorter than its field
    char field[6];
    // The filler shows that the rest of the field is really written with zeros; without it,
    // leftover zeros could hide missing padding.
    std::memset(field, 'z', sizeof field);
    EXPECT_TRUE(QZEBff::moveValue(field, chars, 6));
    EXPECT_EQ(QByteArray(field, 6), QByteArray("ab\0\0\0\0", 6));  // short text, zero filled
    // Five bytes hold "Hello" without a terminator, so the comparison has to pass the length.
    char five[5];
    EXPECT_TRUE(QZEBff::moveValue(five, text, 5));
    EXPECT_EQ(QByteArray(five, 5), "Hello");
    EXPECT_TRUE(QZEBff::moveValue(five, nullptr, 3));  // no node: nothing to do

    MessageLog log;
    // The value 7 is a marker: a two-byte source does not fit a four-byte field, and a refused
    // move must leave the target as it was.
    u32 = 7;
    EXPECT_FALSE(QZEBff::moveValue(&u32, ushort, 4));
    EXPECT_EQ(u32, 7u);
    EXPECT_EQ(log.lines, QStringList{"[ERROR] QZEBff::moveValue(/n/u) : size mismatch (source=2,target=4)."});

    // The string comes from malloc because this overload replaces the buffer: "Hello" needs 6
    // bytes and only 3 are allocated. The caller owns the result and releases it with free.
    char* string = static_cast<char*>(std::malloc(3));
    std::strcpy(string, "ab");
    EXPECT_TRUE(QZEBff::moveValue(&string, text));
    EXPECT_STREQ(string, "Hello");
    // A null node counts as success and keeps the existing string.
    EXPECT_TRUE(QZEBff::moveValue(&string, nullptr));
    EXPECT_STREQ(string, "Hello");
    std::free(string);
}

TEST(StaticServices, SizesTypesAndDates)
{
    // The position in the table is the type code. Codes without a fixed integer size give -1,
    // among them 18 and 19, which the test above uses for real values.
    const int sizes[] = {-1, -1, -1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 3, 4, 4, 4, 4, 4, -1, -1, -1};
    for (int type = 0; type <= 20; ++type)
        EXPECT_EQ(QZEBff::typeSize(type), sizes[type]) << type;
    // Maps a byte size and signedness to a type code, the reverse of typeSize: 2 and unsigned
    // gives 10, and typeSize(10) is 2. Combinations without a type give 0, such as three signed
    // bytes.
    EXPECT_EQ(QZEBff::integerType(1, true), 3);
    EXPECT_EQ(QZEBff::integerType(1, false), 5);
    EXPECT_EQ(QZEBff::integerType(2, true), 6);
    EXPECT_EQ(QZEBff::integerType(2, false), 10);
    EXPECT_EQ(QZEBff::integerType(3, true), 0);
    EXPECT_EQ(QZEBff::integerType(3, false), 12);
    EXPECT_EQ(QZEBff::integerType(4, true), 13);
    EXPECT_EQ(QZEBff::integerType(4, false), 17);
    EXPECT_EQ(QZEBff::integerType(8, false), 0);
    EXPECT_TRUE(QZEBff::lowFlagsSet(0x18));
    // Both arguments have bit 4 set, so that bit alone does not make the result true.
    EXPECT_FALSE(QZEBff::lowFlagsSet(0x30));

    EXPECT_EQ(QZEBff::longDateTimeToTime(0), 0u);
    // The two time scales lie 2082844800 seconds apart. An earlier input would come out negative
    // and is clamped to 0.
    EXPECT_EQ(QZEBff::longDateTimeToTime(2082844799u), 0u);
    EXPECT_EQ(QZEBff::longDateTimeToTime(2082844800u + 86400u), 86400u);
    EXPECT_EQ(QZEBff::timeToLongDateTime(0), 2082844800u);
    // The sum 2212122494 + 2082844800 is 4294967294, one below the 32-bit maximum. The next second
    // reaches the maximum, and later times stay there instead of wrapping round to small values.
    EXPECT_EQ(QZEBff::timeToLongDateTime(2212122494u), 4294967294u);
    EXPECT_EQ(QZEBff::timeToLongDateTime(2212122495u), 4294967295u);
    EXPECT_EQ(QZEBff::timeToLongDateTime(4000000000u), 4294967295u);
}
