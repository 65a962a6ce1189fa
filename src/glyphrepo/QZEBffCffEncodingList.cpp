#include "glyphrepo/QZEBffCffEncodingList.h"

#include "datatree/QZEBffValue.h"
#include "fontfile/namedChild.h"
#include "glyphrepo/kgl_glyphs.h"
#include "glyphrepo/QZEBffKGLNode.h"
#include "glyphrepo/kgl_repository.h"

QZEBffCffEncodingList::QZEBffCffEncodingList(KglRepository* repository, QZEBffNode* parent, int access)
    : QZEBffOTFTabList(parent, "Encoding", access)
{
    elementNameList << QByteArray("id");
    setIntern(repository);
}

void* QZEBffCffEncodingList::intern()
{
    return repository_;
}

void QZEBffCffEncodingList::setIntern(void* record)
{
    repository_ = static_cast<KglRepository*>(record);
    setCount(repository_ ? KGL_ENCODING_SIZE : 0);
    createFixedChildren();
}

void QZEBffCffEncodingList::createFixedChildren()
{
    id_ = namedchild::as<QZEBffValue>(this, "id");
    if (!id_)
        id_ = new QZEBffValue(this, QString(), "id", AccessRead);
}

bool QZEBffCffEncodingList::loadElement(unsigned index)
{
    // Named before the glyph outline node read its table: binds on first use.
    if (!repository_)
        repository_ = QZEBffKGLNode::repositoryOf(this);
    const int32_t* encoding = repository_ ? kglEncoding(repository_) : nullptr;
    if (!encoding || index >= unsigned(KGL_ENCODING_SIZE))
        return true;
    const int32_t glyph = encoding[index];
    const char* name = ".notdef";
    if (glyph != -1) {
        // A glyph index without a record gives no name.
        name = nullptr;
        if (glyph >= 0 && uint32_t(glyph) < kglGlyphCount(repository_))
            kglGetGlyphInfo(repository_, glyph, nullptr, nullptr, &name, nullptr, nullptr, nullptr, nullptr,
                            nullptr, nullptr, nullptr);
    }
    id_->setText(QString::fromLatin1(name ? name : ""));
    return true;
}

void QZEBffCffEncodingList::storeElement()
{
    // A view: the encoding changes with the glyphs, never through its rows.
}
