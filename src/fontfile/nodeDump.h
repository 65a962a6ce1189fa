// The frame of a node's text dump: the listing header of its font, then the
// node's own listing, and one error line naming the node when either fails.
#pragma once

#include "sfnt/sfnt_font.h"
#include "sfnt/sfnt_listings.h"

#include <functional>

class QZEBffNode;

using NodeListing = std::function<int(SfntFont* font, const char* fileName)>;

void dumpNodeListing(QZEBffNode* node, SfntFont* font, const char* fileName, const NodeListing& listing);

// The listings every node's text dump calls; the program installs the
// dumper's at start. Until then a dump writes nothing and says it failed.
void installNodeListings(const SfntListings& listings);
const SfntListings* nodeListings();
