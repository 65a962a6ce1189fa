// The feature file export command: asks which layout tables to write and
// writes them, in the order 'GPOS', 'GSUB', 'BASE', 'GDEF', as one feature
// file. ExportFeatureFile itself is declared with the program's import and
// export commands (app/featureFileTools.h).
#pragma once

#include <QString>
#include <QStringList>
#include <string>
#include <vector>

class QZEBffOTFMainNode;
class QZEBffXNode;
struct BaseTable;
struct GdefTable;
struct SfntLayout;

// Runs the table dialog for the font of the handle; true when at least one
// record was obtained. A chosen 'GPOS' or 'GSUB' node that was never opened is
// loaded first; the tags of chosen tables that cannot be decoded go to
// unreadable.
bool ChooseFeatureExportTables(QZEBffXNode& handle, int fontIndex, BaseTable** base, GdefTable** gdef,
                               SfntLayout** gpos, SfntLayout** gsub, QStringList* unreadable = nullptr);

// Glyph names as a feature compiler accepts them: a name that the feature
// file syntax cannot carry, or that an earlier glyph already has, becomes
// "glyph" and the glyph index in five digits (with ".1", ".2" ... while that
// is another glyph's name). Export and import both use it, so that the names
// of an exported file are those the import compiles with.
std::vector<std::string> FeaCompilerGlyphNames(const std::vector<std::string>& names);

// The compiler's glyph names of a font, from its glyph name list; false when
// the list cannot be made.
bool FeaFontCompilerGlyphNames(QZEBffOTFMainNode* main, std::vector<std::string>* names);
