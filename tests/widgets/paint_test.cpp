// Painting a grid without cells: the rows and columns the cell pass laid out,
// drawn with a painter; and the colour scheme and text width of labels.
#include "grid_fixtures.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// The file is declared before the grid, so it is destroyed after it and the nodes the grid shows
// outlive the grid. Image and grid are both 700 by 400, so a rectangle from cellRect can be used
// directly as pixel coordinates in the image.
struct Painted {
    GridFile file;
    QZEBffWidget grid;
    QImage image{700, 400, QImage::Format_ARGB32};
    Painted()
    {
        grid.resize(700, 400);
        grid.show();
        // A QImage made from a size has uninitialised pixels. Without this fill the counts of dark
        // and yellow pixels would depend on leftover memory.
        image.fill(Qt::white);
    }
    int yellowPixels() const
    {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += image.pixelColor(x, y) == QColor(Qt::yellow);
        return count;
    }
};

} // namespace

TEST(GridPaint, RowsAndCellsMatchTheLayout)
{
    Painted p;
    p.grid.setNode(p.file.findNode("/OTF/List", 3), 0, 0, 0, 0);
    settle();
    const auto& rows = p.grid.rowEntries();
    ASSERT_GE(rows.size(), 3);
    // QRect::bottom() is the last pixel inside the rectangle, so testing top and bottom proves
    // that neighbouring rows don't overlap at their edges.
    for (int r = 0; r < rows.size(); ++r) {
        const QRect cell = p.grid.cellRect(r, 0);
        EXPECT_EQ(p.grid.rowAtY(cell.top()), r);
        EXPECT_EQ(p.grid.rowAtY(cell.bottom()), r);
    }
    // Out of range input has defined answers: -1 for a y above the rows, and a null rectangle for
    // the row index one past the end.
    EXPECT_EQ(p.grid.rowAtY(-1000), -1);
    EXPECT_TRUE(p.grid.cellRect(int(rows.size()), 0).isNull());
    EXPECT_EQ(p.grid.rowListing().count('\n'), rows.size());
}

TEST(GridPaint, ListAndPropertyTablesPaintTheirTexts)
{
    for (const char* path : {"/OTF/List", "/OTF/head"}) {
        Painted p;
        p.grid.setNode(p.file.findNode(path, 3), 0, 0, 0, 0);
        settle();
        // The focus in a value cell selects its row: nothing is selected here.
        p.grid.clearSelection(nullptr);
        {
            // The inner block destroys the painter, which ends painting before the pixels are read
            // below.
            QPainter painter(&p.image);
            if (QByteArray(path) == "/OTF/List")
                p.grid.paintListTable(painter);
            else
                p.grid.paintNodeTable(painter);
        }
        // Texts below the header row, not only the titles.
        const auto& rows = p.grid.rowEntries();
        // The scan below starts at the top of row 1, so there must be a row after the header.
        ASSERT_GE(rows.size(), 2);
        int dark = 0;
        // Lightness runs from 0 to 255. White is 255 and pure yellow 127, so the limit of 100
        // counts neither background nor selection colour as text.
        for (int y = p.grid.cellRect(1, 0).top(); y < p.image.height(); ++y)
            for (int x = 0; x < p.image.width(); ++x)
                dark += p.image.pixelColor(x, y).lightness() < 100;
        EXPECT_GT(dark, 0) << path;
        EXPECT_EQ(p.yellowPixels(), 0) << path;
    }
}

// Yellow rows: those of the ranges of a selection on the shown list, and
// nothing for a selection of the whole list or of another node.
TEST(GridPaint, SelectedListRowsArePaintedYellow)
{
    struct Case {
        const char* path;
        unsigned first;
        unsigned last;
        // These are element indices as stored in the row entries, not positions in the row list.
        QList<int> yellowRows;
    };
    const Case cases[] = {
        {"/OTF/List", 1, 2, {1, 2}},
        {"/OTF/List", 0, 0, {0}},
        {"/OTF/List", unsigned(-1), unsigned(-1), {}},
        {"/OTF/Nest", 1, 2, {}},
    };
    for (const Case& c : cases) {
        Painted p;
        p.grid.setNode(p.file.findNode("/OTF/List", 3), 0, 0, 0, 0);
        settle();
        p.grid.setSelection(c.path, c.first, c.last);
        QPainter painter(&p.image);
        p.grid.paintListTable(painter);
        // The painter lives until the end of the loop body, so it is ended by hand before the
        // image is sampled.
        painter.end();
        QList<int> yellow;
        const auto& rows = p.grid.rowEntries();
        // One pixel inside the top left corner stands for the whole row. Comparing the lists also
        // checks order and count, so a header painted yellow would add an entry and fail the case.
        for (int r = 0; r < rows.size(); ++r) {
            const QRect cell = p.grid.cellRect(r, 0);
            if (cell.isValid() && p.image.pixelColor(cell.left() + 1, cell.top() + 1) == QColor(Qt::yellow))
                yellow << rows[r].index;
        }
        EXPECT_EQ(yellow, c.yellowRows) << c.path << " " << c.first;
        // Painting leaves the selection as it was.
        EXPECT_EQ(p.grid.chainSelection()->nodePathBytes(), QByteArray(c.path));
    }
}

TEST(LabelHelpers, ModePaletteAndTextWidth)
{
    struct Case {
        int mode;
        const char* activeText;
        const char* activeWindow;
        const char* inactiveWindow;
    } cases[] = {
        {QZEBffLabel::TitleMode, "#ffffff", "#0000ff", "#555555"},
        {QZEBffLabel::IndexMode, "#ffffff", "#0000ff", "#555555"},
        {QZEBffLabel::NameMode, "#000000", "#ffffff", "#ffffff"},
        {QZEBffLabel::PlainMode, "#000000", "#ffffff", "#ffffff"},
    };
    // Title and index labels turn from blue to grey when the window is inactive, while the other
    // two modes keep a white background in both states.
    for (const Case& c : cases) {
        const QPalette palette = QZEBffLabel::modePalette(c.mode);
        EXPECT_EQ(palette.color(QPalette::Active, QPalette::WindowText), QColor(c.activeText)) << c.mode;
        EXPECT_EQ(palette.color(QPalette::Active, QPalette::Window), QColor(c.activeWindow)) << c.mode;
        EXPECT_EQ(palette.color(QPalette::Inactive, QPalette::Window), QColor(c.inactiveWindow)) << c.mode;
    }
    QZEBffLabel label;
    label.setPlainText("WWWW");
    EXPECT_EQ(label.labelMode(), QZEBffLabel::PlainMode);
    // The width is exactly the font's advance for the text, with no margin added; code that sizes
    // columns must add its own.
    EXPECT_EQ(label.textWidth(), label.fontMetrics().horizontalAdvance("WWWW"));
    EXPECT_GT(label.textWidth(), 0);
}
