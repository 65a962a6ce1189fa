// The textual attachment sub-view: a whole mark attachment lookup laid out
// at once, for every subtable a row of its mark glyphs with their mark
// anchors and a row of its base (ligature, second mark) glyphs with all
// their anchors, labelled with the mark class.
#pragma once

#include "layoutviewer/OTFLookupDisplay.h"
#include "ui_OTFGPOSDisplay2.h"

class QZEBffText;

class OTFGPOSDisplay2 : public OTFLookupDisplay, public Ui::OTFGPOSDisplay2
{
    Q_OBJECT

public:
    explicit OTFGPOSDisplay2(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~OTFGPOSDisplay2() override;

    void syncSettings(bool save) override;
    void setLookup(QZEBffNode* lookupList) override;
    bool isLookupSupported() const override;
    QZEBffText* glyphRun() const;

public slots:
    void watchFormat() override;
    void updateTextWidget();
};
