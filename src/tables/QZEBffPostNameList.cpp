/*
 * Shows the record's glyph names one row at a time through two shared value children, an index and
 * a name. loadElement fills them from the record for a row, and storeElement writes them back for
 * currentElement. An edit of either value goes through the record, which settles the other one,
 * and then makes the font reset its glyph names. Inserting and removing glyphs changes the record
 * first, then the row count, then notifies.
 */
#include "tables/QZEBffPostNameList.h"

#include "app/postMessage.h"
#include "datatree/QZEBClipboard.h"
#include "datatree/QZEBffValue.h"
#include "fontfile/QZEBffOTF.h"
#include "fontfile/QZEBffOTFMainNode.h"
#include "sfnt/sfnt_post.h"

#include <cstring>

namespace {
constexpr const char* kIndex = "glyphNameIndex";
constexpr const char* kName = "names";
constexpr int kUShort = 10;
constexpr const char* kNotdef = ".notdef";
} // namespace

QZEBffPostNameList::QZEBffPostNameList(SfntPostNames* names, QZEBffNode* parent, int access)
    : QZEBffOTFTabList(parent, "List", access)
{
    elementNameList.append(kIndex);
    elementNameList.append(kName);
    createFixedChildren();
    setIntern(names);
}

void* QZEBffPostNameList::intern()
{
    return names_;
}

void QZEBffPostNameList::setIntern(void* names)
{
    names_ = static_cast<SfntPostNames*>(names);
    // The row count follows the record on each binding; with no record the list has no rows.
    setCount(names_ ? SfntPostNameCount(names_) : 0);
}

void QZEBffPostNameList::createFixedChildren()
{
    if (!valueChild(kIndex))
        new QZEBffValue(this, kUShort, 0, false, kIndex, AccessWrite);
    if (!valueChild(kName))
        new QZEBffValue(this, QString(), kName, AccessWrite);
}

bool QZEBffPostNameList::loadElement(unsigned index)
{
    // Checked against the record rather than the row count, since the record is what the calls
    // below index.
    if (!names_ || index >= SfntPostNameCount(names_))
        return false;
    const int32_t nameIndex = SfntPostGetNameIndex(names_, int32_t(index));
    if (QZEBffValue* value = valueChild(kIndex))
        value->setInteger(nameIndex);
    if (QZEBffValue* value = valueChild(kName))
        value->setText(QString::fromLatin1(SfntPostNameString(names_, nameIndex, kNotdef)));
    return true;
}

void QZEBffPostNameList::storeElement()
{
    QZEBffValue* index = valueChild(kIndex);
    QZEBffValue* name = valueChild(kName);
    if (!names_ || !index || !name || currentElement < 0 || uint32_t(currentElement) >= SfntPostNameCount(names_))
        return;
    const QByteArray text = name->text().toLatin1();
    SfntPostSetGlyphName(names_, currentElement, index->integer(), text.constData());
}

void QZEBffPostNameList::namesChanged()
{
    if (QZEBffOTFMainNode* main = QZEBffOTF::mainNodeOf(this, 0))
        main->resetGlyphNames();
}

void QZEBffPostNameList::notifyFormatChanged(const char* path)
{
    if (names_ && currentElement >= 0 && uint32_t(currentElement) < elementCount &&
        uint32_t(currentElement) < SfntPostNameCount(names_)) {
        QZEBffValue* index = valueChild(kIndex);
        QZEBffValue* name = valueChild(kName);
        if (index && name) {
            // Each side sets the other only when it really differs, so the
            // exchange ends after one round.
            if (path && std::strcmp(baseName(path), kName) == 0) {
                // The new name is stored first; the index is then read back, because the record
                // decides which index that name gets.
                storeElement();
                index->changeInteger(SfntPostGetNameIndex(names_, currentElement));
            } else {
                // The null name lets the index alone decide. The result is read back, as the
                // record may hold another index than the one asked for.
                SfntPostSetGlyphName(names_, currentElement, index->integer(), nullptr);
                const int32_t now = SfntPostGetNameIndex(names_, currentElement);
                name->changeText(QString::fromLatin1(SfntPostNameString(names_, now, kNotdef)));
                if (index->integer() != now)
                    index->setInteger(now);
            }
        }
        namesChanged();
    }
    // The base is told last, when both values and the record already agree.
    QZEBffOTFTabList::notifyFormatChanged(path);
}

void QZEBffPostNameList::doFixup(int fixupLevel)
{
    const unsigned count = names_ ? SfntPostNameCount(names_) : 0;
    // Packing the names runs only from level 5 up. A failure is reported, and the steps below
    // still run.
    if (names_ && fixupLevel >= 5) {
        const SfntResult rc = SfntPostPackNames(names_);
        if (rc != SFNT_OK)
            postMessage(tr("[ERROR] Fix up node \"%1\" failed with error code %2.")
                            .arg(QString::fromLatin1(nodePath()), QString::number(int(rc))),
                        true);
    }
    if (fixupLevel > 0)
        setCount(count);
    namesChanged();
}

bool QZEBffPostNameList::pasteNames(QZEBClipboard* clipboard, unsigned position, unsigned count, unsigned entry)
{
    if (!names_)
        return true;
    const char* bytes = nullptr;
    unsigned length = 0;
    // Without such an entry the bytes stay null and the length 0, so the glyphs are still inserted
    // but get no names from the clipboard.
    if (clipboard && entry < clipboard->count())
        clipboard->data(&bytes, &length, entry);
    const unsigned glyphs = SfntPostNameCount(names_);
    // A position past the end appends: with 10 glyphs, position 12 becomes 10.
    const SfntResult rc =
        SfntPostInsertNamedGlyphs(names_, int32_t(position < glyphs ? position : glyphs), int32_t(count),
                                  reinterpret_cast<const uint8_t*>(bytes), bytes ? length : 0);
    // Read from the record, not computed from count, so the rows match it even when the insertion
    // failed.
    setCount(SfntPostNameCount(names_));
    notifyFormatChanged(nodePath().constData());
    return rc == SFNT_OK;
}

bool QZEBffPostNameList::removeNames(unsigned first, unsigned last)
{
    if (!names_)
        return true;
    const unsigned glyphs = SfntPostNameCount(names_);
    // An empty or out-of-range request counts as done. This also keeps the clamp below from
    // computing 0 - 1 on an unsigned count.
    if (glyphs == 0 || first > last || first >= glyphs)
        return true;
    if (last >= glyphs)
        last = glyphs - 1;
    // A negative count removes glyphs: first 3 and last 5 give 3 - 5 - 1 = -3, the three glyphs 3,
    // 4 and 5.
    const SfntResult rc = SfntPostInsertGlyphs(names_, int32_t(first), int32_t(first) - int32_t(last) - 1);
    setCount(SfntPostNameCount(names_));
    notifyFormatChanged(nodePath().constData());
    return rc == SFNT_OK;
}
