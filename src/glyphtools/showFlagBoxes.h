// The eight show-flag check boxes of the foreground and background display
// docks: one word from their states (always with the cell mode), their
// states from a word.
#pragma once

#include <vector>

class QCheckBox;
class QGridLayout;
class QLayout;
class QWidget;

struct ShowFlagBox {
    QCheckBox* box;
    int writes;   // bits the box adds when checked
    int reads;    // bits of a word that check it
};

// The cell mode that every word holds.
constexpr int ShowFlagCellMode = 0x800000;

// Makes the boxes under parent, texts in the form's context: in a grid of
// two columns, or one below the other when grid is null (then into column).
std::vector<ShowFlagBox> makeShowFlagBoxes(QWidget* parent, const char* context, QGridLayout* grid,
                                           QLayout* column);
int showFlagWord(const std::vector<ShowFlagBox>& boxes);
void setShowFlagBoxes(const std::vector<ShowFlagBox>& boxes, int word);
