// The glyph viewer: one glyph of one font at a chosen pixel size and zoom,
// with its bounding box, metrics and name bound to the font data and the
// 'cmap' codes that map to it. The user moves through the glyphs of an
// encoding (glyph index order, CID order or one 'cmap' subtable) with a
// scroll bar or jumps to a glyph by typing a code. It also keeps ready the
// change of the current subtable that would map the typed code to the glyph
// in the glyph number box (editMapping applies it).
#pragma once

#include "viewers/OTFDisplay.h"
#include "ui_OTFGlyfDisplay.h"

#include <memory>

class OTFFontDisplay;
class QZEBffFile;
class QZEBffOTF;
class QZEBffValidator;
struct SfntCmapMapItem;

class OTFGlyfDisplay : public OTFDisplay, public Ui::OTFGlyfDisplay
{
    Q_OBJECT

public:
    explicit OTFGlyfDisplay(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~OTFGlyfDisplay() override;

    void syncSettings(bool save) override;

    QZEBffOTF* otf() const;
    uint fontIndex() const;
    int glyphShown() const;
    bool hasMapping() const { return m_mapping != nullptr; }
    unsigned mappingCount() const { return m_mappingCount; }
    int codeBytes() const { return m_codeBytes; }
    int varselBytes() const { return m_varselBytes; }
    bool hexCodes() const { return m_hexCodes; }
    int currentEncoding() const;
    int rowCode() const;
    int rowVarsel() const;
    int editTask() const { return m_editTask; }
    int editRow() const { return m_editRow; }
    int editCode() const { return m_editCode; }
    int editGid() const { return m_editGid; }
    // Recomputes the pending mapping edit from the code edit and the glyph
    // number box; every navigation step ends with it.
    void computeEditTask();

signals:
    void focusChanged(bool focus);
    void takeNode(QZEBffFile* file, const char* nodePath);
    void gidChanged(int glyph);

public slots:
    void setFocus();
    void watchFormat(const char* path);
    void setOTF(QZEBffOTF* file, uint fontIndex);
    void setFontIndex(int fontIndex);
    void setCharInfo(int glyph);
    void setCodeIndex(int row);
    void updateCode();
    void useCmapSubtable(int index);
    void editMapping();
    void copyViewOptions(OTFFontDisplay* viewer);
    void print();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void updateCodeValidator();
    void updateVarselVisibility();
    void resetEncoding(QZEBffFile* file, uint fontIndex, const QString& text);
    void updateRanges();
    void fillInfoPanel();
    void setCodeText(int value);
    void setVarselText(int value);
    bool readCode(int* value) const;
    bool readVarsel(int* value) const;
    void blockInputSignals(bool block);
    void freeMapping();
    // The 'cmap' subtable of the current encoding, -1 for none.
    int currentSubtable() const;
    QZEBffFile* file() const;

    bool m_isGlyf = false;
    bool m_isCid = false;
    std::unique_ptr<SfntCmapMapItem[]> m_mapping;
    unsigned m_mappingCount = 0;
    int m_codeBytes = 4;
    int m_varselBytes = 0;
    int m_gidBytes = 2;
    bool m_hexCodes = true;
    QZEBffValidator* m_codeValidator = nullptr;
    QZEBffValidator* m_varselValidator = nullptr;
    int m_editCode = 0;
    int m_editGid = 0;
    int m_editRow = -1;
    int m_editTask = 0;
};
