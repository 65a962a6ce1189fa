// "TDHeader": the font's offset table, read-only.
#pragma once

#include "datatree/QZEBffStruct.h"

struct SfntDirectory;

class QZEBffOTFDirHeader : public QZEBffStruct
{
    Q_OBJECT

public:
    QZEBffOTFDirHeader(QZEBffNode* parent, const char* name, int access, SfntDirectory* directory);

    void dumpText(const char* fileName) override;
    void load() override;
    // Every value is loaded with access 1, so there is nothing to move back into the record.
    void store() override {}

    void setDirectory(SfntDirectory* directory);

private:
    // Not owned: this class never frees it, so a replaced directory must be handed over through
    // setDirectory().
    SfntDirectory* m_directory;
};
