// Base of the 'BASE' lists: a field list over one nested array of the BASE
// record (the scripts of an axis, the values or extents of a script), whose
// rows own further arrays. Row editing goes through the nested-array
// routines of the list's accessor, so that removed rows free, and copied or
// pasted rows carry, everything under them.
#pragma once

#include "fontfile/QZEBffOTFFieldList.h"
#include "sfnt/dynarray.h"

class QZEBffBASEArrayList : public QZEBffOTFFieldList
{
    Q_OBJECT

public:
    void removeRange(int first, int last) override;
    void copyRange(QZEBClipboard* clipboard, int first, int last) override;
    void doPaste(QZEBClipboard* clipboard, const QZEBffSelection& selection) override;
    void createFirstItem() override;
    void doFixup(int fixupLevel) override;

protected:
    QZEBffBASEArrayList(QZEBffNode* parent, const char* name, const QZEBffRowArray* rows, void* holder,
                        DynArrayChildAccessor accessor, int access);

    // The array changed under the rows: the loaded row and the lists bound
    // into it are let go, and the count follows the array.
    virtual void arrayChanged();

    DynArrayChildAccessor accessor_;
};
