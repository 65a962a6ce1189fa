#include "glyphrepo/tth_generate.h"

int16_t tthGenerateInstructions(PXB_HINT_SET*, PXB_GLYPH_DESC*, uint8_t** program, TthGlyphRecord* record)
{
    if (program)
        *program = nullptr;
    if (record) {
        record->stackElements = 0;
        record->instructionLength = 0;
    }
    return TTH_OK;
}
