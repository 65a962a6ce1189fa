// Applies lookups of a font's 'GPOS' or 'GSUB' table, read straight from the
// data tree, to a glyph run. Every Apply* call works at one position of the
// run and returns; the record array applies the lookup records of one
// contextual rule in their order. ApplyLookupAlongRun walks a whole run the
// way a shaper applies one lookup of a feature.
//
// Handled: 'GPOS' single and pair adjustment, 'GSUB' single, multiple,
// alternate (the first alternate) and ligature substitution, and at the top
// level the class- and coverage-based (chaining) contextual lookups of both
// tables. A contextual lookup named by a lookup record is not applied: the
// engine never recurses. LookupFlag, mark classes and GDEF are not looked at.
//
// Failures are posted as message lines; the run is changed only by a step
// that succeeds completely.
#pragma once

#include <cstdint>

class QZEBffXNode;
struct GlyphRun;

// lookupList: the "LookupList" list node of a 'GPOS' or 'GSUB' table node.
// True when the lookup was applied, or (all types but pair adjustment) when
// it covers nothing at the position.
bool ApplyLookup(QZEBffXNode& lookupList, unsigned lookupIndex, GlyphRun* run, int position);
bool ApplyPosLookup(QZEBffXNode& lookupList, unsigned lookupIndex, GlyphRun* run, int position);
bool ApplySubstLookup(QZEBffXNode& lookupList, unsigned lookupIndex, GlyphRun* run, int position);

// subtables: the "SubTable" list node of one lookup.
bool ApplySinglePosLookup(QZEBffXNode& subtables, GlyphRun* run, int position);
bool ApplyPairPosLookup(QZEBffXNode& subtables, GlyphRun* run, int position);
bool ApplySingleSubstLookup(QZEBffXNode& subtables, GlyphRun* run, int position);
bool ApplyMultipleSubstLookup(QZEBffXNode& subtables, GlyphRun* run, int position);
bool ApplyAlternateSubstLookup(QZEBffXNode& subtables, GlyphRun* run, int position);
bool ApplyLigatureSubstLookup(QZEBffXNode& subtables, GlyphRun* run, int position);

// records: the lookup record list of a contextual rule (rows "SequenceIndex"
// and "LookupListIndex"). True when every record was applied.
bool ApplyLookupRecordArray(QZEBffXNode& lookupList, QZEBffXNode& records, GlyphRun* run, int position);

// Applies the lookup at every position from the first glyph on, moving past
// what each application consumed or produced. Returns how many times it
// applied; -1 when the lookup could not be read or is of a kind not handled.
int ApplyLookupAlongRun(QZEBffXNode& lookupList, unsigned lookupIndex, GlyphRun* run);
