// The font viewer: the grid of the glyphs of one font of a file. Until glyph
// display exists it shows which font it stands for.
#pragma once

#include "viewers/OTFDisplay.h"

#include <QPointer>

class QLabel;
class QZEBffFile;
class QZEBffOTF;

class OTFFontDisplay : public OTFDisplay
{
    Q_OBJECT

public:
    explicit OTFFontDisplay(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~OTFFontDisplay() override;

    QZEBffOTF* otf() const;
    uint fontIndex() const { return m_fontIndex; }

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
    QLabel* m_label;
};
