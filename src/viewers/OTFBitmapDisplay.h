// The bitmap viewer: the embedded bitmaps of one font, one glyph of one
// strike at a time at the strike's pixel size, with the glyph's bitmap
// metrics bound to the font data. The table pair ('EBLC'/'EBDT' or
// 'bloc'/'bdat'), the strike and the glyph are chosen in the window.
#pragma once

#include "datatree/QZEBffXNode.h"
#include "ui_OTFBitmapDisplay.h"
#include "viewers/OTFDisplay.h"

class QZEBffOTF;

class OTFBitmapDisplay : public OTFDisplay, public Ui::OTFBitmapDisplay
{
    Q_OBJECT

public:
    explicit OTFBitmapDisplay(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~OTFBitmapDisplay() override;

    void syncSettings(bool save) override;

    int bitmapKind() const;
    int currentGid();
    int findStrikeIndex(int glyph);
    QByteArray metricsPath(const char* name) const;

public slots:
    void setOTF(QZEBffOTF* file, uint fontIndex);
    void setFontIndex(int fontIndex);
    void setEbdtBdatIndex();
    void setSizeIndex();
    void setStrikeIndex();
    void setNextGID(int glyph);

private:
    // The refresh chain; each slot runs a tail of it.
    void refreshFrom(int step);
    void setBitmapSource();
    void bindStrikeTable();
    void applyStrikeSize();
    void bindStrikeGlyphs();
    void updateStrikeScrollRange();
    void updateGidRange();
    QString glyphCaption();
    void showCurrentGlyph();
    void syncGidSpinBox();
    void bindMetrics();
    int strikeGid(int element);
    int strikeCount();

    QZEBffXNode m_sizeTable;
    QZEBffXNode m_strikeList;
};
