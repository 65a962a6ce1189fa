// The 'hmtx' glyph rows. In a font with CFF outlines the metrics of a glyph
// follow its outline, so they are editable only once the glyph was edited.
#pragma once

#include "tables/QZEBffMetricEntryList.h"

class QZEBffHmtxEntryList : public QZEBffMetricEntryList
{
    Q_OBJECT

public:
    QZEBffHmtxEntryList(QZEBffMetricRows* holder, QZEBffNode* parent, int access = 0);

protected:
    int rowAccess(unsigned index) override;
    void passOn(const char* path) override;

private:
    bool hasCffOutlines();
};
