// The "Glyph Copy Tool" window: a source glyph (file, font of a collection,
// glyph index or Unicode code) and a target (a glyph to supersede, or the end
// of the font to append to, with an optional code), and one button that runs
// the glyph copy, offers to save the target and refreshes both glyph cells.
#pragma once

#include "ui_OTFGlyfCopyTool.h"
#include "viewers/OTFDisplay.h"

class QZEBffOTF;
class QZEBffOTFMainNode;
class QZEBffValidator;

class OTFGlyfCopyTool : public OTFDisplay, public Ui::OTFGlyfCopyTool
{
    Q_OBJECT

public:
    explicit OTFGlyfCopyTool(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~OTFGlyfCopyTool() override;

    // Saves or restores the geometry under "/tool/glyfcopy/geometry".
    void syncSettings(bool save) override;

public slots:
    void apply();
    void fitTargetToSourceFont(bool on);
    void selectSourceGID();
    void selectSourceUnicode();
    void selectTargetGID();
    void selectTargetUnicode();
    void updateFontCombos();
    void updateSourceTTCCombo(int entry);
    void updateTargetTTCCombo(int entry);
    void updateSourceScroll(int fontIndex);
    void updateTargetScroll(int fontIndex);
    void updateSourceCharWidget(int value);
    void updateTargetCharWidget(int value);
    void updateSupersedeMode(bool on);
    void watchSourceFormat(const char* path);
    void watchTargetFormat(const char* path);

private:
    QZEBffOTF* sourceFile() const;
    QZEBffOTF* targetFile() const;
    int sourceFontIndex() const;
    int targetFontIndex() const;
    int sourceGidValue() const;
    int targetGidValue() const;
    unsigned sourceUnicodeValue() const;
    unsigned targetUnicodeValue() const;
    void setSourceUnicodeText(unsigned code);
    void setTargetUnicodeText(unsigned code);
    void showSourceGlyph(int index, bool updateCode);
    void showTargetGlyph(int index, bool updateCode);
    void watchFile(QZEBffOTF* file, const char* slot);
    // The validator type of codes for a font: 32 bits when it has a
    // full-repertoire Unicode subtable.
    void followCodeWidth(QZEBffOTFMainNode* main);
    // The message line: a copy takes the coordinates as they are, so a
    // glyph between fonts of different units per em changes its size.
    void updateMessageLine();

    QZEBffValidator* m_unicode_validator;
    QZEBffValidator* m_gid_validator;
    QZEBffOTFMainNode* m_source_main_node = nullptr;
    QZEBffOTFMainNode* m_target_main_node = nullptr;
};
