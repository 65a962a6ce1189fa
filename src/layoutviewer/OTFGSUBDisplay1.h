// The glyph pair substitution sub-view: the glyph a substitution starts
// from in one cell, one glyph of what it leads to in the other. The left
// scroll bar steps through the substitutions of the lookup, the right one
// through the glyphs of the current substitution's result.
#pragma once

#include "layoutviewer/OTFLookupDisplay.h"
#include "ui_OTFGSUBDisplay1.h"

class OTFGSUBDisplay1 : public OTFLookupDisplay, public Ui::OTFGSUBDisplay1
{
    Q_OBJECT

public:
    explicit OTFGSUBDisplay1(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~OTFGSUBDisplay1() override;

    void setLookup(QZEBffNode* lookupList) override;
    bool isLookupSupported() const override;

    int shownGlyph1() const { return glyph1_; }
    int shownGlyph2() const { return glyph2_; }

public slots:
    void setGID1Index(int row);
    void setGID2Index(int position);

private:
    const char* inputFieldName() const;
    const char* outputNodeName() const;
    const char* outputFieldName() const;
    int substitutionCount();
    void updateGID1Range();
    bool locateSubstitution(int row, int* glyph, QZEBffXNode* output);
    int inputGlyph(int row);
    int outputGlyph(int row, int position);
    void updateGID2Range();
    void updateGID1Title();
    void updateGID2Title();
    QString titled(const QString& text, int glyph);
    void showGlyph(QZEBffCharWidget* cell, int glyph, int& shown);

    // The glyphs the cells show; -1 none.
    int glyph1_ = -1;
    int glyph2_ = -1;
};
