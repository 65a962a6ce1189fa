// "TTC": the collection node of a .ttc file, with the collection header and
// one font main node per font ("OTF1", "OTF2" ...).
#pragma once

#include "datatree/QZEBffNode.h"

struct TTCFile;

class QZEBffTTCMainNode : public QZEBffNode
{
    Q_OBJECT

public:
    QZEBffTTCMainNode(TTCFile* collection, QZEBffNode* parent, int access);
    ~QZEBffTTCMainNode() override;

    void load() override;
    void setCollection(TTCFile* collection);
    TTCFile* collection() const { return m_collection; }

private:
    TTCFile* m_collection = nullptr;
};
