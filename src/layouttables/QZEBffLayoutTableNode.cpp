#include "layouttables/QZEBffLayoutTableNode.h"

#include "app/postMessage.h"
#include "layouttables/QZEBffLayoutFeatureList.h"
#include "layouttables/QZEBffLayoutHeaderStruct.h"
#include "layouttables/QZEBffLayoutLookupList.h"
#include "layouttables/QZEBffLayoutScriptList.h"
#include "fontfile/namedChild.h"
#include "sfnt/sfnt_layout.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

QZEBffLayoutTableNode::QZEBffLayoutTableNode(QZEBffNode* parent, const char* name, int access)
    : QZEBffOTFExtTable(parent, name, access), gpos_(name && std::strstr(name, "GPOS")), layout_(gpos_)
{
}

namespace {
template <class Child, class Record, class Make>
void bindOrMake(QZEBffNode* existing, Record* record, QZEBffNode* parent, Make make)
{
    if (auto* kept = qobject_cast<Child*>(existing)) {
        kept->setIntern(record);
        parent->updateChild(kept);
    } else {
        make();
    }
}
} // namespace

void QZEBffLayoutTableNode::load()
{
    if (!layout_)
        externToIntern();
    // Looked up before the update starts, which rebuilds the child order.
    QZEBffNode* header = namedchild::named(this, "Header");
    QZEBffNode* scripts = namedchild::named(this, "ScriptList");
    QZEBffNode* features = namedchild::named(this, "FeatureList");
    QZEBffNode* lookups = namedchild::named(this, "LookupList");
    prepareUpdate();
    if (SfntLayout* l = layout_.get()) {
        bindOrMake<QZEBffLayoutHeaderStruct>(header, l, this,
                                             [&] { new QZEBffLayoutHeaderStruct(l, this, 0); });
        bindOrMake<QZEBffLayoutScriptList>(scripts, &l->ScriptList, this,
                                           [&] { new QZEBffLayoutScriptList(&l->ScriptList, this, 0); });
        bindOrMake<QZEBffLayoutFeatureList>(features, &l->FeatureList, this,
                                            [&] { new QZEBffLayoutFeatureList(&l->FeatureList, this, 0); });
        bindOrMake<QZEBffLayoutLookupList>(lookups, &l->LookupList, this,
                                           [&] { new QZEBffLayoutLookupList(&l->LookupList, this, 0); });
    }
    finishUpdate();
}

namespace {

// Version and the offsets of the script, feature and lookup lists.
constexpr uint32_t kHeaderBytes = 10;

} // namespace

SfntResult QZEBffLayoutTableNode::parseTable(const uint8_t* bytes, uint32_t length)
{
    QZEBffLayoutTableNode::freeIntern();
    // The decoder reads a table too short for its header as an empty one;
    // shown and saved so, it would replace the bytes of the file by a table
    // that was never there. Such a table stays unread.
    if (!bytes || length < kHeaderBytes)
        return SFNT_ERR_BAD_DATA;
    SfntLayoutRecord decoded(gpos_);
    const SfntResult rc =
        gpos_ ? SfntExtIntGpos(bytes, length, decoded.out()) : SfntExtIntGsub(bytes, length, decoded.out());
    if (rc != SFNT_OK)
        return rc;
    if (!decoded)
        return SFNT_ERR_MEMORY;
    SfntResolveExtensionLookups(&decoded->LookupList, gpos_ ? GPOS_LOOKUP_EXTENSION : GSUB_LOOKUP_EXTENSION);
    layout_ = std::move(decoded);
    // The copy of the bytes as read is what 'GSUB' saves; without it the tree
    // is still shown from the record.
    return QZEBffOTFExtTable::parseTable(bytes, length);
}

uint32_t QZEBffLayoutTableNode::encodeCapacity(uint32_t length)
{
    // Lookups written as extensions grow a table by 8 bytes per subtable at
    // most; 16 times the table leaves room for that and for edits.
    return uint32_t(std::clamp<uint64_t>(uint64_t(length) * 16 + 65536, 1000000, 64u << 20));
}

SfntResult QZEBffLayoutTableNode::buildTable(uint8_t** bytes, uint32_t* length)
{
    if (!gpos_ || !layout_)
        return QZEBffOTFExtTable::buildTable(bytes, length);
    const uint32_t capacity = encodeCapacity(raw ? raw->length : 0);
    *bytes = nullptr;
    *length = capacity;
    SfntResult rc = SfntIntExtGposExtended(0, layout_.get(), bytes, length);
    if (rc == SFNT_ERR_OFFSET_OVERFLOW) {
        std::free(*bytes);
        *bytes = nullptr;
        postMessage(tr("[NOTE] Writing extension GPOS lookups to avoid offset overflow."), true);
        *length = capacity;
        rc = SfntIntExtGposExtended(1, layout_.get(), bytes, length);
    }
    if (rc != SFNT_OK) {
        // Saving the bytes as read would drop the edits while reporting
        // success; the failure goes to the caller, which keeps them.
        postMessage(tr("[ERROR] Failed to save GPOS table, SfntIntExtGposExtended() error code %1.").arg(int(rc)),
                    true);
        std::free(*bytes);
        *bytes = nullptr;
        *length = 0;
    }
    return rc;
}

void QZEBffLayoutTableNode::freeIntern()
{
    layout_.reset();
    QZEBffOTFExtTable::freeIntern();
}
