/*
 * Lists a repository's glyphs through one set of child values that is refilled for each row. The
 * two derived classes choose whether the iFD column exists, then create the children and bind the
 * repository. loadElement fills every column from the repository, but storeElement writes back
 * only the name and the FD index. In the name-keyed list a changed id is stored at once and also
 * announced under the path of the Encoding node.
 */
#include "glyphrepo/QZEBffCffGlyphInfoList.h"

#include "datatree/QZEBff.h"
#include "datatree/QZEBffValue.h"
#include "fontfile/namedChild.h"
#include "glyphrepo/kgl_glyphs.h"
#include "glyphrepo/kgl_repository.h"

#include <cstring>

namespace {

constexpr int kTypeByte = 5;
constexpr int kTypeLong = 13;

const char* const kNumbers[] = {"hAdv", "left", "bottom", "right", "top"};

} // namespace

QZEBffCffGlyphInfoList::QZEBffCffGlyphInfoList(KglRepository* repository, QZEBffNode* parent, int access,
                                               bool cidKeyed)
    : QZEBffKGLGlyphList(parent, "GlyphInfo", access), cidKeyed_(cidKeyed)
{
    elementNameList << QByteArray("id");
    // The same flag decides in createFixedChildren whether the iFD child exists; the two must
    // agree.
    if (cidKeyed_)
        elementNameList << QByteArray("iFD");
    for (const char* name : kNumbers)
        elementNameList << QByteArray(name);
}

void QZEBffCffGlyphInfoList::createFixedChildren()
{
    if (!namedchild::named(this, "id"))
        new QZEBffValue(this, QString(), "id", AccessWrite);
    if (cidKeyed_ && !namedchild::named(this, "iFD"))
        new QZEBffValue(this, kTypeByte, 0, false, "iFD", AccessWrite);
    for (const char* name : kNumbers)
        if (!namedchild::named(this, name))
            new QZEBffValue(this, kTypeLong, 0, false, name, AccessRead);
}

bool QZEBffCffGlyphInfoList::loadElement(unsigned index)
{
    const char* name = nullptr;
    int32_t fd = 0;
    // Runs parallel to kNumbers, n[0] being hAdv and n[4] top. The zeros are shown where the call
    // fills nothing in.
    int32_t n[5] = {0, 0, 0, 0, 0};
    KglRepository* repository = boundRepository();
    if (!repository)
        return false;
    kglGetGlyphInfo(repository, int32_t(index), nullptr, nullptr, &name, nullptr, &fd, &n[0], &n[1], &n[2], &n[3],
                    &n[4]);
    if (auto* id = namedchild::as<QZEBffValue>(this, "id"))
        id->setText(name ? QString::fromLatin1(name) : QString());
    if (auto* iFD = namedchild::as<QZEBffValue>(this, "iFD"))
        iFD->setInteger(fd);
    for (int i = 0; i < 5; ++i)
        if (auto* value = namedchild::as<QZEBffValue>(this, kNumbers[i]))
            value->setInteger(n[i]);
    return true;
}

void QZEBffCffGlyphInfoList::storeElement()
{
    if (!repository_ || currentElement < 0)
        return;
    auto* id = namedchild::as<QZEBffValue>(this, "id");
    // Kept in a local because the call below gets a pointer into these bytes.
    const QByteArray name = id ? id->text().toLatin1() : QByteArray();
    auto* iFD = namedchild::as<QZEBffValue>(this, "iFD");
    // A name-keyed list has no FD index and passes -1.
    const int32_t fd = cidKeyed_ && iFD ? iFD->integer() : -1;
    // The numbers follow the outlines: nothing of them is stored.
    kglSetGlyphName(repository_, int32_t(currentElement), id ? name.constData() : nullptr, fd);
}

QZEBffCffT1GlyphInfoList::QZEBffCffT1GlyphInfoList(KglRepository* repository, QZEBffNode* parent, int access)
    : QZEBffCffGlyphInfoList(repository, parent, access, false)
{
    // The base constructor only names the columns, so the children are created here, before the
    // repository is bound.
    createFixedChildren();
    setIntern(repository);
}

void QZEBffCffT1GlyphInfoList::notifyFormatChanged(const char* path)
{
    const char* last = QZEBff::baseName(path);
    if (last && std::strcmp(last, "id") == 0) {
        // The name has to be in the repository before anyone is notified, because the encoding
        // list reads it from there.
        if (isLoaded())
            storeElement();
        if (QZEBffNode* node = parentNode()) {
            QByteArray encoding = node->nodePath();
            const qsizetype slash = encoding.lastIndexOf('/');
            const qsizetype hash = encoding.lastIndexOf('#');
            // Only a '#' in the last path part is cut off: "font/CFF#0" becomes "font/CFF" and
            // then "font/CFF/Encoding", while "font#1/CFF" keeps its '#'.
            if (hash > slash)
                encoding.truncate(hash);
            encoding += "/Encoding";
            QZEBffCffGlyphInfoList::notifyFormatChanged(encoding.constData());
        }
    }
    QZEBffCffGlyphInfoList::notifyFormatChanged(path);
}

QZEBffCffCIDGlyphInfoList::QZEBffCffCIDGlyphInfoList(KglRepository* repository, QZEBffNode* parent, int access)
    : QZEBffCffGlyphInfoList(repository, parent, access, true)
{
    createFixedChildren();
    setIntern(repository);
}
