// Saving font files: unedited saves keep every table, collections keep their
// sharing, a replaced table leaves other fonts alone, failed saves lose
// nothing.
#include "fontfile_fixtures.h"

#include "fontfile/QZEBffOTFMainNode.h"
#include "datatree/QZEBClipboard.h"
#include "datatree/QZEBffSelection.h"
#include "support/MessageCapture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <cstring>

using namespace fontfile_test;
using vorna::test::MessageCapture;

// Save As to a new path, which setFilePath reports as 1 on success. The comparison reads both
// files afresh from disk with SfntRead, so it shows what was written and not what the open node
// still holds in memory.
TEST(FontFileSave, UneditedSaveKeepsEveryTable)
{
    for (const char* name : {"DejaVuSans.ttf", "LiberationSerif-Regular.ttf", "NotoSans-Regular.ttf"}) {
        SCOPED_TRACE(name);
        QTemporaryDir dir;
        const QString original = fontOrFail(name);
        const QString copy = dir.filePath("copy.ttf");
        auto file = open(original);
        ASSERT_NE(file, nullptr);
        file->findNode("/OTF/TDEntry");  // loads the tree
        ASSERT_EQ(file->setFilePath(copy), 1);
        EXPECT_EQ(file->lastWriteStatus(), SFNT_OK);
        EXPECT_FALSE(file->changedFlag);
        FontHolder before, after;
        ASSERT_EQ(SfntRead(&before.font, original.toLocal8Bit().constData()), SFNT_OK);
        ASSERT_EQ(SfntRead(&after.font, copy.toLocal8Bit().constData()), SFNT_OK);
        EXPECT_EQ(differingTables(before.font, after.font), std::vector<std::string>());
        // Equal tables could still lie in a longer file; the size check also catches added gaps or
        // padding.
        EXPECT_EQ(QFileInfo(original).size(), QFileInfo(copy).size());
    }
}

// Checks content first, font by font, and then the layout, since a collection whose fonts each got
// their own copy of a table would pass the content check alone.
TEST(FontFileSave, CollectionKeepsTablesAndSharing)
{
    QTemporaryDir dir;
    const QString original = fontOrFail("NotoSansCJK-Regular.ttc");
    const QString copy = dir.filePath("copy.ttc");
    auto file = open(original);
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(file->setFilePath(copy), 1);
    CollectionHolder before, after;
    ASSERT_EQ(TTCRead(&before.ttc, original.toLocal8Bit().constData()), SFNT_OK);
    ASSERT_EQ(TTCRead(&after.ttc, copy.toLocal8Bit().constData()), SFNT_OK);
    ASSERT_EQ(before.ttc->header->numFonts, after.ttc->header->numFonts);
    const uint32_t n = before.ttc->header->numFonts;
    for (uint32_t f = 0; f < n; ++f)
        EXPECT_EQ(differingTables(before.ttc->header->fonts[f], after.ttc->header->fonts[f]), std::vector<std::string>())
            << "font " << f;
    // Tables that two fonts shared (one offset) are still one table.
    for (uint32_t f = 1; f < n; ++f)
        for (const auto& [tag, offset] : offsetsOf(before.ttc->header->fonts[f])) {
            // Sharing is judged against font 0 only: the same tag at the same offset. A tag that
            // font 0 lacks yields offset 0, where the collection header lies, so it never counts
            // as shared.
            const bool sharedBefore = offsetsOf(before.ttc->header->fonts[0])[tag] == offset;
            const bool sharedAfter =
                offsetsOf(after.ttc->header->fonts[0])[tag] == offsetsOf(after.ttc->header->fonts[f])[tag];
            // Only lost sharing fails. Tables that were apart before and are one table afterwards
            // pass.
            if (sharedBefore) {
                EXPECT_TRUE(sharedAfter) << "font " << f;
            }
        }
    // The slack of 4096 bytes leaves room for a different layout but not for a second copy of a
    // large shared table.
    EXPECT_LE(QFileInfo(copy).size(), QFileInfo(original).size() + 4096);
}

TEST(FontFileSave, OpenCollectionHoldsSharedTablesOnceAndCopiesOnReplace)
{
    auto file = open(fontOrFail("NotoSansCJK-Regular.ttc"));
    ASSERT_NE(file, nullptr);
    TTCDirectory* h = file->collection()->header;
    SfntTableEntry* cff0 = nullptr;
    SfntTableEntry* cff1 = nullptr;
    const uint32_t cff = SfntStringToTag("CFF ");
    ASSERT_TRUE(SfntFindTable(h->fonts[0], cff, &cff0));
    ASSERT_TRUE(SfntFindTable(h->fonts[1], cff, &cff1));
    ASSERT_EQ(cff0->data, cff1->data) << "the shared CFF table is held once";
    // This QByteArray constructor copies the bytes, so the later comparisons do not depend on the
    // table's memory surviving the replacement.
    const QByteArray shared(reinterpret_cast<const char*>(cff1->data), qsizetype(cff1->length));

    // The block comes from calloc and is not freed here: after the call the table entry points at
    // this very block, as the pointer check below shows.
    auto* replacement = static_cast<uint8_t*>(std::calloc(1, 8));
    std::memcpy(replacement, "TESTDATA", 8);
    ASSERT_EQ(QZEBffOTF::replaceTable(file->mainNode(0), cff, replacement, 8), SFNT_OK);
    // Both entries are looked up again, so that the checks do not rest on entry pointers taken
    // before the directory was changed.
    ASSERT_TRUE(SfntFindTable(h->fonts[0], cff, &cff0));
    ASSERT_TRUE(SfntFindTable(h->fonts[1], cff, &cff1));
    EXPECT_EQ(cff0->data, replacement);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(cff1->data), qsizetype(cff1->length)), shared);

    // Removal is the other edit that could release shared bytes. Font 1 must still find its table,
    // with the content recorded before the first edit.
    QZEBffOTF::removeTable(file->mainNode(2), cff);
    EXPECT_FALSE(SfntFindTable(h->fonts[2], cff, &cff0));
    ASSERT_TRUE(SfntFindTable(h->fonts[1], cff, &cff1));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(cff1->data), qsizetype(cff1->length)), shared);
}

TEST(FontFileSave, FailedReplaceKeepsTheOldTable)
{
    auto file = open(fontOrFail("DejaVuSans.ttf"));
    ASSERT_NE(file, nullptr);
    const auto tables = tablesOf(file->sfnt());
    // A null pointer with a length of 12 is the failing input. The snapshot covers the whole font,
    // so a table dropped or altered before the refusal would show.
    EXPECT_NE(QZEBffOTF::replaceTable(file->mainNode(0), SfntStringToTag("GSUB"), nullptr, 12), SFNT_OK);
    EXPECT_EQ(tablesOf(file->sfnt()), tables);
}

// A failed Save As must leave four things as they were: the changed flag, the old path, the tables
// in memory and the source file's bytes. It must also report at least one error line.
TEST(FontFileSave, FailedSaveLosesNothing)
{
    QTemporaryDir dir;
    const QString source = dir.filePath("font.ttf");
    ASSERT_TRUE(QFile::copy(fontOrFail("DejaVuSans.ttf"), source));
    const QByteArray bytes = [&] {
        QFile f(source);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    auto file = open(source);
    ASSERT_NE(file, nullptr);
    file->findNode("/OTF/TDEntry");
    file->setChanged();
    // This snapshot from the first open serves both cases below, since each one reopens the same
    // source file, which no failed save may have touched.
    const auto tables = tablesOf(file->sfnt());

    struct Target {
        const char* what;
        QString path;
    };
    QDir(dir.path()).mkdir("adirectory.ttf");
    const Target targets[] = {
        {"missing folder", dir.filePath("missing/out.ttf")},
        {"directory", dir.filePath("adirectory.ttf")},
    };
    for (const Target& t : targets) {
        SCOPED_TRACE(t.what);
        // Each case on a fresh node: the file node's status is what Save As
        // reads to keep the old path.
        file = open(source);
        ASSERT_NE(file, nullptr);
        file->findNode("/OTF/TDEntry");
        file->setChanged();
        MessageCapture messages;
        // Only 1 means success, so any other result counts as the refusal.
        EXPECT_NE(file->setFilePath(t.path), 1);
        EXPECT_TRUE(file->changedFlag);
        EXPECT_EQ(file->filePath, source) << "the old path is kept";
        EXPECT_EQ(tablesOf(file->sfnt()), tables);
        bool error = false;
        for (const QString& line : messages.lines())
            error = error || line.startsWith("[ERROR] ");
        EXPECT_TRUE(error) << messages.lines().join("\n").toStdString();
        // The target directory must survive in both cases; a save that removed its target before
        // writing would lose it.
        EXPECT_TRUE(QFileInfo(dir.filePath("adirectory.ttf")).isDir());
    }
    QFile f(source);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), bytes);
    EXPECT_NE(file->findNode("/OTF/TDEntry"), nullptr) << "the file stays open";
}

TEST(FontFileSave, SaveThenReopen)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("font.ttf");
    ASSERT_TRUE(QFile::copy(fontOrFail("LiberationSans-Regular.ttf"), path));
    // QFile::copy carries the permissions over, and an installed font may be read-only for its
    // owner; the save below needs a writable file.
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
    auto file = open(path);
    ASSERT_NE(file, nullptr);
    // Read before the save, because the save overwrites this same path and the original would be
    // gone.
    FontHolder original;
    ASSERT_EQ(SfntRead(&original.font, path.toLocal8Bit().constData()), SFNT_OK);
    // A pasted table of a new tag goes into the file and comes back.
    QZEBClipboard clipboard;
    // Five bytes are not a multiple of four, so the table needs padding in the file. It must still
    // come back as exactly "abcde", with the padding left out of its length.
    clipboard.setData("abcde", 5, "/OTF/TEST");
    auto* main = file->mainNode(0);
    // A refused paste is accepted here only when the node's access lacks bit 2; doPaste runs in
    // either case.
    ASSERT_TRUE(main->canPaste(&clipboard, QZEBffSelection("/OTF")) || !(main->access() & 2));
    main->doPaste(&clipboard, QZEBffSelection("/OTF"));
    main->doFixup(1);
    file->setChanged();
    file->store();
    ASSERT_EQ(file->lastWriteStatus(), SFNT_OK);
    // The node is released before the path is opened again, so the checks below read the saved
    // file through a new node.
    file.reset();
    auto again = open(path);
    ASSERT_NE(again, nullptr);
    auto reread = tablesOf(again->sfnt());
    ASSERT_EQ(reread.count(SfntStringToTag("TEST")), 1u);
    EXPECT_EQ(reread[SfntStringToTag("TEST")], QByteArray("abcde"));
    // The list must hold the new tag alone: adding a table may not alter, drop or rename another
    // one.
    EXPECT_EQ(differingTables(again->sfnt(), original.font), std::vector<std::string>{"TEST"});
    EXPECT_NE(again->findNode("/OTF/TEST"), nullptr);
}
