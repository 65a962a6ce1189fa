// Base of the node description dictionary: the texts that trees, editors and
// windows show for a node. The rest of the program reaches the one dictionary
// of the process only through the static QZEBff::nodeCaption, pathDescription,
// nodeDescription, nodeInformation and nodeTypeName; none of the operations
// fails, and each takes a null node.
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

    // Caption for trees and editors: the node's name; "void" for no node.
    virtual QString caption(QZEBffNode* node) const;

    // Description entry of a node path: the path itself.
    virtual QString pathDescription(const QString& path) const;

    // The path description of the node's path (through the virtual
    // pathDescription); "node is empty" for no node.
    virtual QString description(QZEBffNode* node) const;

    // Further information on the node's value: "no further information";
    // "node is empty" for no node.
    virtual QString information(QZEBffNode* node) const;

    // Data-type name: the node's most derived Qt class name; "void" for no
    // node.
    virtual QString typeName(QZEBffNode* node) const;
};
