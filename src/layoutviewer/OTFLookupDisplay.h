// Base of the lookup sub-views on the GPOS/GSUB viewer's Image page. It
// works out which table and lookup it was given, reads the lookup type,
// binds handles on the font, the lookup list and the lookup's subtables,
// and measures the font box; the sub-views build their forms and previews
// on top. Kind describes the sub-view classes the viewer chooses among.
#pragma once

#include "datatree/QZEBffXNode.h"
#include "viewers/OTFDisplay.h"

#include <QString>

#include <cstdint>

class QZEBffNode;

class OTFLookupDisplay : public OTFDisplay
{
    Q_OBJECT

public:
    static constexpr uint32_t kNoLookup = 0xFFFFFFFFu;
    static constexpr int kNoTable = 0;
    static constexpr int kGpos = 1;
    static constexpr int kGsub = 2;

    explicit OTFLookupDisplay(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~OTFLookupDisplay() override;

    // lookupList: the "LookupList" list node with the lookup to show loaded,
    // or null. Sub-views call this first, then fill their widgets.
    virtual void setLookup(QZEBffNode* lookupList);
    virtual bool isLookupSupported() const;

    QString lookupCaption() const;
    const char* tableKindName() const;
    const char* formatFieldName() const;
    int subTableFormat(unsigned index);
    // Bytes of the shown table in the font, 0 when there is none: what the
    // sub-views list of it is bounded by it.
    uint64_t shownTableLength();

    int shownTableKind() const { return tableKind; }
    uint32_t shownLookupIndex() const { return lookupIndex; }
    int shownLookupType() const { return lookupType; }
    QZEBffXNode& subTables() { return subTableHandle; }
    QZEBffXNode& lookupList() { return lookupHandle; }

    // A sub-view class the viewer can put on its Image page.
    struct Kind {
        const QMetaObject* meta;
        OTFLookupDisplay* (*make)();
        bool isKindOf(const QObject* view) const { return view && view->metaObject() == meta; }
    };
    // The sub-view class for a table tag and lookup type, or null.
    static const Kind* kindFor(const QString& tableTag, int lookupType);

protected slots:
    virtual void watchFormat();

protected:
    QZEBffXNode fontHandle;
    double fontBoxHeight = 1.0;
    double fontBoxWidth = 1.0;
    int tableKind = kNoTable;
    uint32_t lookupIndex = kNoLookup;
    int lookupType = 0;
    QZEBffXNode lookupHandle;
    QZEBffXNode subTableHandle;
};
