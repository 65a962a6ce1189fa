/*
 * Runs a glyph remap over the font's stored tables in two steps. The first lets nodes write their
 * edits, passes each table's bytes through the renumbering and collects the changed results in the
 * caller's vector. The second copies each result into a heap block, gives it to the font and
 * resets the table's node. The vector is all that passes between the steps, and the glyph list
 * changes in between.
 */
#include "glyphrepo/glyphTableRenumber.h"

#include "app/postMessage.h"
#include "fontfile/QZEBffOTF.h"
#include "fontfile/QZEBffOTFMainNode.h"
#include "fontfile/QZEBffOTFTabNode.h"
#include "fontfile/QZEBffOTFTableFactory.h"
#include "sfnt/sfnt_base.h"
#include "sfnt/sfnt_font.h"
#include "sfnt/sfnt_malloc_holder.h"

#include <QCoreApplication>

#include <cstdlib>
#include <cstring>

namespace {

QString tagText(uint32_t tag)
{
    // Four tag characters and the terminating zero.
    char text[5] = {};
    SfntTagToString(tag, text);
    return QString::fromLatin1(text);
}

// Null when the font node has no such child or it is not a table node, so callers test the result;
// main itself must not be null.
QZEBffOTFTabNode* tableNode(QZEBffOTFMainNode* main, uint32_t tag)
{
    char name[5];
    QZEBffOTFTableFactory::nodeName(tag, name);
    return qobject_cast<QZEBffOTFTabNode*>(main->findNode(name));
}

} // namespace

bool prepareGlyphRenumbering(QZEBffOTFMainNode* main, const SfntGlyphRemap& remap, const QString& action,
                             std::vector<RenumberedTable>* tables)
{
    tables->clear();
    SfntFont* font = main ? main->font() : nullptr;
    // Nothing to renumber counts as success, with an empty vector to commit.
    if (!font || !font->directory || remap.count == 0)
        return true;
    // The tags first: storing a node may replace table blocks. The glyph
    // repository node keeps its own tables, the metrics and the names in
    // step itself.
    std::vector<uint32_t> tags;
    for (uint16_t i = 0; i < font->directory->numTables; ++i)
        if (SfntTableNamesGlyphs(font->directory->entries[i].tag))
            tags.push_back(font->directory->entries[i].tag);
    for (uint32_t tag : tags) {
        // A table with edits is renumbered as edited: its node writes them
        // to the font first, as a save would.
        if (QZEBffOTFTabNode* node = tableNode(main, tag); node && (node->isLoaded() || node->isChanged())) {
            node->store();
            // The changed mark is how a failed store shows: a node still changed has edits that
            // the stored bytes lack, and renumbering those bytes would lose them.
            if (node->isChanged()) {
                postMessage(QCoreApplication::translate("QZEBffKGLNode", "[ERROR] %1: the '%2' table cannot be written.").arg(action, tagText(tag)), true);
                tables->clear();
                return false;
            }
        }
        // Looked up only after the store above, which may have replaced the block.
        SfntTableEntry* entry = nullptr;
        if (!SfntFindTable(font, tag, &entry))
            continue;
        RenumberedTable renumbered;
        renumbered.tag = tag;
        std::string reason;
        const SfntRenumberOutcome outcome =
            SfntRenumberTable(tag, entry->data, entry->data ? entry->length : 0, remap, &renumbered.bytes, &reason);
        if (outcome == SFNT_RENUMBER_REFUSED) {
            postMessage(QCoreApplication::translate("QZEBffKGLNode", "[ERROR] %1: the '%2' table %3.")
                            .arg(action, tagText(tag), QString::fromStdString(reason)),
                        true);
            // Tables prepared in earlier rounds are dropped too, so that a refusal cannot be
            // followed by a partial commit.
            tables->clear();
            return false;
        }
        if (outcome == SFNT_RENUMBER_CHANGED && !renumbered.bytes.empty())
            tables->push_back(std::move(renumbered));
    }
    return true;
}

void commitGlyphRenumbering(QZEBffOTFMainNode* main, std::vector<RenumberedTable>* tables)
{
    if (!main || tables->empty())
        return;
    for (RenumberedTable& table : *tables) {
        // The zeroed block is padded but the true length is passed on: 10 bytes go into a block of
        // 12 with two zero bytes behind them, and the table still counts 10.
        const size_t length = table.bytes.size();
        // The font record keeps blocks padded to whole words.
        SfntMallocHolder<uint8_t> block(static_cast<uint8_t*>(std::calloc(SfntPad4(length), 1)));
        if (block)
            std::memcpy(block.get(), table.bytes.data(), length);
        if (!block || QZEBffOTF::replaceTable(main, table.tag, block.get(), uint32_t(length)) != SFNT_OK) {
            postMessage(QCoreApplication::translate("QZEBffKGLNode",
                                                    "[ERROR] Not enough memory to renumber the glyphs of the '%1' table.")
                            .arg(tagText(table.tag)),
                        true);
            // The holder frees the block, and the remaining tables still get their new numbers.
            continue;
        }
        // The font record owns the block now.
        block.release();
        // The node's record and rows showed the old numbers.
        if (QZEBffOTFTabNode* node = tableNode(main, table.tag)) {
            node->freeIntern();
            node->invalidateChildren();
            node->setChanged(false);
        }
    }
    tables->clear();
    main->clearCodeTable();
    main->resetGlyphCaches();
}
