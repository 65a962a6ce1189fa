/*
 * Builds the child nodes of a font collection: one for its header and one for each font. load
 * rebinds children of the expected name and class and creates the rest, so existing nodes can
 * outlive a change of collection. setCollection only swaps the pointer and invalidates the
 * children.
 */
#include "fontfile/QZEBffTTCMainNode.h"

#include "datatree/zebnode.h"
#include "fontfile/QZEBffOTFMainNode.h"
#include "fontfile/QZEBffTTCHeader.h"
#include "sfnt/sfnt_ttc.h"

QZEBffTTCMainNode::QZEBffTTCMainNode(TTCFile* collection, QZEBffNode* parent, int access)
    : QZEBffNode(parent, "TTC", access)
{
    setCollection(collection);
}

QZEBffTTCMainNode::~QZEBffTTCMainNode() = default;

void QZEBffTTCMainNode::setCollection(TTCFile* collection)
{
    m_collection = collection;
    invalidateChildren();
}

void QZEBffTTCMainNode::load()
{
    prepareUpdate();
    if (m_collection && m_collection->header) {
        TTCDirectory* header = m_collection->header;
        auto childNamed = [this](const QByteArray& childName) -> QZEBffNode* {
            // Read from the entries directly, because during an update the normal listing holds
            // only children already kept.
            zebnode* entry = record ? record->children.value(childName, nullptr) : nullptr;
            return entry ? entry->node : nullptr;
        };
        if (auto* existing = qobject_cast<QZEBffTTCHeader*>(childNamed("TTCHeader"))) {
            existing->setDirectory(header);
            updateChild(existing);
        } else {
            new QZEBffTTCHeader(header, this, 0);
        }
        // Names count from 1, so fonts[0] is "OTF1". A count above MAXTTFS is cut off there.
        for (uint32_t i = 0; i < header->numFonts && i < MAXTTFS; ++i) {
            const QByteArray fontName = "OTF" + QByteArray::number(i + 1);
            if (auto* main = qobject_cast<QZEBffOTFMainNode*>(childNamed(fontName))) {
                main->setFont(header->fonts[i]);
                updateChild(main);
            } else {
                new QZEBffOTFMainNode(header->fonts[i], this, fontName.constData(), 0);
            }
        }
    }
    finishUpdate();
}
