// A synthetic font tree with the node names and the shape of the trees of
// opened fonts: every table the dictionary has rules for, with a few rows
// each, among them tables and cases that the test fonts do not reach
// (bitmap strikes, 'kern' pairs, 'gasp' flags, encoding codes above 255).
// Its paths follow those of the real table nodes. The classes
// of the table folders that the dictionary recognises by class name stand in
// under the same names in namespace standin.
#pragma once

#include "tree_kit.h"

#include <QString>

namespace standin {

class QZEBffOTFTabNode : public kit::Struct
{
    Q_OBJECT
public:
    using kit::Struct::Struct;
};

class QZEBffGlyfCompositeStruct : public kit::Struct
{
    Q_OBJECT
public:
    using kit::Struct::Struct;
};

class QZEBffGSUBLut6Fmt3Struct : public kit::Struct
{
    Q_OBJECT
public:
    using kit::Struct::Struct;
};

class QZEBffGSUBLut1GIDSUBList : public kit::List
{
    Q_OBJECT
public:
    using kit::List::List;
};

class QZEBffGSUBLut2GIDMULList : public kit::List
{
    Q_OBJECT
public:
    using kit::List::List;
};

class QZEBffGSUBLut3GIDALTList : public kit::List
{
    Q_OBJECT
public:
    using kit::List::List;
};

class QZEBffGSUBLut4LigatureList : public kit::List
{
    Q_OBJECT
public:
    using kit::List::List;
};

class QZEBffGPOSLut3List : public kit::List
{
    Q_OBJECT
public:
    using kit::List::List;
};

class QZEBffInstructionList : public kit::List
{
    Q_OBJECT
public:
    using kit::List::List;
    Q_INVOKABLE QString currentMnemonic()
    {
        return isElementLoaded() ? QStringLiteral("SVTCA[%1]").arg(current()) : QString();
    }
};

} // namespace standin

namespace fonttree {

// Adds the tables of one font below a font node.
void addTables(QZEBffNode* font);

// A file of one font: "/OTF" with its tables.
kit::File* singleFontFile();

// A collection: "/TTC" with "TTCHeader" and fonts "OTF1" to "OTF3".
kit::File* collectionFile();

} // namespace fonttree
