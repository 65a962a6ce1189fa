/*
 * Answers a request about a null node with a fixed placeholder text and otherwise asks the node
 * itself, each through a virtual method, so a subclass can replace one text and inherit the rest.
 */
#include "datatree/QZEBffNodeDictionary.h"
#include "datatree/QZEBffList.h"
#include "datatree/QZEBffNode.h"

QZEBffNodeDictionary::QZEBffNodeDictionary(QObject* parent)
    : QObject(parent)
{
}

QZEBffNodeDictionary::~QZEBffNodeDictionary() = default;

QString QZEBffNodeDictionary::caption(QZEBffNode* node) const
{
    if (!node)
        return tr("void");
    return QString::fromLatin1(node->name().constData());
}

QString QZEBffNodeDictionary::pathDescription(const QString& path) const
{
    return path;
}

QString QZEBffNodeDictionary::description(QZEBffNode* node) const
{
    if (!node)
        return tr("node is empty");
    // The path as text up to its first zero byte.
    return pathDescription(QString::fromLatin1(node->nodePath().constData()));
}

QString QZEBffNodeDictionary::information(QZEBffNode* node) const
{
    if (!node)
        return tr("node is empty");
    return tr("no further information");
}

QString QZEBffNodeDictionary::typeName(QZEBffNode* node) const
{
    if (!node)
        return QStringLiteral("void");
    // metaObject is virtual, so a node class that lacks Q_OBJECT is reported under the name of its
    // nearest base that has it.
    return QString::fromLatin1(node->metaObject()->className());
}
