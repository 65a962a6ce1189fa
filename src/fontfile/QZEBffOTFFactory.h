// The file-node factory for font files: a new font file node for a path of a
// supported kind whose fonts could be read, else null (the reasons posted).
#pragma once

#include <QString>

class QZEBffFile;

QZEBffFile* createFontFileNode(const QString& path);
