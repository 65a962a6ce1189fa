// The global node dictionary of the program. Until the name tables of the
// OpenType registry are filled in it answers with the base's defaults.
#pragma once

#include "datatree/QZEBffNodeDictionary.h"

class QZEBffOTFNodeDict : public QZEBffNodeDictionary
{
    Q_OBJECT

public:
    explicit QZEBffOTFNodeDict(QObject* parent = nullptr);
    ~QZEBffOTFNodeDict() override;
};
