// Character layout files (.cha) and the glyph-name list for the feature
// compiler, written from a font main node.
#pragma once

#include "fonttools/cha_table.h"

#include <QString>

class QZEBffOTFMainNode;

struct QZEBffOTFCharTable {
    ChaTable table;
};

namespace QZEBffOTFCharLayout {
bool write(QZEBffOTFMainNode* main, const QString& path);
bool writeNameToGid(QZEBffOTFMainNode* main, const QString& path);
} // namespace QZEBffOTFCharLayout
