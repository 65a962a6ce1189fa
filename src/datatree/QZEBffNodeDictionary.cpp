#include "datatree/QZEBffNodeDictionary.h"
#include "datatree/QZEBffList.h"
#include "datatree/QZEBffNode.h"
#include "datatree/QZEBffValue.h"

QZEBffNodeDictionary::QZEBffNodeDictionary(QObject* parent)
    : QObject(parent)
{
}

QZEBffNodeDictionary::~QZEBffNodeDictionary() = default;

QString QZEBffNodeDictionary::caption(const QZEBffNode* node) const
{
    if (!node)
        return QStringLiteral("void");
    return QString::fromLatin1(node->name());
}

QString QZEBffNodeDictionary::pathDescription(const QString& path) const
{
    return path;
}

QString QZEBffNodeDictionary::description(QZEBffNode* node) const
{
    if (!node)
        return tr("node is empty");
    return pathDescription(QString::fromLatin1(node->nodePath()));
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
    if (auto* value = qobject_cast<QZEBffValue*>(node)) {
        static const char* const names[] = {
            nullptr,  "CHAR*",  "CHAR[%1]", "CHAR",   "CHAR(1)", "BYTE",
            "SHORT",  "CHAR(2)", "FWORD",   "F2DOT14", "USHORT", "UFWORD",
            "UINT24", "LONG",   "CHAR(4)",  "Fixed",  "LONGDATETIME", "ULONG",
            "float",
        };
        const int type = value->valueType();
        if (type == 2)
            return QStringLiteral("CHAR[%1]").arg(value->valueLength());
        if (type >= 1 && type <= 18)
            return QString::fromLatin1(names[type]);
        return QStringLiteral("void");
    }
    if (qobject_cast<QZEBffList*>(node))
        return QStringLiteral("list");
    return QStringLiteral("struct");
}
