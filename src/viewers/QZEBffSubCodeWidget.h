// One 'cmap' subtable's row of the glyph viewer's code frame: the codes (and
// variation selectors) of the subtable that map to the shown glyph, editable
// to map a further code to the glyph, with a button that removes the code
// shown. Reads and changes the subtable only through the data tree, so every
// window that watches the font learns of a change. A file that cannot be
// written is never changed.
#pragma once

#include "datatree/QZEBff.h"

#include <QByteArray>
#include <QPointer>
#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class QZEBffCmapCodeList;
class QZEBffList;
class QZEBffOTF;
class QZEBffValidator;

class QZEBffSubCodeWidget : public QWidget, public QZEBff
{
    Q_OBJECT

public:
    // list: the subtable list with this row's subtable loaded.
    QZEBffSubCodeWidget(QZEBffList* list, QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~QZEBffSubCodeWidget() override;

    void setGlyphIndex(int glyph);
    void updateCodes();
    void updateLabel();
    QZEBffCmapCodeList* codeList() const;
    bool readCodeVarsel(int* code, int* selector) const;
    int findCodeVarselIndex(int code, int selector) const;

    int subtableIndex() const { return m_subtable; }
    int glyphIndex() const { return m_glyph; }
    const QByteArray& mappingPath() const { return m_mappingPath; }
    QLabel* label() const { return m_label; }
    QComboBox* codeCombo() const { return m_codeCombo; }
    QComboBox* selectorCombo() const { return m_selectorCombo; }
    QPushButton* removeButton() const { return m_removeButton; }

public slots:
    void watchFormat(const char* path);
    void addCode();
    void removeCode();
    void setCurrentCodeVarselComboIndex(int row);

private:
    bool hasSelectors() const { return m_selectorValidator != nullptr; }
    bool writable() const;
    int rowCount() const;

    int m_subtable = -1;
    int m_glyph = -1;
    QPointer<QZEBffOTF> m_file;
    QByteArray m_mappingPath;
    QLabel* m_label = nullptr;
    QComboBox* m_codeCombo = nullptr;
    QComboBox* m_selectorCombo = nullptr;
    QPushButton* m_removeButton = nullptr;
    QZEBffValidator* m_codeValidator = nullptr;
    QZEBffValidator* m_selectorValidator = nullptr;
    QZEBffValidator* m_glyphValidator = nullptr;
};
