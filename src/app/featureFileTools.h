// The feature-file commands of the font tools, as the import and export
// commands call them: a handle on a font's main node, that font's index and
// the file name; the result is an error text, empty on success.
#pragma once

#include <QString>

class QZEBffXNode;

QString ExportFeatureFile(QZEBffXNode& mainNode, int fontIndex, const QString& fileName);
QString ImportFeatureFile(QZEBffXNode& mainNode, int fontIndex, const QString& fileName);
