// The 'kern' table viewer: one font of a file, one subtable of its 'kern'
// table, the kerning pairs of that subtable in a node-row widget and the
// selected pair drawn twice on top of each other, gray without and black
// with its kerning value.
#pragma once

#include "datatree/QZEBffXNode.h"
#include "viewers/OTFDisplay.h"
#include "ui_OTFKernDisplay.h"

class QZEBffOTF;

class OTFKernDisplay : public OTFDisplay, public Ui::OTFKernDisplay
{
    Q_OBJECT

public:
    explicit OTFKernDisplay(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~OTFKernDisplay() override;

    void syncSettings(bool save) override;

    // Left glyph, right glyph and kerning value of the pair drawn; -1, -1, 0
    // when none is.
    int sampleLeft() const { return m_left; }
    int sampleRight() const { return m_right; }
    int sampleValue() const { return m_value; }

    // Glyph show flags of the sample.
    int showFlags = 0xA400A1;

public slots:
    void setOTF(QZEBffOTF* file, uint fontIndex);
    void setFontIndex(int fontIndex);
    void setSubtableIndex(int index);
    void updateTextView();
    void watchFormat();

private:
    void fillSubtableCombo();

    QZEBffXNode fontHandle;
    QZEBffXNode kernListHandle;
    QZEBffXNode pairListHandle;
    int m_left = -1;
    int m_right = -1;
    int m_value = 0;
};
