/*
 * Shows each glyph's offset and length as two read-only values, looked up in the repository one
 * row at a time. loadElement fills offset_ and length_ and copies them to the children;
 * storeElement only copies them back into those two fields, so the repository stays unchanged.
 */
#include "glyphrepo/QZEBffKGLLocaList.h"

#include "datatree/QZEBffValue.h"
#include "glyphrepo/kgl_glyf_writer.h"
#include "glyphrepo/kgl_repository.h"
#include "fontfile/namedChild.h"

namespace {
constexpr int kTypeULong = 17;
const char* const kNames[] = {"Offset", "Length"};
} // namespace

QZEBffKGLLocaList::QZEBffKGLLocaList(KglRepository* repository, QZEBffNode* parent, int access)
    : QZEBffOTFTabList(parent, "List", access)
{
    for (const char* name : kNames)
        elementNameList << QByteArray(name);
    setIntern(repository);
}

void QZEBffKGLLocaList::setIntern(void* record)
{
    repository_ = static_cast<KglRepository*>(record);
    setCount(repository_ ? kglGlyphCount(repository_) : 0);
    createFixedChildren();
}

void QZEBffKGLLocaList::createFixedChildren()
{
    for (const char* name : kNames)
        if (!namedchild::named(this, name))
            new QZEBffValue(this, kTypeULong, 0, false, name, AccessRead);
}

bool QZEBffKGLLocaList::loadElement(unsigned index)
{
    int32_t source = -1;
    offset_ = 0;
    length_ = 0;
    // The range check comes before the index is cast to a signed type.
    if (!repository_ || index >= kglGlyphCount(repository_) ||
        kglGetGlyphLocation(repository_, int32_t(index), &source, &offset_, &length_) != 0) {
        // Zeroed again, because a failed lookup may already have written one of the two.
        offset_ = 0;
        length_ = 0;
    }
    if (auto* value = namedchild::as<QZEBffValue>(this, "Offset"))
        value->setInteger(int(offset_));
    // Values above 2147483647 turn negative as int, and the cast in storeElement restores them.
    if (auto* value = namedchild::as<QZEBffValue>(this, "Length"))
        value->setInteger(int(length_));
    return true;
}

void QZEBffKGLLocaList::storeElement()
{
    if (auto* value = namedchild::as<QZEBffValue>(this, "Offset"))
        offset_ = uint32_t(value->integer());
    if (auto* value = namedchild::as<QZEBffValue>(this, "Length"))
        length_ = uint32_t(value->integer());
}
