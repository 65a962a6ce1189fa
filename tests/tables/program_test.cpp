// The 'fpgm' and 'prep' nodes: one read-only row per program byte and the
// line that says what each byte is.
#include "tables_fixtures.h"

#include "tables/QZEBffInstructionList.h"

using namespace tables_test;

namespace {

QZEBffInstructionList* instructions(OpenFont& font, const char* table)
{
    // Starting from a QByteArray makes each + join texts; two plain character pointers could not
    // be added. The result is null if the table has no such list.
    return qobject_cast<QZEBffInstructionList*>(font.file->findNode(QByteArray("/OTF/") + table + "/Instructions"));
}

QStringList mnemonics(QZEBffInstructionList* list)
{
    QStringList lines;
    for (unsigned i = 0; i < list->count(); ++i) {
        // currentMnemonic describes the selected row, so each row is selected before its line is
        // read. The last row stays selected afterwards.
        list->selectElement(i);
        lines << list->currentMnemonic();
    }
    return lines;
}

} // namespace

TEST(ProgramNode, RowsAndLinesOfPushes)
{
    // NPUSHB 2 bytes, then PUSHW[0] of one word.
    OpenFont font(minimalFont({{"fpgm", {0x40, 0x02, 0x05, 0x07, 0xB8, 0x01, 0x02}}, {"prep", {}}}));
    ASSERT_NE(font.file, nullptr);
    QZEBffInstructionList* list = instructions(font, "fpgm");
    ASSERT_NE(list, nullptr);
    // Rows count bytes and not instructions: the two instructions here take seven rows with their
    // count and data bytes.
    ASSERT_EQ(list->count(), 7u);
    EXPECT_EQ(list->editFlags(), 0u);
    EXPECT_EQ(font.integer("/OTF/fpgm/Instructions#0/opcode"), 0x40);
    EXPECT_EQ(font.integer("/OTF/fpgm/Instructions#3/opcode"), 0x07);
    QZEBffValue* opcode = font.value("/OTF/fpgm/Instructions#0/opcode");
    ASSERT_NE(opcode, nullptr);
    EXPECT_TRUE(opcode->isHex());
    EXPECT_NE(opcode->access(), QZEBffNode::AccessWrite);

    const QStringList lines = mnemonics(list);
    ASSERT_EQ(lines.size(), 7);
    EXPECT_TRUE(lines[0].startsWith("instruction NPUSHB")) << lines[0].toStdString();
    EXPECT_EQ(lines[1], "push count parameter 2");
    EXPECT_EQ(lines[2], "data byte 5");
    EXPECT_EQ(lines[3], "data byte 7");
    EXPECT_TRUE(lines[4].startsWith("instruction PUSHW")) << lines[4].toStdString();
    // The word is 0x0102, which is 258. Both of its rows show the value of the whole word, not of
    // their own byte.
    EXPECT_EQ(lines[5], "high byte of data word 258");
    EXPECT_EQ(lines[6], "low byte of data word 258");

    // An empty program has no rows and no line.
    QZEBffInstructionList* empty = instructions(font, "prep");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->count(), 0u);
    // This is asked without selecting a row, since there is none; the answer must be an empty
    // text.
    EXPECT_TRUE(empty->currentMnemonic().isEmpty());
}

TEST(ProgramNode, LongProgramCountsModulo65536AndSavesAsRead)
{
    // The row count wraps at 65536, so 65540 bytes show as 4 rows.
    std::vector<uint8_t> program(65540, 0x2C);
    program[0] = 0xB0;
    OpenFont font(minimalFont({{"prep", program}}));
    ASSERT_NE(font.file, nullptr);
    QZEBffInstructionList* list = instructions(font, "prep");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), 4u);
    // Written again, the node gives back the bytes it read.
    font.file->findNode("/OTF/prep")->setChanged(true);
    font.value("/OTF/head/Struct/unitsPerEm")->changeInteger(2000);
    font.save();
    const QByteArray saved = tableBytes(font.path, "prep");
    // All 65540 bytes must come back, although the list shows just four of them. The saved table
    // may not be rebuilt from the visible rows.
    EXPECT_EQ(saved, QByteArray(reinterpret_cast<const char*>(program.data()), qsizetype(program.size())));
}

TEST(ProgramNode, RealFontPrograms)
{
    auto font = OpenFont::copyOf("DejaVuSans.ttf");
    ASSERT_TRUE(font && font->file);
    for (const char* table : {"fpgm", "prep"}) {
        SCOPED_TRACE(table);
        const QByteArray bytes = tableBytes(font->path, table);
        // An empty program has no row 0 to select, so there is nothing to check for it.
        if (bytes.isEmpty())
            continue;
        QZEBffInstructionList* list = instructions(*font, table);
        ASSERT_NE(list, nullptr);
        // The expected count wraps in the same way as for the long program above.
        EXPECT_EQ(list->count(), unsigned(bytes.size()) % 65536);
        list->selectElement(0);
        // The first byte of a program is always an opcode, never push data, so its line must name
        // an instruction.
        EXPECT_TRUE(list->currentMnemonic().startsWith("instruction ")) << list->currentMnemonic().toStdString();
    }
}
