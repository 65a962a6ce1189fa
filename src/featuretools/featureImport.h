// The feature file import command: compiles a feature file against the
// glyph order of one font and lets the user add or replace that font's
// 'BASE', 'GDEF', 'GPOS' and 'GSUB' tables with the compiled ones.
// ImportFeatureFile itself is declared with the program's import and export
// commands (app/featureFileTools.h).
#pragma once

#include <QList>

class QZEBffOTFMainNode;
struct SfntFont;
struct SfntTableEntry;

// Runs the table dialog for the tables of a compiled stub font; the entries
// of the chosen tables, in the order BASE, GDEF, GPOS, GSUB.
QList<SfntTableEntry> chooseImportTables(QZEBffOTFMainNode* mainNode, SfntFont* stub);
