// A synthetic font tree with the node names and the shape of the trees of
// opened fonts: every table the dictionary has rules for, with a few rows
// each, among them tables and cases that the test fonts do not reach
// (bitmap strikes, 'kern' pairs, 'gasp' flags, encoding codes above 255).
// Its paths follow those of the real table nodes. The rules that go by a
// node's class are tested on the nodes of opened fonts (walk_test.cpp), with
// the classes of the table folders themselves.
#pragma once

#include "tree_kit.h"

#include <QString>

namespace fonttree {

// Adds the tables of one font below a font node.
void addTables(QZEBffNode* font);

// A file of one font: "/OTF" with its tables.
kit::File* singleFontFile();

// A collection: "/TTC" with "TTCHeader" and fonts "OTF1" to "OTF3".
kit::File* collectionFile();

} // namespace fonttree
