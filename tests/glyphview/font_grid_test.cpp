// The glyph cell widget, the font grid layout and widget, and the font
// viewer window that shows the grid, on real fonts.
#include "glyphview/QZEBffCharWidget.h"
#include "glyphview/QZEBffFontLayout.h"
#include "glyphview/QZEBffFontWidget.h"
#include "glyphview_fonts.h"

#include "fontfile/QZEBffOTFMainNode.h"
#include "viewers/OTFFontDisplay.h"

#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QScrollBar>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// The folder is made below the current working directory. The result of mkpath is ignored, so a
// folder that can't be made shows up only when the caller's save fails.
QString buildFolderFile(const QString& name)
{
    // Pictures the tests leave for a person to look at.
    const QString dir = QDir::current().filePath(QStringLiteral("glyphview-pictures"));
    QDir().mkpath(dir);
    return QDir(dir).filePath(name);
}

// Both ends belong to the selection: range(0x41, 0x5A) holds 26 values.
zebselection<unsigned long> range(unsigned long a, unsigned long b)
{
    zebselection<unsigned long> s;
    s.add(a, b);
    return s;
}

std::vector<QZEBffCharWidget*> visibleCells(QWidget* container)
{
    std::vector<QZEBffCharWidget*> cells;
    // The search goes through the whole tree below the container. isHidden() asks about the cell's
    // own state, whereas isVisible() would also be false for a cell whose window isn't shown.
    for (QZEBffCharWidget* c : container->findChildren<QZEBffCharWidget*>())
        if (!c->isHidden())
            cells.push_back(c);
    return cells;
}

} // namespace

TEST(GlyphCellWidget, SignalsZoomAndSelection)
{
    // QSignalSpy keeps signal arguments as QVariants, so a custom pointer type has to be
    // registered before a spy can record it.
    qRegisterMetaType<QZEBffFile*>();
    auto file = openFontFile(vorna::test::fontPath("DejaVuSans.ttf"));
    ASSERT_NE(file, nullptr);
    QZEBffCharWidget cell;
    EXPECT_EQ(cell.windowTitle(), "no file");
    EXPECT_EQ(cell.status, 1);
    QSignalSpy gid(&cell, &QZEBffCharWidget::gidChanged);
    // The order matters for the count: the index set without a file is announced first, then
    // attaching the file drops it and announces -1, which makes two signals.
    cell.setCharInfo(5);
    cell.setFontInfo(file.get(), 0);
    // charIndex is unsigned, so "no glyph" is its largest value there, while the signal carries
    // the same state as -1.
    EXPECT_EQ(cell.charIndex, unsigned(-1)) << "attaching a file shows no glyph";
    EXPECT_EQ(gid.count(), 2);
    EXPECT_EQ(gid.last().at(0).toInt(), -1);
    cell.setCharInfo(36);
    cell.setCharInfo(36);
    EXPECT_EQ(gid.count(), 3) << "the same index again emits nothing";
    EXPECT_EQ(cell.windowTitle(), "DejaVuSans.ttf");

    cell.resize(200, 200);
    cell.setZoomIndex(10);
    // Setting the same zoom index again must not shift the scale. Index 0 then gives a larger
    // scale than 10, so a higher index doesn't mean a larger glyph.
    const double scale = cell.transform.sx;
    cell.setZoomIndex(10);
    EXPECT_EQ(cell.transform.sx, scale);
    cell.setZoomIndex(0);
    EXPECT_GT(cell.transform.sx, scale);

    QSignalSpy take(&cell, &QZEBffCharWidget::takeNode);
    cell.takeCharWidget();
    ASSERT_EQ(take.count(), 1);
    // A cell that never got a file has no node to hand over and must stay silent.
    QZEBffCharWidget bare;
    QSignalSpy nothing(&bare, &QZEBffCharWidget::takeNode);
    bare.takeCharWidget();
    EXPECT_EQ(nothing.count(), 0);

    // Selection shows in the background role, and a second toggle has to bring the first role
    // back.
    cell.toggleSelected();
    EXPECT_EQ(cell.backgroundRole(), QPalette::Highlight);
    cell.toggleSelected();
    EXPECT_EQ(cell.backgroundRole(), QPalette::Window);
}

TEST(GlyphCellWidget, WatchFormatReloadsWhatChanged)
{
    auto file = openFontFile(vorna::test::fontPath("NotoSansCJK-Regular.ttc"));
    ASSERT_NE(file, nullptr);
    QZEBffCharWidget cell;
    cell.resize(100, 100);
    // The file goes first, because attaching it resets the glyph; the other way round the cell
    // would watch no glyph at all.
    cell.setFontInfo(file.get(), 0);
    cell.setCharInfo(12);
    // The spy is created after the setup, so its count covers only what watchFormat causes.
    QSignalSpy gid(&cell, &QZEBffCharWidget::gidChanged);
    cell.xMin = cell.xMax = 12345;  // marks what a reload puts back
    cell.watchFormat("/TTC/OTF3");
    EXPECT_NE(cell.xMin, 12345) << "a font root reloads";
    EXPECT_EQ(cell.charIndex, 12u);
    cell.xMin = 12345;
    // The cell shows glyph 12, so neither row 13 nor the list as a whole, named without a row, may
    // reload it. The mark set above survives both calls and needs no renewal between them.
    cell.watchFormat("/TTC/OTF1/hmtx/List#13");
    EXPECT_EQ(cell.xMin, 12345) << "another glyph's row";
    cell.watchFormat("/TTC/OTF1/hmtx/List");
    EXPECT_EQ(cell.xMin, 12345);
    // Row 12 reloads although the cell shows face 0 and the paths here name several members of the
    // collection: the member's number doesn't have to be the cell's own.
    cell.watchFormat("/TTC/OTF2/hmtx/List#12");
    EXPECT_NE(cell.xMin, 12345);
    cell.xMin = 12345;
    // A field of the head table concerns every glyph, so it reloads without naming a row.
    cell.watchFormat("/TTC/OTF1/head/Struct/unitsPerEm");
    EXPECT_NE(cell.xMin, 12345);
    EXPECT_EQ(gid.count(), 0) << "a reload keeps the glyph and says nothing of it";
    EXPECT_EQ(cell.charIndex, 12u);
}

TEST(FontGridLayout, ScrollRangeAndColumns)
{
    auto file = openFontFile(vorna::test::fontPath("DejaVuSans.ttf"));
    ASSERT_NE(file, nullptr);
    QZEBffFontLayout layout;
    layout.setFontInfo(file.get(), 0);
    struct Case {
        unsigned entries;
        int rows;
        int maximum;
        int pageStep;
    } cases[] = {{30, 3, 1, 1}, {25, 4, 0, 2}, {100, 5, 6, 3}};
    // Ten square columns across 500 pixels make cells of 50, so a height of 50 * rows shows
    // exactly that many rows. The maxima fit entries / columns + 1 - rows, not below 0: 100
    // entries on 5 rows give 10 + 1 - 5 = 6, and 30 entries on 3 rows still give 1. The page step
    // is two rows less than the view.
    for (const Case& c : cases) {
        layout.setCodeSelection(range(0, c.entries - 1));
        ASSERT_EQ(layout.entryCount(), c.entries);
        layout.columns = 10;
        layout.boxRatio = 1;
        layout.computeGeometry(QRect(0, 0, 500, 50 * c.rows), 40);
        EXPECT_EQ(layout.gridColumns, 10);
        EXPECT_EQ(layout.gridRows, c.rows);
        // Starting at -1, a value no case expects, shows up a result that was never written.
        int maximum = -1, step = -1;
        layout.scrollRange(&maximum, &step);
        EXPECT_EQ(maximum, c.maximum) << c.entries;
        EXPECT_EQ(step, c.pageStep) << c.entries;
    }
    // A width of 30 is less than the 40 passed as the last argument, so no column fits even though
    // 10 are still asked for. Callers have to cope with a grid of 0 columns.
    layout.computeGeometry(QRect(0, 0, 30, 300), 40);
    EXPECT_EQ(layout.gridColumns, 0) << "narrower than one cell";
}

TEST(FontGridLayout, EncodingsAndSelections)
{
    auto file = openFontFile(vorna::test::fontPath("DejaVuSans.ttf"));
    ASSERT_NE(file, nullptr);
    QZEBffFontLayout layout;
    layout.setFontInfo(file.get(), 0);
    const unsigned glyphs = unsigned(file->glyphCount(0));
    // With no selection set, the layout lists every glyph of the face.
    EXPECT_EQ(layout.entryCount(), glyphs);
    layout.setCodeSelection(range(0x41, 0x5A));
    EXPECT_EQ(layout.entryCount(), 26u) << "glyph index order: glyphs 65 to 90";
    unsigned g, c, s;
    layout.entryAt(0, &g, &c, &s);
    EXPECT_EQ(g, 0x41u);
    layout.setVarselSelection(range(0xFE00, 0xFE0F));
    EXPECT_EQ(layout.entryCount(), 26u) << "selectors play no part in glyph index order";
    const int unicode = file->defaultEncoding(0);
    ASSERT_GE(unicode, 0);
    layout.setEncoding(unicode);
    EXPECT_TRUE(layout.codeSelection.isEmpty()) << "a new encoding clears the code selection";
    EXPECT_FALSE(layout.selectorSelection.isEmpty());
    // The selectors outlived the change of encoding, so they are emptied by hand; the 26 entries
    // expected next are plain codes without selectors.
    layout.setVarselSelection(zebselection<unsigned long>());
    layout.setCodeSelection(range(0x41, 0x5A));
    ASSERT_EQ(layout.entryCount(), 26u);
    // From here the selection means character codes, no longer glyph indexes: position p holds
    // code 0x41 + p, up to 0x5A at p = 25, and its glyph must be the one the file's own mapping
    // gives.
    for (unsigned p = 0; p < 26; ++p) {
        layout.entryAt(p, &g, &c, &s);
        EXPECT_EQ(c, 0x41 + p);
        EXPECT_EQ(int(g), file->mainNode(0)->glyphOfCode(c));
    }
}

TEST(FontGridWidget, CellsAreReusedScrolledAndDroppedWithTheFile)
{
    auto file = openFontFile(vorna::test::fontPath("DejaVuSans.ttf"));
    ASSERT_NE(file, nullptr);
    QZEBffFontWidget grid;
    grid.resize(600, 400);
    grid.setFontInfo(file.get(), 0);
    grid.show();
    // A column count below 1 is raised to 1, which keeps later divisions by the column count
    // possible.
    grid.setColumns(-3);
    EXPECT_EQ(grid.columns, 1);
    grid.setColumns(8);
    ASSERT_GT(grid.gridRows, 0);
    const auto shown = visibleCells(grid.cellContainer);
    EXPECT_EQ(int(shown.size()), grid.gridColumns * grid.gridRows);
    QZEBffCharWidget* first = shown.front();
    // Shrinking and growing back must hide and show cells, not delete and recreate them, or
    // pointers held to a cell would dangle. Cells are found by object name, and "0" is the first.
    grid.resize(300, 200);
    grid.resize(600, 400);
    EXPECT_EQ(grid.cellContainer->findChild<QZEBffCharWidget*>("0"), first) << "the same cell objects";

    QSignalSpy selected(&grid, &QZEBffFontWidget::selectNode);
    // Emitting the cell's signal directly tests the connection to the grid without a real mouse
    // event.
    emit first->mousePressed(3, 3);
    EXPECT_EQ(selected.count(), 1);

    grid.scrollBar->setValue(grid.scrollBar->maximum());
    // The scroll value is the top row, so times the columns it gives the first entry shown. By the
    // layout numbers above, 100 entries in 10 columns and 5 rows scroll to 6: the top entry is 60,
    // and 40 remain for 50 cells. Only those 40 may be visible.
    const qint64 lastTop = qint64(grid.scrollBar->value()) * grid.gridColumns;
    const qint64 remaining = qint64(file->glyphCount(0)) - lastTop;
    EXPECT_EQ(qint64(visibleCells(grid.cellContainer).size()), std::min<qint64>(remaining, grid.gridColumns * grid.gridRows));

    // The file is destroyed while the grid still shows it. Capturing has to start before the
    // reset, since the line that proves the grid was told is printed during the destruction.
    testing::internal::CaptureStdout();
    file.reset();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("QZEBffFontWidget::forgetFileNode()"), std::string::npos);
    EXPECT_EQ(grid.windowTitle(), "no file");
    EXPECT_TRUE(visibleCells(grid.cellContainer).empty());
}

TEST(FontViewerWindow, ShowsTheGlyphGrid)
{
    auto file = openFontFile(vorna::test::fontPath("NotoSansCJK-Regular.ttc"));
    ASSERT_NE(file, nullptr);
    OTFFontDisplay viewer;
    viewer.resize(700, 520);
    viewer.setOTF(file.get(), 1);
    viewer.show();
    EXPECT_GT(viewer.encodingCombo()->count(), 1);
    // The combo box has one entry ahead of the font's encodings, so its index 2 selects encoding
    // 1.
    viewer.encodingCombo()->setCurrentIndex(2);
    EXPECT_EQ(viewer.fontWidget()->encoding, 1);
    // The scroll bar limits the value to its range, so 2000 leads far into the font or to its end.
    viewer.fontWidget()->scrollBar->setValue(2000);
    const QImage shot = viewer.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(buildFolderFile("font-viewer.png")));
    // Sampling every second pixel both ways looks at a quarter of the picture, about 91,000
    // samples for 700 by 520. More than 500 dark ones are asked for, a low bar that leaves room
    // for differences in fonts and styles.
    int ink = 0;
    for (int y = 0; y < shot.height(); y += 2)
        for (int x = 0; x < shot.width(); x += 2)
            ink += qGray(shot.pixel(x, y)) < 100;
    EXPECT_GT(ink, 500) << "glyphs are drawn";
}
