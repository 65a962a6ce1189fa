// The font viewer: the grid of the glyphs of one font of a file, in glyph
// index order or by one of the font's encodings, narrowed by code and
// variation-selector ranges typed by the user. File, font, encoding,
// selections and view options all live in the grid widget.
#pragma once

#include "viewers/OTFDisplay.h"
#include "ui_OTFFontDisplay.h"

class QComboBox;
class QZEBffFile;
class QZEBffOTF;
class QZEBffFontWidget;

class OTFFontDisplay : public OTFDisplay, public Ui::OTFFontDisplay
{
    Q_OBJECT

public:
    explicit OTFFontDisplay(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~OTFFontDisplay() override;

    QZEBffOTF* otf() const;
    uint fontIndex() const;
    QZEBffFontWidget* fontWidget() const { return m_fontwidget; }
    QComboBox* encodingCombo() const { return m_code_combo; }

    void syncSettings(bool save) override;

signals:
    void selectNode(QZEBffFile* file, const char* nodePath);
    void takeNode(QZEBffFile* file, const char* nodePath);
    void focusChanged(bool focus);

public slots:
    void setOTF(QZEBffOTF* file, uint fontIndex);
    void setFontIndex(int fontIndex);
    void setFocus();
    void setCmapSubtable(int index);
    void setEmptyCodeSelection(const QString& text);
    void setCodeSelection(const QString& text);
    void setEmptyVarselSelection(const QString& text);
    void setVarselSelection(const QString& text);
    void print();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void pushViewOptions();
    void clearSelectionCombos();
};
