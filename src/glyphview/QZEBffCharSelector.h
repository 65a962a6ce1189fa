// Ties ordinary widgets of a host's form into one control that picks a
// glyph of any open font: the file and font index combos, an open button,
// a previewing glyph cell, a glyph id slider and edits for the glyph id and
// a character code. Every widget may be missing.
#pragma once

#include "datatree/QZEBff.h"

#include <QObject>

class QAbstractButton;
class QAbstractSlider;
class QComboBox;
class QLineEdit;
class QZEBffCharWidget;
class QZEBffFile;
class QZEBffFont;
class QZEBffValidator;
struct SfntCmapMapItem;

class QZEBffCharSelector : public QObject, public QZEBff
{
    Q_OBJECT

public:
    QZEBffCharSelector(QObject* parent, QComboBox* fileCombo, QComboBox* fontIndexCombo, QAbstractButton* openButton,
                       QZEBffCharWidget* charWidget, QAbstractSlider* gidSlider, QLineEdit* gidEdit,
                       QLineEdit* codeEdit);
    ~QZEBffCharSelector() override;

    QComboBox* fileCombo;
    QComboBox* fontIndexCombo;
    QAbstractButton* openButton;
    QZEBffCharWidget* charWidget;
    QAbstractSlider* gidSlider;
    QLineEdit* gidEdit;
    QLineEdit* codeEdit;
    QZEBffValidator* gidValidator;
    QZEBffValidator* codeValidator;
    SfntCmapMapItem* codes = nullptr;
    unsigned codeCount = 0;

signals:
    void selChanged();

public slots:
    void setGid(int gid);
    void setGidFromCodeEdit();
    void setGidFromGidEdit();
    void updateFontWidgets();
    void updateFontIndexCombo();
    void updateCharWidgets();
    void updateCodeGidList();

private:
    QZEBffFile* currentFile() const;
    QZEBffFont* currentFont() const;
    unsigned currentFontIndex() const;
    int glyphCount() const;
    void loadCodeList(QZEBffFont* font, unsigned fontIndex);
    void clearCodeList();
};
