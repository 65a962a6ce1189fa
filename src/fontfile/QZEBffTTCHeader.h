// "TTCHeader": version and font count of a collection, read-only.
#pragma once

#include "datatree/QZEBffStruct.h"

struct TTCDirectory;

class QZEBffTTCHeader : public QZEBffStruct
{
    Q_OBJECT

public:
    QZEBffTTCHeader(TTCDirectory* directory, QZEBffNode* parent, int access);
    ~QZEBffTTCHeader() override;

    void load() override;
    void store() override;
    void setDirectory(TTCDirectory* directory);

private:
    TTCDirectory* m_directory = nullptr;
};
