// The GPOS/GSUB viewer: narrows a font's 'GPOS' or 'GSUB' table down by
// script, language system, feature and lookup, and shows the chosen lookup
// on three pages: its subtables as a node tree (Data), an HTML report
// (Report) and a lookup sub-view made for its type (Image). Only the page on
// display is built; a selection change marks the pages stale. The window
// reads the font through node handles and never changes it.
#pragma once

#include "datatree/QZEBffXNode.h"
#include "ui_OTFLayoutDisplay.h"
#include "viewers/OTFDisplay.h"

#include <QString>

class QLayout;
class QZEBffList;
class QZEBffOTF;

class OTFLayoutDisplay : public OTFDisplay, public Ui::OTFLayoutDisplay
{
    Q_OBJECT

public:
    explicit OTFLayoutDisplay(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~OTFLayoutDisplay() override;

    void syncSettings(bool save) override;

    // The selection the combos stand for (-1: "<any>" or nothing).
    int currentScriptIndex() const;
    int currentLangSysIndex() const;
    int currentFeatureIndex() const;
    int currentLookupIndex() const;
    const QString& currentLayoutTag() const { return layoutTag; }

public slots:
    void setOTF(QZEBffOTF* otf, uint fontIndex);
    void setFontIndex(int index);
    void selectLayout(int index);
    void selectScript(int index);
    void selectLanguage(int index);
    void selectFeature(int index);
    void selectLookup(int index);
    void selectSubTableView(int index);

private:
    void fillLayoutCombo();
    void fillScriptCombo();
    void fillLanguageCombo();
    void fillFeatureCombo();
    void fillLookupCombo();
    void updateLayoutTag();
    void updateTableHandles();
    void updateLangSysHandles();
    void updateFeatureIndexHandle();
    void updateLookupIndexHandle();
    bool reselectScript(const QString& previousText);
    bool reselectLanguage(const QString& previousText);
    bool reselectFeature(const QString& previousText);
    bool reselectLookup(const QString& previousText);
    QZEBffList* currentDefaultLangSys();
    QZEBffList* currentLangSysList();
    QZEBffList* currentFeatureIndexList();
    QZEBffList* currentLookupIndexList();
    bool hasDefaultLangSys();
    QString featureItemText(QZEBffList* list);
    QString lookupItemText(QZEBffList* list);
    void updateDataPage();
    void updateReportPage();
    void updateImagePage();
    void showImageMessage(QLayout* imagePageLayout, int lookupType);
    void invalidatePages();

    QZEBffXNode mainNodeHandle;
    QString layoutTag;
    QZEBffXNode lookupIndexHandle;
    QZEBffXNode featureIndexHandle;
    QZEBffXNode langSysListHandle;
    QZEBffXNode defaultLangSysHandle;
    QZEBffXNode lookupListHandle;
    QZEBffXNode featureListHandle;
    QZEBffXNode scriptListHandle;
    int* lookupMap = nullptr;
    QZEBffOTF* otf = nullptr;
    int fontIndex = 0;
    int gposItem = -1;
    int gsubItem = -1;
    int defaultLangSysItem = 0;
    int* featureMap = nullptr;
    bool dataPageValid = false;
    bool reportPageValid = false;
    bool imagePageValid = false;
};
