// The pair adjustment sub-view (it also shows single adjustments): the
// shared adjustment stepping and fields, with a preview in a glyph text area
// of the glyph or pair without (grey) and with (black) the adjustment.
#pragma once

#include "layoutviewer/OTFAdjustmentDisplay.h"
#include "ui_OTFGPOSDisplay1.h"

class QZEBffText;

class OTFGPOSDisplay1 : public OTFAdjustmentDisplay, public Ui::OTFGPOSDisplay1
{
    Q_OBJECT

public:
    explicit OTFGPOSDisplay1(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~OTFGPOSDisplay1() override;

    QZEBffText* previewText() const;

protected:
    void clearPreview() override;
    void drawPreview() override;
    void bindPreviewFont(QZEBffNode* font) override;
    void setPreviewPixelSize(int ppem) override;

private:
    void drawSinglePreview();
    void drawPairPreview();
};
