#include "dictionary/QZEBffOTFNodeDict.h"

QZEBffOTFNodeDict::QZEBffOTFNodeDict(QObject* parent)
    : QZEBffNodeDictionary(parent)
{
}

QZEBffOTFNodeDict::~QZEBffOTFNodeDict() = default;
