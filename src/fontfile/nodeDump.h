// The frame of a node's text dump: the listing header of its font, then the
// node's own listing, and one error line naming the node when either fails.
#pragma once

#include "sfnt/sfnt_font.h"

#include <functional>

class QZEBffNode;

using NodeListing = std::function<int(SfntFont* font, const char* fileName)>;

void dumpNodeListing(QZEBffNode* node, SfntFont* font, const char* fileName, const NodeListing& listing);
