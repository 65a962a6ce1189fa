/*
 * Binds a header and, for version 2.0, a glyph name list to one decoded record. Loading decodes
 * the table if needed and rebinds or creates these children. An edit of the version is stored into
 * the record first, then the name list is fitted to the font's glyph count, and only then are the
 * children invalidated for the next load.
 */
#include "tables/QZEBffPostNode.h"

#include "app/postMessage.h"
#include "datatree/zebnode.h"
#include "fontfile/QZEBffOTF.h"
#include "fontfile/QZEBffOTFMainNode.h"
#include "sfnt/sfnt_post.h"
#include "tables/QZEBffPostHeaderStruct.h"
#include "tables/QZEBffPostNameList.h"

#include <QRegularExpression>

QZEBffPostNode::QZEBffPostNode(QZEBffNode* parent, const char* name, int access)
    : QZEBffRecordTableNode(parent, name, access)
{
    setTag(SFNT_TAG('p', 'o', 's', 't'));
    setEditFlags(editFlags() | EditRemove);
}

QZEBffPostNode::~QZEBffPostNode()
{
    // Qualified because a destructor cannot reach a further override; the base destructor would no
    // longer run the unbinding done here.
    QZEBffPostNode::freeIntern();
}

void QZEBffPostNode::freeIntern()
{
    unbindChildren();
    QZEBffRecordTableNode::freeIntern();
}

void QZEBffPostNode::load()
{
    if (!intern())
        externToIntern();
    prepareUpdate();
    if (auto* post = static_cast<SfntPost*>(intern())) {
        if (auto* header = static_cast<QZEBffPostHeaderStruct*>(
                keptChild("Header", &QZEBffPostHeaderStruct::staticMetaObject)))
            header->setIntern(post);
        else
            new QZEBffPostHeaderStruct(post, this);
        // For another version an existing list is not marked as kept in this update.
        if (SfntPostVersion(post) == kNamesVersion) {
            if (auto* list = static_cast<QZEBffPostNameList*>(
                    keptChild("List", &QZEBffPostNameList::staticMetaObject)))
                list->setIntern(SfntPostGlyphNames(post));
            else
                new QZEBffPostNameList(SfntPostGlyphNames(post), this);
        }
    }
    finishUpdate();
}

void QZEBffPostNode::notifyFormatChanged(const char* path)
{
    // The pattern is not anchored, so it also matches when the path has more in front of it.
    static const QRegularExpression versionPath(QStringLiteral("post/Header/formatType"));
    if (!path || !versionPath.match(QString::fromLatin1(path)).hasMatch()) {
        QZEBffRecordTableNode::notifyFormatChanged(path);
        return;
    }
    // Only the header is written back here: the table itself is encoded
    // when the file is saved.
    zebnode* entry = nodeRecord() ? nodeRecord()->children.value(QByteArray("Header"), nullptr) : nullptr;
    // Without this store the record would still hold the old version when it is tested below. A
    // header that is not loaded has no values to write.
    if (entry && entry->node && entry->node->isLoaded())
        entry->node->store();
    auto* post = static_cast<SfntPost*>(intern());
    if (post && SfntPostVersion(post) == kNamesVersion) {
        SfntPostNames* names = SfntPostGlyphNames(post);
        const int64_t glyphs = QZEBffOTF::glyphCountOf(this, nullptr, 0);
        const int64_t have = names->numGlyphs;
        // A positive count appends and a negative one cuts the tail. With 120 glyphs and 100
        // names, 20 are inserted at 100; with 100 glyphs and 120 names, -20 at 100 drops the last
        // 20.
        const SfntResult rc =
            SfntPostInsertGlyphs(names, int32_t(glyphs < have ? glyphs : have), int32_t(glyphs - have));
        if (rc != SFNT_OK)
            postMessage(tr("[ERROR] 'post' table name list fitting error %1.").arg(int(rc)), true);
    }
    invalidateChildren();
    if (QZEBffOTFMainNode* main = QZEBffOTF::mainNodeOf(this, 0))
        main->resetGlyphNames();
    QZEBffRecordTableNode::notifyFormatChanged(nodePath().constData());
}
