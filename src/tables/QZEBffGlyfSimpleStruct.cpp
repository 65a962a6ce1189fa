/*
 * Shows a decoded simple glyph through three counts and three lists that read directly from the
 * glyph record. setIntern stores the glyph and rebinds the lists that already exist; load sets the
 * counts and creates or rebinds the lists. The glyph is only pointed at and is not freed here.
 */
#include "tables/QZEBffGlyfSimpleStruct.h"

#include "datatree/QZEBffValidator.h"
#include "sfnt/sfnt_glyf.h"
#include "tables/QZEBffGlyfContourList.h"
#include "tables/QZEBffGlyfPointList.h"
#include "tables/QZEBffInstructionList.h"
#include "fontfile/namedChild.h"

QZEBffGlyfSimpleStruct::QZEBffGlyfSimpleStruct(QZEBffNode* parent, const char* name, int access)
    : QZEBffOTFTabStruct(parent, name, access)
{
}

void QZEBffGlyfSimpleStruct::setIntern(void* record)
{
    glyph_ = static_cast<SfntSimpleGlyph*>(record);
    // The lists follow at once: the part they showed goes with the glyph
    // the glyph list decodes next.
    if (auto* contours = namedchild::as<QZEBffGlyfContourList>(this, "Contours"))
        contours->setIntern(glyph_);
    if (auto* points = namedchild::as<QZEBffGlyfPointList>(this, "Points"))
        points->setIntern(glyph_);
    // The instructions are a member of the glyph, so without a glyph there is no address to pass;
    // the other two lists take the null glyph pointer itself.
    if (auto* instructions = namedchild::as<QZEBffInstructionList>(this, "Instructions"))
        instructions->setIntern(glyph_ ? &glyph_->instructions : nullptr);
    invalidateChildren();
}

void QZEBffGlyfSimpleStruct::load()
{
    prepareUpdate();
    // Without a glyph no child is updated, yet prepareUpdate is still paired with finishUpdate.
    if (glyph_) {
        updateIntValue("numberOfContours", QZEBffValidator::UShort, glyph_->contourCount, false, AccessRead);
        updateIntValue("numberOfPoints", QZEBffValidator::UShort, glyph_->pointCount, false, AccessRead);
        updateIntValue("numberOfInstructions", QZEBffValidator::UShort, glyph_->instructions.count, false, AccessRead);
        namedchild::rebind<QZEBffGlyfContourList>(this, "Contours", glyph_, [this] {
            return new QZEBffGlyfContourList(glyph_, this, AccessRead);
        });
        namedchild::rebind<QZEBffGlyfPointList>(this, "Points", glyph_, [this] {
            return new QZEBffGlyfPointList(glyph_, this, AccessRead);
        });
        // The program passed is the glyph's own member, so mnemonic lines made through the list
        // are kept in the glyph record and not in this structure.
        namedchild::rebind<QZEBffInstructionList>(this, "Instructions", &glyph_->instructions, [this] {
            return new QZEBffInstructionList(&glyph_->instructions, this, AccessRead);
        });
    }
    finishUpdate();
}
