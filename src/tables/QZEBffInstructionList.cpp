/*
 * Shows each byte of an instruction stream as a read-only row and supplies the text for the
 * current one. The text lines are made for the whole program at the first request and looked up by
 * byte position afterwards. Pasting, removing and creating rows are overridden to do nothing.
 */
#include "tables/QZEBffInstructionList.h"

#include "app/postMessage.h"
#include "sfnt/sfnt_glyf.h"

namespace {

// Gives the field macro a member to name while the rows lie directly on the program's bytes. The
// size must stay 1, or row 5 would no longer be byte 5.
struct ProgramByte {
    uint8_t byte;
};
static_assert(sizeof(ProgramByte) == 1);

const QZEBffField kRow[] = {
    QZEBFF_FIELD(ProgramByte, byte, "opcode", Byte, QZEBffField::ReadOnly | QZEBffField::Hex),
};

const QZEBffRowArray kRows =
    QZEBFF_ROWS(SfntProgram, count, bytes, ProgramByte, kRow, nullptr, nullptr, nullptr, false);

} // namespace

QZEBffInstructionList::QZEBffInstructionList(SfntProgram* program, QZEBffNode* parent, int access)
    : QZEBffOTFFieldList(parent, "Instructions", &kRows, program, access)
{
}

QString QZEBffInstructionList::currentMnemonic()
{
    auto* program = static_cast<SfntProgram*>(intern());
    // With a count of 4, only rows 0 to 3 have a line.
    if (!isLoaded() || !program || current() < 0 || unsigned(current()) >= program->count)
        return {};
    if (!program->lines) {
        const SfntResult rc = SfntMakeInstructionMnemonics(program);
        // Success without lines is also treated as a failure, since the lookup below needs the
        // array.
        if (rc != SFNT_OK || !program->lines) {
            postMessage(tr("[ERROR] SfntMakeInstructionMnemonics() failed with error code %1.").arg(int(rc)), true);
            return {};
        }
    }
    const char* line = program->lines[current()];
    return QString::fromLatin1(line ? line : "");
}

bool QZEBffInstructionList::canPaste(QZEBClipboard*, const QZEBffSelection&)
{
    return false;
}

void QZEBffInstructionList::removeRange(int, int) {}

void QZEBffInstructionList::doPaste(QZEBClipboard*, const QZEBffSelection&) {}

void QZEBffInstructionList::createFirstItem() {}
