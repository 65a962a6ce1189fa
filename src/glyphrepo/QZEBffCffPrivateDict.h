// The Private dictionary of a CFF font dictionary ("Private"): its blue-zone
// and stem-snap arrays as lists and its numbers as values, all editable. The
// arrays hold absolute coordinates and widths; the CFF writer encodes them
// as deltas again.
#pragma once

#include "fontfile/QZEBffOTFTabStruct.h"

struct CffPrivateDictRecord;

class QZEBffCffPrivateDict : public QZEBffOTFTabStruct
{
    Q_OBJECT

public:
    // A null record leaves the node unbound (no children).
    QZEBffCffPrivateDict(CffPrivateDictRecord* record, QZEBffNode* parent, int access = 0);

    void load() override;
    void store() override;
    void setIntern(void* record) override;
    void* intern() override;

private:
    CffPrivateDictRecord* record_ = nullptr;
};
