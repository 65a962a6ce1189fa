// A user's session in the glyph editor window, on a TrueType and a CFF font:
// open a glyph, select with rubber band and click, move by arrow keys and by
// drag, undo and redo from the Edit menu, copy the outline onto the next
// glyph, save and reopen; fontTools and FreeType read the moved points at
// their exact places.
#include "tool_rig.h"

#include "glyphtools/KestoCharacterMainWindow.h"
#include "support/MessageCapture.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QMenu>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <set>
#include <sstream>

namespace {

using Point = std::pair<long, long>;
using PointSet = std::set<Point>;

struct SessionWindow {
    std::unique_ptr<tables_test::OpenFont> font;
    std::unique_ptr<KestoCharacterMainWindow> window = std::make_unique<KestoCharacterMainWindow>();
    QList<QAction*> edit;

    SessionWindow(const std::string& fontName, uint32_t code)
    {
        font = copyFont(fontName);
        if (!font || !font->file)
            return;
        window->setFontInfo(font->file.get());
        window->setCharInfo(uint(font->file->mainNode(0)->glyphOfCode(code)));
        window->resize(1000, 720);
        if (auto* menu = window->findChild<QMenu*>("&Edit.0.0"))
            edit = menu->actions();
    }
    QAction* command(const char* text) const
    {
        for (QAction* a : edit)
            if (a->text() == QLatin1String(text))
                return a;
        return nullptr;
    }
    QZEBffCharacterItem* item() const { return window->glyphItem(); }
    const PXB_BUFFER* buffer() const { return item()->outline->buffer(); }
    int points() const { return item()->outline->pointCount(); }
    QWidget* port() const { return window->characterView()->viewport(); }
    QPoint inView(double x, double y) const
    {
        const QPointF scene = item()->mapToScene(item()->glyphTransform().toView(x, y));
        return window->characterView()->mapFromScene(scene);
    }
    QPoint pointInView(int index) const { return inView(buffer()->x[index], buffer()->y[index]); }
    std::vector<uint32_t> selected() const
    {
        std::vector<uint32_t> indices;
        for (const auto& [first, last] : item()->outline->currentSelection().ranges())
            for (uint32_t i = first; i <= last; ++i)
                indices.push_back(i);
        return indices;
    }
    std::vector<std::pair<float, float>> coordinates() const
    {
        std::vector<std::pair<float, float>> all;
        for (int i = 0; i < points(); ++i)
            all.emplace_back(buffer()->x[i], buffer()->y[i]);
        return all;
    }
};

// The distinct points fontTools draws for a glyph of the saved file.
PointSet fontToolsPoints(const QString& path, int glyph)
{
    const std::string text = tables_test::fontTools(
        path, "(lambda gs, p: (gs[f.getGlyphName(" + std::to_string(glyph) +
                  ")].draw(p), ' '.join('%d %d' % (round(x), round(y)) for op, args in p.value for (x, y) in "
                  "(a for a in args if a is not None)))[1])(f.getGlyphSet(), "
                  "__import__('fontTools.pens.recordingPen', fromlist=['RecordingPen']).RecordingPen())");
    PointSet points;
    std::istringstream in(text);
    long x = 0, y = 0;
    while (in >> x >> y)
        points.insert({x, y});
    return points;
}

// The distinct points (rounded to font units) and the contour count of
// FreeType's outline of a glyph, drawn unhinted at one pixel per font unit
// so that fractional CFF coordinates keep their value.
std::pair<PointSet, int> freeTypePoints(const QString& path, int glyph)
{
    PointSet points;
    int contours = -1;
    FT_Face face = nullptr;
    if (FT_New_Face(freetypeLibrary, path.toLocal8Bit().constData(), 0, &face))
        return {points, contours};
    if (!FT_Set_Char_Size(face, FT_F26Dot6(face->units_per_EM) * 64, 0, 72, 72) &&
        !FT_Load_Glyph(face, FT_UInt(glyph), FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) &&
        face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
        const FT_Outline& o = face->glyph->outline;
        for (int i = 0; i < o.n_points; ++i)
            points.insert({std::lround(o.points[i].x / 64.0), std::lround(o.points[i].y / 64.0)});
        contours = o.n_contours;
    }
    FT_Done_Face(face);
    return {points, contours};
}

PointSet editorPoints(const std::vector<std::pair<float, float>>& coordinates)
{
    PointSet points;
    for (const auto& [x, y] : coordinates)
        points.insert({std::lround(x), std::lround(y)});
    return points;
}

struct SessionCase {
    const char* font;
    uint32_t code;
    bool trueType;
};

class GlyphEditorSession : public ::testing::TestWithParam<SessionCase>
{
};

TEST_P(GlyphEditorSession, SelectMoveUndoPasteSaveReopen)
{
    const SessionCase& c = GetParam();
    SessionWindow open(c.font, c.code);
    ASSERT_TRUE(open.font && open.font->file);
    ASSERT_EQ(open.edit.size(), 10);
    KestoCharacterMainWindow* window = open.window.get();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QZEBffCharacterItem* item = open.item();
    QZEBffCharacterView* view = window->characterView();
    const unsigned glyph = item->charIndex;
    ASSERT_GT(open.points(), 4);
    const auto original = open.coordinates();
    const int originalContours = item->outline->contourCount();

    // The window as the user sees it, the glyph open.
    const QString png = QDir::current().absoluteFilePath(
        QStringLiteral("glyph_editor_session_%1.png").arg(open.font->path.section('.', -1)));
    ASSERT_TRUE(window->grab().save(png));
    std::printf("picture: %s\n", qPrintable(png));

    // A rubber band from empty space around the whole glyph takes every point.
    const QRectF box = item->mapRectToScene(item->glyphRect());
    const QPoint corner = view->mapFromScene(box.topLeft()) - QPoint(8, 8);
    const QPoint across = view->mapFromScene(box.bottomRight()) + QPoint(8, 8);
    QTest::mousePress(open.port(), Qt::LeftButton, {}, corner);
    QTest::mouseMove(open.port(), across);
    QTest::mouseRelease(open.port(), Qt::LeftButton, {}, across);
    EXPECT_EQ(open.selected().size(), size_t(open.points()));

    // A click away from the glyph empties the selection (a click on a
    // selected point would keep it whole, for a drag of all of it); then a
    // click on one point takes it alone (with any point lying on it).
    const QPoint away = open.inView(-400, -400);
    QTest::mouseClick(open.port(), Qt::LeftButton, {}, away);
    EXPECT_TRUE(open.selected().empty());
    const int picked = 2;
    QTest::mouseClick(open.port(), Qt::LeftButton, {}, open.pointInView(picked));
    const std::vector<uint32_t> chosen = open.selected();
    ASSERT_FALSE(chosen.empty());
    ASSERT_TRUE(std::find(chosen.begin(), chosen.end(), uint32_t(picked)) != chosen.end());
    for (uint32_t i : chosen)
        EXPECT_EQ(original[i], original[picked]) << i;

    // The expected outline: the chosen points moved by (dx, dy).
    auto movedBy = [&](float dx, float dy) {
        auto expected = original;
        for (uint32_t i : chosen)
            expected[i] = {original[i].first + dx, original[i].second + dy};
        return expected;
    };

    // Arrow keys: one unit a press, ten with Shift.
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Right);
    QTest::keyClick(view, Qt::Key_Right);
    QTest::keyClick(view, Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(open.coordinates(), movedBy(2, 10));

    // A drag of the chosen point, sideways only, moves it further.
    const QPoint from = open.pointInView(picked);
    QTest::mousePress(open.port(), Qt::LeftButton, {}, from);
    QTest::mouseMove(open.port(), from + QPoint(20, 0));
    QTest::mouseMove(open.port(), from + QPoint(40, 0));
    QTest::mouseRelease(open.port(), Qt::LeftButton, {}, from + QPoint(40, 0));
    const float dragged = open.buffer()->x[picked] - (original[picked].first + 2);
    EXPECT_GT(dragged, 5);
    EXPECT_EQ(open.coordinates(), movedBy(2 + dragged, 10));

    // Undo takes back the drag, then the Shift move; redo brings both again.
    // The first two Edit commands, their texts naming the step.
    QAction* undo = open.edit[0];
    QAction* redo = open.edit[1];
    EXPECT_EQ(undo->text(), "Undo mouse move");
    ASSERT_TRUE(undo->isEnabled());
    undo->trigger();
    EXPECT_EQ(open.coordinates(), movedBy(2, 10));
    undo->trigger();
    EXPECT_EQ(open.coordinates(), movedBy(2, 0));
    ASSERT_TRUE(redo->isEnabled());
    redo->trigger();
    redo->trigger();
    EXPECT_FALSE(redo->isEnabled());
    const auto edited = movedBy(2 + dragged, 10);
    EXPECT_EQ(open.coordinates(), edited);

    // Select All, Copy, Next, Paste: the next glyph gains the edited contours.
    open.command("Select All")->trigger();
    ASSERT_TRUE(open.command("&Copy")->isEnabled());
    open.command("&Copy")->trigger();
    open.command("&Next")->trigger();
    const unsigned next = item->charIndex;
    ASSERT_NE(next, glyph);
    const int nextContours = item->outline->contourCount();
    const auto nextOriginal = open.coordinates();
    ASSERT_TRUE(open.command("P&aste")->isEnabled());
    open.command("P&aste")->trigger();
    EXPECT_EQ(item->outline->contourCount(), nextContours + originalContours);
    const auto pasted = open.coordinates();
    PointSet expectedNext = editorPoints(nextOriginal);
    for (const auto& p : editorPoints(edited))
        expectedNext.insert(p);
    EXPECT_EQ(editorPoints(pasted), expectedNext);

    // Save as the browser saves the file, then reopen it.
    open.font->file->store();
    ASSERT_EQ(open.font->file->lastWriteStatus(), SFNT_OK);
    const QString path = open.font->path;
    const Point moved{std::lround(edited[picked].first), std::lround(edited[picked].second)};
    const Point before{std::lround(original[picked].first), std::lround(original[picked].second)};

    // fontTools reads the moved point at its new place, and every point it
    // reads is one the editor shows (which adds the implied on-curve points
    // of a TrueType glyph; a CFF glyph has none, so there the sets agree).
    auto isSubset = [](const PointSet& part, const PointSet& whole) {
        return std::includes(whole.begin(), whole.end(), part.begin(), part.end());
    };
    PointSet ftReadGlyph, ftReadNext;
    if (!tables_test::pythonWithFontTools().empty()) {
        ftReadGlyph = fontToolsPoints(path, int(glyph));
        ftReadNext = fontToolsPoints(path, int(next));
        EXPECT_TRUE(ftReadGlyph.count(moved));
        EXPECT_FALSE(ftReadGlyph.count(before));
        EXPECT_TRUE(ftReadNext.count(moved));
        EXPECT_TRUE(isSubset(ftReadGlyph, editorPoints(edited)));
        EXPECT_TRUE(isSubset(ftReadNext, expectedNext));
        if (!c.trueType) {
            EXPECT_EQ(ftReadGlyph, editorPoints(edited));
            EXPECT_EQ(ftReadNext, expectedNext);
        }
    }
    // FreeType draws both glyphs with the edit: the same points as
    // fontTools; its CFF engine may put a fractional coordinate (a drag
    // leaves those) on a neighbouring unit.
    auto sameDrawing = [&](const PointSet& drawn, const PointSet& read) {
        if (c.trueType)
            return drawn == read;
        if (drawn.size() != read.size())
            return false;
        for (const Point& p : drawn) {
            bool near = false;
            for (long dx = -1; dx <= 1 && !near; ++dx)
                for (long dy = -1; dy <= 1 && !near; ++dy)
                    near = read.count({p.first + dx, p.second + dy}) > 0;
            if (!near)
                return false;
        }
        return true;
    };
    const auto [ftGlyph, ftContours] = freeTypePoints(path, int(glyph));
    EXPECT_EQ(ftContours, originalContours);
    const auto [ftNext, ftNextContours] = freeTypePoints(path, int(next));
    EXPECT_EQ(ftNextContours, nextContours + originalContours);
    if (!ftReadGlyph.empty()) {
        EXPECT_TRUE(sameDrawing(ftGlyph, ftReadGlyph));
        EXPECT_TRUE(sameDrawing(ftNext, ftReadNext));
    }
    if (c.trueType) {
        EXPECT_TRUE(ftGlyph.count(moved));
        EXPECT_TRUE(ftNext.count(moved));
    }

    // This program reopens the file with the edit in place.
    std::unique_ptr<QZEBffOTF> reopened = open.font->reopen();
    ASSERT_NE(reopened, nullptr);
    KestoCharacterMainWindow again;
    again.setFontInfo(reopened.get());
    again.setCharInfo(glyph);
    ASSERT_NE(again.glyphItem()->outline, nullptr);
    const PXB_BUFFER* b = again.glyphItem()->outline->buffer();
    ASSERT_EQ(again.glyphItem()->outline->pointCount(), int(edited.size()));
    // Within a unit: this program reads a fractional CFF coordinate as a
    // whole unit.
    EXPECT_NEAR(b->x[picked], edited[picked].first, 1.0);
    EXPECT_NEAR(b->y[picked], edited[picked].second, 1.0);
}

// The index of the anchor point at (x, y), or -1.
int anchorAt(const PXB_BUFFER* b, int count, float x, float y)
{
    for (int i = 0; i < count; ++i)
        if (b->x[i] == x && b->y[i] == y && (b->kinds[i] == PXB_KIND_ON || b->kinds[i] == PXB_KIND_SMOOTH))
            return i;
    return -1;
}

// The control boxes of the contours, "x0 y0 x1 y1" each, sorted.
std::vector<std::string> contourBoxes(QZEBffOutline* outline)
{
    std::vector<std::string> boxes;
    const PXB_BUFFER* b = outline->buffer();
    for (int c = 0; c < outline->contourCount(); ++c) {
        int first = -1, last = -1;
        if (!outline->contourPointRange(c, &first, &last))
            continue;
        const auto [x0, x1] = std::minmax_element(b->x + first, b->x + last + 1);
        const auto [y0, y1] = std::minmax_element(b->y + first, b->y + last + 1);
        boxes.push_back(std::to_string(std::lround(*x0)) + " " + std::to_string(std::lround(*y0)) + " " +
                        std::to_string(std::lround(*x1)) + " " + std::to_string(std::lround(*y1)));
    }
    std::sort(boxes.begin(), boxes.end());
    return boxes;
}

// The T of DejaVu Sans cut at the inner corners of its junction, as a user
// does it: the tool's action, two clicked points, the overlap typed into
// the dock, Execute; then undo, redo, save; fontTools reads two contours,
// the bar and the stem reaching the overlap into it.
TEST(GlyphEditorSessionTools, TDisconnectorCutsTheT)
{
    SessionWindow open("DejaVuSans.ttf", 'T');
    ASSERT_TRUE(open.font && open.font->file);
    KestoCharacterMainWindow* window = open.window.get();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QZEBffCharacterItem* item = open.item();
    ASSERT_EQ(item->outline->contourCount(), 1);
    const auto original = open.coordinates();
    const unsigned glyph = item->charIndex;

    auto* action = window->scene()->findChild<QAction*>("T-Disconnector.0.0");
    ASSERT_NE(action, nullptr);
    action->trigger();
    auto* tool = qobject_cast<QZEBffCharacterFunction*>(action->parent());
    ASSERT_NE(tool, nullptr);
    const QString dockName = QStringLiteral("T-Disconnector.0.%1").arg(tool->functionNumber());
    auto* overlap = dockChild<QLineEdit>(window, dockName, "m_overlap_edit");
    ASSERT_NE(overlap, nullptr);
    overlap->setFocus();
    overlap->selectAll();
    QTest::keyClicks(overlap, "30");
    QTest::keyClick(overlap, Qt::Key_Return);

    // The inner corners where bar and stem meet.
    const int right = anchorAt(open.buffer(), open.points(), 727, 1323);
    const int left = anchorAt(open.buffer(), open.points(), 524, 1323);
    ASSERT_GE(right, 0);
    ASSERT_GE(left, 0);
    QTest::mouseClick(open.port(), Qt::LeftButton, {}, open.pointInView(right));
    QTest::mouseClick(open.port(), Qt::LeftButton, Qt::ShiftModifier, open.pointInView(left));
    ASSERT_EQ(open.selected(), (std::vector<uint32_t>{uint32_t(std::min(left, right)), uint32_t(std::max(left, right))}));

    vorna::test::MessageCapture messages;
    clickExecute(window, dockName);
    EXPECT_TRUE(messages.lines().isEmpty()) << messages.lines().join('\n').toStdString();
    ASSERT_EQ(item->outline->contourCount(), 2);
    const std::vector<std::string> cut{"-6 1323 1257 1493", "524 0 727 1353"};
    EXPECT_EQ(contourBoxes(item->outline), cut);
    const auto after = open.coordinates();

    QAction* undo = open.edit[0];
    QAction* redo = open.edit[1];
    EXPECT_EQ(undo->text(), "Undo T-Disconnector");
    undo->trigger();
    EXPECT_EQ(open.coordinates(), original);
    EXPECT_EQ(item->outline->contourCount(), 1);
    redo->trigger();
    EXPECT_EQ(open.coordinates(), after);

    open.font->file->store();
    ASSERT_EQ(open.font->file->lastWriteStatus(), SFNT_OK);
    const auto [ftPoints, ftContours] = freeTypePoints(open.font->path, int(glyph));
    EXPECT_EQ(ftContours, 2);
    EXPECT_EQ(ftPoints, editorPoints(after));
    if (!tables_test::pythonWithFontTools().empty()) {
        EXPECT_EQ(fontToolsPoints(open.font->path, int(glyph)), editorPoints(after));
        EXPECT_EQ(tables_test::fontTools(open.font->path,
                                         "f['glyf'][f.getGlyphName(" + std::to_string(glyph) + ")].numberOfContours"),
                  "2");
    }
}

// Contouring of the l of DejaVu Sans with the dock's defaults (20 units
// around, the original kept, the baseline kept): an outer contour 20 units
// larger on every side and the original inside it, both lifted by 20 so
// that the new outline stands on the baseline; undo, redo and save as a
// user does; fontTools and FreeType read both contours.
TEST(GlyphEditorSessionTools, ContouringRingsTheL)
{
    SessionWindow open("DejaVuSans.ttf", 'l');
    ASSERT_TRUE(open.font && open.font->file);
    KestoCharacterMainWindow* window = open.window.get();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QZEBffCharacterItem* item = open.item();
    ASSERT_EQ(contourBoxes(item->outline), (std::vector<std::string>{"193 0 377 1556"}));
    const auto original = open.coordinates();
    const unsigned glyph = item->charIndex;

    auto* action = window->scene()->findChild<QAction*>("Contouring.0.0");
    ASSERT_NE(action, nullptr);
    action->trigger();
    auto* tool = qobject_cast<QZEBffCharacterFunction*>(action->parent());
    ASSERT_NE(tool, nullptr);
    open.command("Select All")->trigger();
    vorna::test::MessageCapture messages;
    clickExecute(window, QStringLiteral("Contouring.0.%1").arg(tool->functionNumber()));
    EXPECT_TRUE(messages.lines().isEmpty()) << messages.lines().join('\n').toStdString();
    const std::vector<std::string> ringed{"173 0 397 1596", "193 20 377 1576"};
    EXPECT_EQ(contourBoxes(item->outline), ringed);
    const auto after = open.coordinates();

    QAction* undo = open.edit[0];
    QAction* redo = open.edit[1];
    EXPECT_EQ(undo->text(), "Undo Contouring");
    undo->trigger();
    EXPECT_EQ(open.coordinates(), original);
    redo->trigger();
    EXPECT_EQ(open.coordinates(), after);

    open.font->file->store();
    ASSERT_EQ(open.font->file->lastWriteStatus(), SFNT_OK);
    const auto [ftPoints, ftContours] = freeTypePoints(open.font->path, int(glyph));
    EXPECT_EQ(ftContours, 2);
    const PointSet shown = editorPoints(after);
    EXPECT_TRUE(std::includes(shown.begin(), shown.end(), ftPoints.begin(), ftPoints.end()));
    if (!tables_test::pythonWithFontTools().empty()) {
        EXPECT_EQ(fontToolsPoints(open.font->path, int(glyph)), ftPoints);
    }
}

INSTANTIATE_TEST_SUITE_P(Fonts, GlyphEditorSession,
                         ::testing::Values(SessionCase{"DejaVuSans.ttf", 'B', true},
                                           SessionCase{kHerosPath, 'B', false}),
                         [](const ::testing::TestParamInfo<SessionCase>& info) {
                             return std::string(info.index == 0 ? "TrueType" : "Cff");
                         });

} // namespace
