/*
 * Edits the scripts of one axis as rows, with two child lists that show the values and extents of
 * whichever script is loaded. Loading a row points both children at its script, and storing the
 * row stores them after the row's own fields. Both hold pointers into the script array, so each
 * change of that array has to pass through arrayChanged, which unbinds them. Fixup follows the
 * same path once the scripts have been aligned.
 */
#include "layouttables/QZEBffBASEAxisList.h"

#include "app/postMessage.h"
#include "layouttables/QZEBffBASEExtentsList.h"
#include "layouttables/QZEBffBASEValueList.h"
#include "fontfile/namedChild.h"
#include "sfnt/sfnt_basetab.h"

namespace {
const QZEBffField kScriptRow[] = {
    QZEBFF_FIELD(SfntBaseScript, BaseScriptTag, "BaseScriptTag", Char4, QZEBffField::Edit),
    QZEBFF_FIELD(SfntBaseScript, DefaultBaselineTag, "DefaultBaselineTag", Char4, QZEBffField::Edit),
};
// The holder reaches the base class as a void pointer, so the compiler cannot check that this
// description, the axis and the accessor belong together; change them as a set.
const QZEBffRowArray kScriptRows =
    QZEBFF_ROWS(SfntBaseAxis, ScriptCount, Scripts, SfntBaseScript, kScriptRow, nullptr, nullptr, nullptr, true);

// The list's path without the index of a loaded row.
QString listPath(QZEBffNode* list)
{
    QByteArray path = list->nodePath();
    // A '#' counts only after the last '/': "a/HorizAxis#3" becomes "a/HorizAxis", while
    // "a#3/HorizAxis" stays whole, as its index belongs to a parent. With neither character both
    // searches give -1 and nothing is cut.
    const int hash = path.lastIndexOf('#');
    if (hash > path.lastIndexOf('/'))
        path.truncate(hash);
    return QString::fromLatin1(path);
}
} // namespace

QZEBffBASEAxisList::QZEBffBASEAxisList(SfntBaseAxis* axis, QZEBffNode* parent, const char* name, int access)
    : QZEBffBASEArrayList(parent, name, &kScriptRows, axis, SfntBaseScriptListAccessor, access)
{
    elementNameList.append("BaseValues");
    elementNameList.append("MinMax");
    createFixedChildren();
}

void QZEBffBASEAxisList::createFixedChildren()
{
    QZEBffOTFFieldList::createFixedChildren();
    // The children start without a script; loadElement binds them.
    namedchild::ensure<QZEBffBASEValueList>(this, "BaseValues",
                                             [&] { return new QZEBffBASEValueList(nullptr, this, 0); });
    namedchild::ensure<QZEBffBASEExtentsList>(this, "MinMax",
                                               [&] { return new QZEBffBASEExtentsList(nullptr, this, 0); });
}

bool QZEBffBASEAxisList::loadElement(unsigned index)
{
    // A missing row fails here, before either child is bound to it.
    auto* script = static_cast<SfntBaseScript*>(row(index));
    if (!script || !QZEBffOTFFieldList::loadElement(index))
        return false;
    if (auto* values = namedchild::as<QZEBffBASEValueList>(this, "BaseValues"))
        values->setIntern(script);
    if (auto* extents = namedchild::as<QZEBffBASEExtentsList>(this, "MinMax"))
        extents->setIntern(script);
    return true;
}

void QZEBffBASEAxisList::storeElement()
{
    QZEBffOTFFieldList::storeElement();
    namedchild::storeIfLoaded(namedchild::as<QZEBffBASEValueList>(this, "BaseValues"));
    namedchild::storeIfLoaded(namedchild::as<QZEBffBASEExtentsList>(this, "MinMax"));
}

void QZEBffBASEAxisList::arrayChanged()
{
    QZEBffBASEArrayList::arrayChanged();
    // The child lists were bound into a row that may be gone or moved.
    if (auto* values = namedchild::as<QZEBffBASEValueList>(this, "BaseValues"))
        values->setIntern(nullptr);
    if (auto* extents = namedchild::as<QZEBffBASEExtentsList>(this, "MinMax"))
        extents->setIntern(nullptr);
}

void QZEBffBASEAxisList::doFixup(int fixupLevel)
{
    QZEBffBASEArrayList::doFixup(fixupLevel);
    auto* axis = static_cast<SfntBaseAxis*>(intern());
    if (fixupLevel < 2 || !axis)
        return;
    const SfntResult rc = SfntBaseAlignAxisScripts(axis);
    // Only the low 16 bits count as failure, so 0x10000 would pass without a message; the message
    // itself prints the whole code.
    if (rc & 0xFFFF)
        postMessage(tr("[ERROR] Fixup list node \"%1\" to format level failed with error code %2.")
                        .arg(listPath(this), QString::number(int(rc))),
                    true);
    // Reached after a failure too, so that no child keeps pointing into rows the alignment may
    // have touched.
    arrayChanged();
}
