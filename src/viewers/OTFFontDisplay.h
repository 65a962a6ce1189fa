// The font viewer: the grid of the glyphs of one font of a file, in glyph
// index order or by one of the font's encodings.
#pragma once

#include "viewers/OTFDisplay.h"

#include <QPointer>

class QComboBox;
class QZEBffFile;
class QZEBffOTF;
class QZEBffFontWidget;

class OTFFontDisplay : public OTFDisplay
{
    Q_OBJECT

public:
    explicit OTFFontDisplay(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~OTFFontDisplay() override;

    QZEBffOTF* otf() const;
    uint fontIndex() const { return m_fontIndex; }
    QZEBffFontWidget* fontWidget() const { return m_grid; }
    QComboBox* encodingCombo() const { return m_encoding; }

signals:
    void focusChanged(bool focus);
    void takeNode(QZEBffFile* file, const char* nodePath);
    void selectNode(QZEBffFile* file, const char* nodePath);

public slots:
    void setOTF(QZEBffOTF* file, uint fontIndex);
    void print();

private:
    QPointer<QZEBffOTF> m_file;
    uint m_fontIndex = 0;
    QComboBox* m_encoding;
    QZEBffFontWidget* m_grid;
};
