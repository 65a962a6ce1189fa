/*
 * Shows a decoded composite glyph through two counts and two lists. setIntern takes the glyph,
 * works out which of its trailing bytes are instructions and rebinds the lists that already exist;
 * load then sets the counts and creates or rebinds the lists. The glyph is only pointed at, while
 * the mnemonic lines made for the instructions are freed at each binding and on destruction.
 */
#include "tables/QZEBffGlyfCompositeStruct.h"

#include "datatree/QZEBffValidator.h"
#include "sfnt/sfnt_glyf.h"
#include "tables/QZEBffGlyfCompositeList.h"
#include "tables/QZEBffInstructionList.h"
#include "fontfile/namedChild.h"

QZEBffGlyfCompositeStruct::QZEBffGlyfCompositeStruct(QZEBffNode* parent, const char* name, int access)
    : QZEBffOTFTabStruct(parent, name, access)
{
}

QZEBffGlyfCompositeStruct::~QZEBffGlyfCompositeStruct()
{
    SfntFreeInstructionMnemonics(&instructions_);
}

void QZEBffGlyfCompositeStruct::setIntern(void* record)
{
    glyph_ = static_cast<SfntCompositeGlyph*>(record);
    // Must come before the reset below, which would lose the pointer to the lines.
    SfntFreeInstructionMnemonics(&instructions_);
    instructions_ = SfntProgram{};
    // The first two bytes are a big-endian length, limited to what is held. With 00 05 in front
    // and 10 bytes in all, the count is 5; with 5 bytes in all, only 3 follow the length word and
    // the count is 3. Fewer than two bytes leave the program empty.
    if (glyph_ && glyph_->instructions.bytes && glyph_->instructions.count >= 2) {
        const uint8_t* at = glyph_->instructions.bytes;
        const uint16_t declared = uint16_t((at[0] << 8) | at[1]);
        const uint16_t held = uint16_t(glyph_->instructions.count - 2);
        instructions_.count = declared < held ? declared : held;
        instructions_.bytes = glyph_->instructions.bytes + 2;
    }
    // The lists follow at once: the part they showed goes with the glyph
    // the glyph list decodes next.
    if (auto* components = namedchild::as<QZEBffGlyfCompositeList>(this, "Components"))
        components->setIntern(glyph_);
    // The address passed is the same for every glyph; only the contents of the member have
    // changed.
    if (auto* instructions = namedchild::as<QZEBffInstructionList>(this, "Instructions"))
        instructions->setIntern(&instructions_);
    invalidateChildren();
}

void QZEBffGlyfCompositeStruct::load()
{
    prepareUpdate();
    if (glyph_) {
        updateIntValue("numberOfParts", QZEBffValidator::UShort, glyph_->componentCount, false, AccessRead);
        updateIntValue("numberOfInstructions", QZEBffValidator::UShort, instructions_.count, false, AccessRead);
        namedchild::rebind<QZEBffGlyfCompositeList>(this, "Components", glyph_, [this] {
            return new QZEBffGlyfCompositeList(glyph_, this, AccessRead);
        });
        namedchild::rebind<QZEBffInstructionList>(this, "Instructions", &instructions_, [this] {
            return new QZEBffInstructionList(&instructions_, this, AccessRead);
        });
    }
    finishUpdate();
}
