// The HTML report of the GPOS/GSUB viewer's Report page: the selected
// script, language system, feature and lookup, then the body of the lookup
// (its glyphs, value records, anchors or rules) for the types that have one.
// Every text taken from the font or the node dictionary is HTML-escaped, so
// a glyph name holding "<" or "&" shows as written.
#pragma once

#include <QString>

class QZEBffXNode;

// tableTag: "GPOS", "GSUB", an empty text for no table, or null for a page
// that says no layout table is selected. An index of -1 is "not specified";
// languageSystemIndex 0 is the script's default language system and n >= 1
// element n - 1 of langSysList.
void makeLookupReport(QString& html, const char* tableTag, QZEBffXNode& fontHandle, QZEBffXNode& scriptListHandle,
                      QZEBffXNode& featureListHandle, QZEBffXNode& lookupListHandle, QZEBffXNode& langSysListHandle,
                      int scriptIndex, int featureIndex, int lookupIndex, int languageSystemIndex);
