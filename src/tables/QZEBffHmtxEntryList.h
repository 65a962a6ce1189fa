// The 'hmtx' glyph rows. In a font with CFF outlines the metrics of a glyph
// follow its outline, so they are editable only once the glyph was edited.
#pragma once

#include "tables/QZEBffMetricEntryList.h"

class QZEBffHmtxEntryList : public QZEBffMetricEntryList
{
    Q_OBJECT

public:
    QZEBffHmtxEntryList(QZEBffMetricRows* holder, QZEBffNode* parent, int access = 0);

    void setIntern(void* holder) override;

protected:
    int rowAccess(unsigned index) override;
    void passOn(const char* path) override;

private:
    bool hasCffOutlines();

    // The outline kind of the font, computed on first use after a binding:
    // every row asks for it. -1 not yet known.
    int cff_ = -1;
};
