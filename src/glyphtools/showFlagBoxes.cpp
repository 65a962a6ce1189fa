/*
 * Makes the check boxes from one table and converts between their states and a flag word. Each
 * entry carries two masks, one for building a word and one for reading it, and these may differ.
 * The returned list ties each box to its masks and is what both conversion functions work on.
 */
#include "glyphtools/showFlagBoxes.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>

std::vector<ShowFlagBox> makeShowFlagBoxes(QWidget* parent, const char* context, QGridLayout* grid,
                                           QLayout* column)
{
    struct BoxDescription {
        const char* name;
        const char* text;
        int row, column;   // place in the grid
        bool checked;
        // The two masks of a box must share a bit, or a word built from the checked box would not
        // check it again. For the Box entry, 0x40A0 and 0x4070 share 0x4020.
        int writes, reads;
    };
    // In the order of the one-column form.
    static const BoxDescription descriptions[] = {
        {"m_image_checkbox", QT_TRANSLATE_NOOP("QZEBFrgCharSetup", "Image"), 0, 0, true, 0x60001, 0x1},
        {"m_outline_checkbox", QT_TRANSLATE_NOOP("QZEBFrgCharSetup", "Outline"), 1, 0, false, 0x2, 0x2},
        {"m_points_checkbox", QT_TRANSLATE_NOOP("QZEBFrgCharSetup", "Points"), 2, 0, false, 0x4, 0x4},
        {"m_numbers_checkbox", QT_TRANSLATE_NOOP("QZEBFrgCharSetup", "Indices"), 3, 0, false, 0x8, 0x8},
        {"m_fontbox_checkbox", QT_TRANSLATE_NOOP("QZEBFrgCharSetup", "Box"), 0, 1, true, 0x40A0, 0x4070},
        {"m_adsc_checkbox", QT_TRANSLATE_NOOP("QZEBFrgCharSetup", "hhea asc/dsc"), 1, 1, true, 0x300, 0x300},
        {"m_typoadsc_checkbox", QT_TRANSLATE_NOOP("QZEBFrgCharSetup", "typo asc/dsc"), 2, 1, false, 0xC00, 0xC00},
        {"m_winadsc_checkbox", QT_TRANSLATE_NOOP("QZEBFrgCharSetup", "win asc/dsc"), 3, 1, false, 0x3000, 0x3000},
    };
    std::vector<ShowFlagBox> boxes;
    for (const BoxDescription& s : descriptions) {
        // The table only marks its texts for translation; the lookup happens here, in the caller's
        // context. The parent owns the box, so the returned pointers last no longer than the
        // parent.
        auto* box = new QCheckBox(QCoreApplication::translate(context, s.text), parent);
        box->setObjectName(QString::fromLatin1(s.name));
        box->setChecked(s.checked);
        if (grid)
            grid->addWidget(box, s.row, s.column);
        else if (column)
            column->addWidget(box);
        boxes.push_back({box, s.writes, s.reads});
    }
    return boxes;
}

int showFlagWord(const std::vector<ShowFlagBox>& boxes)
{
    // With the default states the word is 0x800000 | 0x60001 | 0x40A0 | 0x300 = 0x8643A1.
    int word = ShowFlagCellMode;
    for (const ShowFlagBox& b : boxes)
        if (b.box->isChecked())
            word |= b.writes;
    return word;
}

void setShowFlagBoxes(const std::vector<ShowFlagBox>& boxes, int word)
{
    // One matching bit is enough: 0x200 checks the hhea box, and the word built afterwards holds
    // 0x300. Bits outside the masks are not kept.
    for (const ShowFlagBox& b : boxes)
        b.box->setChecked(word & b.reads);
}
