// The single adjustment sub-view: the shared adjustment stepping, fields
// and bindings for 'GPOS' lookups of type 1, with a preview of two
// lines in a glyph text view - the glyph as it is, and beside or below it
// (by the writing direction) the glyph with its value record applied.
#pragma once

#include "layoutviewer/OTFAdjustmentDisplay.h"
#include "ui_OTFGPOSDisplay3.h"

#include <QColor>

class OTFGPOSDisplay3 : public OTFAdjustmentDisplay, public Ui::OTFGPOSDisplay3
{
    Q_OBJECT

public:
    explicit OTFGPOSDisplay3(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~OTFGPOSDisplay3() override;

    bool isLookupSupported() const override;

protected:
    void drawPreview() override;
    void clearPreview() override;

private:
    int m_show_flags = 0xA400A1;
    QColor m_unadjusted_color{255, 0, 0, 192};
    QColor m_adjusted_color{0, 128, 32, 192};
};
