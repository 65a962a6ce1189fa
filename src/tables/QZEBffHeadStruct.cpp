/*
 * Shows the 'head' fields and watches their change notifications for an edit of the modification
 * date, which it records on the font's main node before passing the notification to the base.
 */
#include "tables/QZEBffHeadStruct.h"

#include "fontfile/QZEBffOTF.h"
#include "fontfile/QZEBffOTFMainNode.h"
#include "sfnt/sfnt_head.h"

#include <cstring>
#include <iterator>

namespace {

constexpr auto kFields = QZEBffFieldsOf(kSfntHeadFields);

} // namespace

QZEBffHeadStruct::QZEBffHeadStruct(QZEBffNode* parent, const char* name, void* record, int access)
    : QZEBffOTFFieldStruct(parent, name, kFields.data(), kFields.size(), record, access)
{
}

void QZEBffHeadStruct::notifyFormatChanged(const char* path)
{
    // Only the last part of the path counts: "Struct/modified" gives "modified", a path without a
    // slash is compared whole, and a null path matches nothing.
    const char* slash = path ? std::strrchr(path, '/') : nullptr;
    const char* last = slash ? slash + 1 : path;
    if (last && std::strcmp(last, "modified") == 0)
        if (QZEBffOTFMainNode* main = QZEBffOTF::mainNodeOf(this, 0))
            main->modifiedByHand = true;
    QZEBffOTFFieldStruct::notifyFormatChanged(path);
}
