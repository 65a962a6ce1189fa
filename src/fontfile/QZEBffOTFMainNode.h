// Node of one font of a font file.
#pragma once

#include "datatree/QZEBffNode.h"

class QZEBffOTFMainNode : public QZEBffNode
{
    Q_OBJECT

public:
    QZEBffOTFMainNode(QZEBffNode* parent, const char* name, int fontIndex, int access = 0);
    ~QZEBffOTFMainNode() override;

    // Index of the font in its file, counted from 0.
    int fontIndex() const { return m_fontIndex; }

private:
    int m_fontIndex;
};
