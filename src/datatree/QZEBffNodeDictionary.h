// Base of the node description dictionary: the texts that trees, editors and
// windows show for a node. The data model reaches the one dictionary of the
// process through QZEBff::nodeDictionary and calls these operations; none of
// them fails.
#pragma once

#include "datatree/QZEBff.h"

#include <QObject>
#include <QString>

class QZEBffNode;

class QZEBffNodeDictionary : public QObject, public QZEBff
{
    Q_OBJECT

public:
    explicit QZEBffNodeDictionary(QObject* parent = nullptr);
    ~QZEBffNodeDictionary() override;

    // Caption for trees and editors; the node's name by default, "void" for
    // a null node.
    virtual QString caption(const QZEBffNode* node) const;

    // Description entry of a node path (list indices and the font prefix
    // taken out); the path itself when there is no entry.
    virtual QString pathDescription(const QString& path) const;

    // Short description of the node: by default the entry of its path;
    // "node is empty" for a null node.
    virtual QString description(QZEBffNode* node) const;

    // Further information on the node's value; "no further information" by
    // default, "node is empty" for a null node.
    virtual QString information(QZEBffNode* node) const;

    // Data-type name: the value type's name for a value node ("CHAR[%1]" with
    // the length for type 2), "list" for a list node, "struct" otherwise,
    // "void" for a null node.
    virtual QString typeName(QZEBffNode* node) const;
};
