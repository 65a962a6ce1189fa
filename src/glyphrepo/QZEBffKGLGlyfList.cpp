/*
 * Shows one decoded glyph at a time as five header values and an outline child. loadElement
 * decodes the row into glyph_, copies the header into the value children and points "glyphData" at
 * the simple or composite part inside glyph_. storeElement copies the values back into glyph_
 * only. Since "glyphData" borrows from glyph_, it has to be rebound after each decode and
 * destroyed before it.
 */
#include "glyphrepo/QZEBffKGLGlyfList.h"

#include "datatree/QZEBffValue.h"
#include "fontfile/nodeDump.h"
#include "fontfile/QZEBffOTF.h"
#include "glyphrepo/QZEBffKGLNode.h"
#include "glyphrepo/kgl_glyf_writer.h"
#include "glyphrepo/kgl_repository.h"
#include "tables/QZEBffGlyfCompositeStruct.h"
#include "tables/QZEBffGlyfSimpleStruct.h"
#include "fontfile/namedChild.h"

namespace {

constexpr int kTypeShort = 6;
constexpr int kTypeFWord = 8;

// Ties a child's name and value type to the header member it shows, so that creating, loading and
// storing all walk the same table.
struct HeaderField {
    const char* name;
    int type;
    int16_t SfntGlyph::*member;
};

const HeaderField kHeader[] = {
    {"numberOfContours", kTypeShort, &SfntGlyph::numberOfContours},
    {"xMin", kTypeFWord, &SfntGlyph::xMin},
    {"yMin", kTypeFWord, &SfntGlyph::yMin},
    {"xMax", kTypeFWord, &SfntGlyph::xMax},
    {"yMax", kTypeFWord, &SfntGlyph::yMax},
};

} // namespace

QZEBffKGLGlyfList::QZEBffKGLGlyfList(KglRepository* repository, QZEBffNode* parent, int access)
    : QZEBffKGLGlyphList(parent, "List", access)
{
    for (const HeaderField& field : kHeader)
        elementNameList << QByteArray(field.name);
    elementNameList << QByteArray("glyphData");
    // Called here and not in the base constructor: setIntern calls the virtual
    // createFixedChildren, which reaches this class's version only once the base is constructed.
    setIntern(repository);
}

QZEBffKGLGlyfList::~QZEBffKGLGlyfList()
{
    // "glyphData" points into the decoded glyph: it goes before the glyph.
    if (QZEBffNode* data = namedchild::named(this, "glyphData"))
        delete data;
}

void QZEBffKGLGlyfList::dumpText(const char* fileName)
{
    SfntFont* font = QZEBffOTF::sfntOf(this, 0);
    const int row = current();
    // Only a glyph of the font's own table has stored bytes to list; an
    // edited glyph is listed as stored.
    const SfntListings* listings = nodeListings();
    // The row limit keeps the casts to uint16_t exact: row 65536 would otherwise list glyph 0.
    if (font && listings && repository_ && row >= 0 && row <= 0xFFFF && kglGetGlyphSource(repository_, row) == 0) {
        listings->header(font, fileName);
        listings->glyph(font, fileName, uint16_t(row));
        return;
    }
    QZEBffKGLGlyphList::dumpText(fileName);
}

void QZEBffKGLGlyfList::createFixedChildren()
{
    // Runs again at every setIntern, so children that already exist are kept.
    for (const HeaderField& field : kHeader)
        if (!namedchild::named(this, field.name))
            new QZEBffValue(this, field.type, 0, false, field.name, AccessRead);
}

bool QZEBffKGLGlyfList::loadElement(unsigned index)
{
    // Cleared first, so that decodedGlyph() gives -1 without a repository or after a failed
    // decode.
    decoded_ = -1;
    if (repository_ && kglGetGlyfGlyph(repository_, int32_t(index), glyph_.out()) == 0)
        decoded_ = int(index);
    for (const HeaderField& field : kHeader)
        if (auto* value = namedchild::as<QZEBffValue>(this, field.name))
            value->setInteger((*glyph_).*field.member);

    QZEBffNode* current = namedchild::named(this, "glyphData");
    if (glyph_->simple || glyph_->composite) {
        // A negative contour count marks a composite glyph: -1 selects the composite part, 0 or 2
        // the simple one.
        const bool composite = glyph_->numberOfContours < 0;
        void* part = composite ? static_cast<void*>(glyph_->composite) : static_cast<void*>(glyph_->simple);
        // The cast gives null when there is no child yet or when it is of the other kind, as when
        // a composite row follows a simple one; the child is then replaced, otherwise reused.
        QZEBffOTFTabStruct* data = composite ? static_cast<QZEBffOTFTabStruct*>(
                                                   qobject_cast<QZEBffGlyfCompositeStruct*>(current))
                                             : qobject_cast<QZEBffGlyfSimpleStruct*>(current);
        if (!data) {
            delete current;
            if (composite)
                data = new QZEBffGlyfCompositeStruct(this, "glyphData", 0);
            else
                data = new QZEBffGlyfSimpleStruct(this, "glyphData", 0);
        }
        // A reused child needs this too, since its old pointer belongs to the glyph decoded
        // before.
        data->setIntern(part);
    } else {
        delete current;
    }
    return true;
}

void QZEBffKGLGlyfList::storeElement()
{
    // The values are read-only and the decoded glyph is the list's own:
    // nothing reaches the repository.
    for (const HeaderField& field : kHeader)
        if (auto* value = namedchild::as<QZEBffValue>(this, field.name))
            (*glyph_).*field.member = int16_t(value->integer());
    if (QZEBffNode* data = namedchild::named(this, "glyphData"); data && data->isLoaded())
        data->store();
}

