// Contouring, Hidden Lines and the T-Disconnector in an editor window on
// real TrueType and CFF glyphs: their panels and parameters, and runs that
// fail in the outline library's glue (a selection larger than its work
// arrays, a T-disconnection without two anchor points) leaving the glyph,
// its undo list and its redo list as they were, with one error line.
#include "tool_rig.h"

#include "glyphtools/QZEBffFuncCharCn.h"
#include "glyphtools/QZEBffFuncCharHl.h"
#include "glyphtools/QZEBffFuncCharTDiscon.h"
#include "outline/pxb_tool_glue.h"

#include "support/MessageCapture.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>

#include <cmath>
#include <limits>

namespace {

class AlgorithmTools : public ::testing::TestWithParam<std::string>
{
};

std::string fontLabel(const ::testing::TestParamInfo<std::string>& info)
{
    return info.index == 0 ? "DejaVuSans" : "TeXGyreHeros";
}

// Replaces the glyph's outline by one closed contour of n corner points on a
// circle, without an undo step.
void makeHugeContour(ToolRig& rig, int n)
{
    QZEBffOutline* outline = rig.hand->beginEditOutline(QString());
    ASSERT_NE(outline, nullptr);
    PXB_BUFFER* buffer = outline->buffer();
    ASSERT_EQ(pxb_grow(buffer, PXB_GROW_UP, n + 16), PXB_OK);
    std::vector<int16_t> kinds(size_t(n), PXB_KIND_ON);
    std::vector<float> x(static_cast<size_t>(n)), y(static_cast<size_t>(n));
    kinds[0] = PXB_KIND_START;
    for (int i = 0; i < n - 1; ++i) {
        const double a = 2 * 3.141592653589793 * i / (n - 1);
        x[size_t(i)] = float(std::round(600 + 500 * std::cos(a)));
        y[size_t(i)] = float(std::round(600 + 500 * std::sin(a)));
    }
    x[size_t(n - 1)] = x[0];
    y[size_t(n - 1)] = y[0];
    ASSERT_EQ(pxb_set_points(buffer, n, kinds.data(), x.data(), y.data()), PXB_OK);
    outline->updateBezierData();
    rig.hand->endEditOutline(outline);
}

// More points than an outline copy or the glue's work arrays hold: a run
// from the tool's panel fails with an error before the algorithm sees a
// point, and records nothing.
void expectHugeRunFails(ToolRig& rig, const QString& dockName)
{
    makeHugeContour(rig, GLUE_WORK_POINTS + 100);
    rig.selectAll(OutlineSelectCharacter);
    const std::vector<float> x0 = rig.xs();
    vorna::test::MessageCapture messages;
    clickExecute(rig.window.get(), dockName);
    ASSERT_FALSE(messages.lines().isEmpty());
    EXPECT_TRUE(messages.lines()[0].startsWith("[ERROR] "));
    EXPECT_EQ(rig.xs(), x0);
    EXPECT_FALSE(rig.hand->canUndo());
}

// A glyph with an undo step and a redo step of its own, so a failed run
// can show that it leaves both lists alone.
void makeHistory(ToolRig& rig)
{
    rig.hand->editUndoText = QStringLiteral("first");
    rig.hand->executeEditOutline();
    rig.hand->editUndoText = QStringLiteral("second");
    rig.hand->executeEditOutline();
    rig.hand->undoChanges();
}

void expectHistoryKept(ToolRig& rig)
{
    EXPECT_EQ(rig.hand->undoText("%1"), "first");
    EXPECT_EQ(rig.hand->redoText("%1"), "second");
}

TEST_P(AlgorithmTools, ContouringPanelAndAFailedRun)
{
    ToolRig rig(GetParam(), 'l');
    ASSERT_TRUE(rig.ok());
    auto* tool = rig.add<QZEBffFuncCharCn>();
    rig.window->show();
    rig.selectAll(OutlineSelectCharacter);
    tool->action->trigger();
    const QString dockName = QStringLiteral("Contouring.0.%1").arg(tool->functionNumber());
    auto* dock = rig.window->findChild<QDockWidget*>(dockName);
    ASSERT_NE(dock, nullptr);
    QStringList shown;
    for (const char* name : {"m_contour1_x_edit", "m_contour1_y_edit", "m_contour2_x_edit", "m_contour2_y_edit",
                             "m_contour3_x_edit", "m_contour3_y_edit", "m_factorx_edit", "m_factory_edit"})
        shown << dock->findChild<QLineEdit*>(name)->text();
    EXPECT_EQ(shown, QStringList({"20", "20", "0", "0", "0", "0", "1", "1"}));
    EXPECT_TRUE(dock->findChild<QCheckBox*>("m_keep_original_checkbox")->isChecked());
    EXPECT_TRUE(dock->findChild<QCheckBox*>("m_remove_overlaps_checkbox")->isChecked());
    EXPECT_FALSE(dock->findChild<QCheckBox*>("m_cutcorners_checkbox")->isChecked());
    EXPECT_TRUE(dock->findChild<QCheckBox*>("m_keep_baseline_checkbox")->isChecked());

    // A factor of 0 disables the button; letters in a distance read as 0.
    auto* execute = dock->findChild<QPushButton*>("m_exec_button");
    auto* factorY = dock->findChild<QLineEdit*>("m_factory_edit");
    factorY->setText("0");
    QTest::keyClick(factorY, Qt::Key_Return);
    EXPECT_FALSE(execute->isEnabled());
    factorY->setText("");
    QTest::keyClick(factorY, Qt::Key_Return);
    EXPECT_EQ(tool->parameter.factor_y, 1.0f);
    EXPECT_TRUE(execute->isEnabled());
    auto* x2 = dock->findChild<QLineEdit*>("m_contour2_x_edit");
    x2->setText("abc");
    QTest::keyClick(x2, Qt::Key_Return);
    EXPECT_EQ(tool->parameter.distance_x[1], 0.0f);
    EXPECT_EQ(x2->text(), "abc");

    // A refused run says what it met after its code.
    CN_PARAM none = tool->parameter;
    none.distance_x[0] = none.distance_y[0] = 0;
    tool->setParameter(none);
    {
        const std::vector<float> x0 = rig.xs();
        vorna::test::MessageCapture messages;
        clickExecute(rig.window.get(), dockName);
        EXPECT_EQ(messages.lines(), QStringList({"[ERROR] Contouring failed with error code 1",
                                                 "[ERROR] Contouring refused the glyph: no contour has a distance."}));
        EXPECT_EQ(rig.xs(), x0);
    }

    expectHugeRunFails(rig, dockName);
}

TEST_P(AlgorithmTools, HiddenLinesPanelAndAFailedRun)
{
    ToolRig rig(GetParam(), 'B');
    ASSERT_TRUE(rig.ok());
    auto* tool = rig.add<QZEBffFuncCharHl>();
    rig.window->show();
    rig.selectAll(OutlineSelectCharacter);
    tool->action->trigger();
    const QString dockName = QStringLiteral("Hidden Lines.0.%1").arg(tool->functionNumber());
    auto* dock = rig.window->findChild<QDockWidget*>(dockName);
    ASSERT_NE(dock, nullptr);
    EXPECT_TRUE(dock->findChild<QRadioButton*>("m_2minus1_radio")->isChecked());
    EXPECT_EQ(tool->parameter, 3);
    QSignalSpy changes(tool, &QZEBffFuncCharHl::parameterChanged);
    QTest::mouseClick(dock->findChild<QRadioButton*>("m_union_radio"), Qt::LeftButton);
    EXPECT_EQ(tool->parameter, 0);
    EXPECT_EQ(changes.count(), 1);

    expectHugeRunFails(rig, dockName);
}

TEST_P(AlgorithmTools, TDisconnectorChecksOverlapAndSelection)
{
    ToolRig rig(GetParam(), 'T');
    ASSERT_TRUE(rig.ok());
    auto* tool = rig.add<QZEBffFuncCharTDiscon>();
    rig.window->show();
    // Points only: activation lowers the character mode.
    rig.selectAll(OutlineSelectCharacter);
    tool->action->trigger();
    EXPECT_EQ(rig.hand->outlineSelectionMode(), OutlineSelectPoints);
    const QString dockName = QStringLiteral("T-Disconnector.0.%1").arg(tool->functionNumber());
    auto* edit = dockChild<QLineEdit>(rig.window.get(), dockName, "m_overlap_edit");
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), "20.000");

    // An overlap with no integer value never reaches the algorithm.
    for (double overlap : {-1.0, 1e300, std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN()}) {
        tool->setParameter(overlap);
        EXPECT_EQ(tool->executable(), 0) << overlap;
    }
    edit->setText("35");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(tool->parameter, 35.0);
    EXPECT_NE(tool->executable(), 0);

    // One anchor point is not a cut: the message, and nothing recorded.
    makeHistory(rig);
    QZEBOutlineSelection one;
    one.mode = OutlineSelectPoints;
    one.add(2, 2);
    rig.item->saveBoundingRect();
    rig.outline()->setSelection(one);
    rig.item->announceChange();
    const std::vector<float> x0 = rig.xs();
    vorna::test::MessageCapture messages;
    clickExecute(rig.window.get(), dockName);
    EXPECT_EQ(messages.lines(), QStringList{"[ERROR] Bad point selection - two anchor points must be selected."});
    EXPECT_EQ(rig.xs(), x0);
    expectHistoryKept(rig);
}

// The serif T's of freshly opened TrueType fonts, whose bar meets the stem
// in curved brackets, cut at the upper ends of the stem's sides from the
// tool's panel: two contours, no message, and on the standard output only
// the file's note of the change.
TEST(AlgorithmToolsSerif, TDisconnectorCutsSerifTees)
{
    for (const char* font : {"LiberationSerif-Regular.ttf", "NotoSerif-Regular.ttf", "DejaVuSerif.ttf"}) {
        SCOPED_TRACE(font);
        ToolRig rig(font, 'T');
        ASSERT_TRUE(rig.ok());
        ASSERT_EQ(rig.outline()->contourCount(), 1);
        auto* tool = rig.add<QZEBffFuncCharTDiscon>();
        rig.window->show();
        tool->action->trigger();
        // The stem's sides: the two longest vertical lines between on-curve
        // points whose upper ends lie at one height.
        const PXB_BUFFER* b = rig.buffer();
        struct Side {
            float length;
            int top;
        };
        std::vector<Side> sides;
        for (int i = 0; i + 1 < b->point_count; ++i)
            if (b->kinds[i] != PXB_KIND_CONTROL && b->kinds[i + 1] == PXB_KIND_ON && b->x[i] == b->x[i + 1])
                sides.push_back({std::fabs(b->y[i] - b->y[i + 1]), b->y[i] > b->y[i + 1] ? i : i + 1});
        int first = -1, second = -1;
        float best = 0;
        for (size_t i = 0; i < sides.size(); ++i)
            for (size_t j = i + 1; j < sides.size(); ++j)
                if (std::fabs(b->y[sides[i].top] - b->y[sides[j].top]) <= 3 && sides[i].length + sides[j].length > best) {
                    best = sides[i].length + sides[j].length;
                    first = sides[i].top;
                    second = sides[j].top;
                }
        ASSERT_GE(first, 0);
        QZEBOutlineSelection anchors;
        anchors.mode = OutlineSelectPoints;
        anchors.add(unsigned(first), unsigned(first));
        anchors.add(unsigned(second), unsigned(second));
        rig.item->saveBoundingRect();
        rig.outline()->setSelection(anchors);
        rig.item->announceChange();
        vorna::test::MessageCapture messages;
        testing::internal::CaptureStdout();
        clickExecute(rig.window.get(), QStringLiteral("T-Disconnector.0.%1").arg(tool->functionNumber()));
        // The file's own note of the change, and nothing else.
        const QStringList out = QString::fromStdString(testing::internal::GetCapturedStdout()).split('\n', Qt::SkipEmptyParts);
        for (const QString& line : out)
            EXPECT_TRUE(line.startsWith("*** format has been changed at ")) << line.toStdString();
        EXPECT_TRUE(messages.lines().isEmpty()) << messages.lines().join(' ').toStdString();
        EXPECT_EQ(rig.outline()->contourCount(), 2);
        EXPECT_TRUE(rig.hand->canUndo());
    }
}

// Two overlapping outlines: the glyph's own and a copy of it moved by
// (dx, dy) (appended through the Merge tool's record path).
void addShiftedCopy(ToolRig& rig, float dx, float dy = 0)
{
    QZEBffOutline* outline = rig.hand->beginEditOutline(QString());
    ASSERT_NE(outline, nullptr);
    std::unique_ptr<QZEBffOutline> copy(outline->clone());
    QZEBOutlineSelection all;
    all.add(0, unsigned(copy->pointCount() - 1));
    copy->setSelection(all);
    copy->translate(dx, dy);
    outline->appendSelectedContours(copy.get());
    rig.hand->endEditOutline(outline);
}

double totalArea(ToolRig& rig)
{
    double sum = 0;
    for (int c = 0; c < rig.outline()->contourCount(); ++c)
        sum += std::fabs(rig.signedArea(c));
    return sum;
}

TEST_P(AlgorithmTools, HiddenLinesUnionOfTwoOverlappingBars)
{
    ToolRig rig(GetParam(), 'l');
    ASSERT_TRUE(rig.ok());
    ASSERT_EQ(rig.outline()->contourCount(), 1);
    const double width = pxb_xmax(rig.buffer()) - pxb_xmin(rig.buffer());
    addShiftedCopy(rig, float(width / 2));
    ASSERT_EQ(rig.outline()->contourCount(), 2);
    double x0, x1, y0, y1;
    pxb_bbox(rig.buffer(), &x0, &x1, &y0, &y1);
    const double single = std::fabs(rig.signedArea(0));

    auto* tool = rig.add<QZEBffFuncCharHl>();
    rig.selectAll(OutlineSelectCharacter);
    // The box each operation leaves: the whole, the overlap, the left part
    // ("1 - 2"), the right part ("2 - 1"); areas in units of one bar.
    const double half = width / 2;
    struct Expected {
        int code;
        double left, right, area;
    };
    const Expected cases[] = {{QZEBffFuncCharHl::Intersection, x0 + half, x0 + width, 0.5},
                              {QZEBffFuncCharHl::FirstMinusSecond, x0, x0 + half, 0.5},
                              {QZEBffFuncCharHl::SecondMinusFirst, x0 + width, x1, 0.5},
                              {QZEBffFuncCharHl::Union, x0, x1, 1.5}};
    const std::vector<float> before = rig.xs(), beforeY = rig.ys();
    for (const Expected& e : cases) {
        tool->setParameter(e.code);
        rig.selectAll(OutlineSelectCharacter);
        vorna::test::MessageCapture messages;
        tool->executeEditOutline();
        EXPECT_TRUE(messages.lines().isEmpty()) << e.code;
        ASSERT_EQ(rig.outline()->contourCount(), 1) << e.code;
        double a0, a1, b0, b1;
        pxb_bbox(rig.buffer(), &a0, &a1, &b0, &b1);
        EXPECT_NEAR(a0, e.left, 0.5) << e.code;
        EXPECT_NEAR(a1, e.right, 0.5) << e.code;
        EXPECT_NEAR(b0, y0, 0.5) << e.code;
        EXPECT_NEAR(b1, y1, 0.5) << e.code;
        EXPECT_NEAR(totalArea(rig) / single, e.area, 0.01) << e.code;
        EXPECT_EQ(tool->undoText("%1"), "Hidden Lines");
        if (e.code == QZEBffFuncCharHl::Union) {
            checkUndoRedoSave(rig, tool, before, beforeY);
            break;
        }
        tool->undoChanges();
        EXPECT_EQ(rig.xs(), before);
    }
}

// A glyph with a square and a bow-tie (a contour crossing itself into two
// loops that run opposite ways): Hidden Lines run from its dock refuses the
// bow-tie by its number and leaves the glyph and its history as they were.
TEST_P(AlgorithmTools, HiddenLinesRefusesABowTieByItsNumber)
{
    ToolRig rig(GetParam(), 'l');
    ASSERT_TRUE(rig.ok());
    QZEBffOutline* outline = rig.hand->beginEditOutline(QString());
    ASSERT_NE(outline, nullptr);
    const std::vector<int16_t> kinds{PXB_KIND_START, PXB_KIND_ON, PXB_KIND_ON, PXB_KIND_ON, PXB_KIND_ON,
                                     PXB_KIND_START, PXB_KIND_ON, PXB_KIND_ON, PXB_KIND_ON, PXB_KIND_ON};
    const std::vector<float> x{100, 400, 400, 100, 100, 300, 700, 700, 300, 300};
    const std::vector<float> y{100, 100, 400, 400, 100, 200, 600, 200, 600, 200};
    ASSERT_EQ(pxb_set_points(outline->buffer(), int(kinds.size()), kinds.data(), x.data(), y.data()), PXB_OK);
    outline->updateBezierData();
    rig.hand->endEditOutline(outline);
    ASSERT_EQ(rig.outline()->contourCount(), 2);
    makeHistory(rig);

    auto* tool = rig.add<QZEBffFuncCharHl>();
    rig.window->show();
    rig.selectAll(OutlineSelectCharacter);
    tool->action->trigger();
    const QString dockName = QStringLiteral("Hidden Lines.0.%1").arg(tool->functionNumber());
    QTest::mouseClick(dockChild<QRadioButton>(rig.window.get(), dockName, "m_union_radio"), Qt::LeftButton);
    const std::vector<float> x0 = rig.xs(), y0 = rig.ys();
    vorna::test::MessageCapture messages;
    clickExecute(rig.window.get(), dockName);
    EXPECT_EQ(messages.lines(),
              (QStringList{"[ERROR] Hidden lines failed with error code 1",
                           "[ERROR] Hidden lines refused contour 2: it crosses itself into loops that run opposite "
                           "ways; untangle it first."}));
    EXPECT_EQ(rig.xs(), x0);
    EXPECT_EQ(rig.ys(), y0);
    expectHistoryKept(rig);
}

// The contours of the glyph that enclose no more than a square unit (by
// their polygon of points), as "x y" of their first points.
std::vector<std::string> contoursWithoutInside(ToolRig& rig)
{
    std::vector<std::string> found;
    for (int c = 0; c < rig.outline()->contourCount(); ++c)
        if (std::fabs(rig.signedArea(c)) / 2 <= 1.0) {
            const auto [x, y] = rig.contourStarts()[size_t(c)];
            found.push_back(std::to_string(x) + " " + std::to_string(y));
        }
    return found;
}

// The tau and the T of a TrueType CJK collection's first font, freshly
// opened in the editor: the tau cut where its stem meets its bar at the
// overlaps 0, 20 and 40, the T under each Hidden Lines operation with a
// copy of itself moved by 40% of its width and 15 units up. No message,
// and no contour without an inside, in the editor or in the saved glyph
// (the last result saved).
TEST(AlgorithmToolsCjk, ResultsKeepNoContourWithoutAnInside)
{
    const std::string font = vorna::test::fontPath("wqy-microhei.ttc");
    ASSERT_FALSE(font.empty()) << "wqy-microhei.ttc is not installed";
    {
        ToolRig rig(font, 0x3C4);
        ASSERT_TRUE(rig.ok());
        auto* tool = rig.add<QZEBffFuncCharTDiscon>();
        rig.window->show();
        tool->action->trigger();
        const QString dockName = QStringLiteral("T-Disconnector.0.%1").arg(tool->functionNumber());
        // The stem's sides where they meet the bar's underside.
        std::vector<unsigned> anchors;
        for (int i = 0; i < rig.points(); ++i)
            if (rig.buffer()->kinds[i] == PXB_KIND_ON && rig.buffer()->y[i] == 944
                && (rig.buffer()->x[i] == 315 || rig.buffer()->x[i] == 498))
                anchors.push_back(unsigned(i));
        ASSERT_EQ(anchors.size(), 2u);
        for (double overlap : {0.0, 20.0, 40.0}) {
            SCOPED_TRACE(overlap);
            tool->setParameter(overlap);
            QZEBOutlineSelection selection;
            selection.mode = OutlineSelectPoints;
            for (unsigned a : anchors)
                selection.add(a, a);
            rig.item->saveBoundingRect();
            rig.outline()->setSelection(selection);
            rig.item->announceChange();
            vorna::test::MessageCapture messages;
            clickExecute(rig.window.get(), dockName);
            EXPECT_TRUE(messages.lines().isEmpty()) << messages.lines().join(' ').toStdString();
            EXPECT_EQ(rig.outline()->contourCount(), 2);
            EXPECT_EQ(contoursWithoutInside(rig), std::vector<std::string>{});
            if (overlap < 40)
                tool->undoChanges();
        }
    }
    ToolRig rig(font, 'T');
    ASSERT_TRUE(rig.ok());
    const double width = pxb_xmax(rig.buffer()) - pxb_xmin(rig.buffer());
    addShiftedCopy(rig, float(0.4 * width), 15);
    ASSERT_EQ(rig.outline()->contourCount(), 2);
    auto* tool = rig.add<QZEBffFuncCharHl>();
    rig.window->show();
    tool->action->trigger();
    const QString dockName = QStringLiteral("Hidden Lines.0.%1").arg(tool->functionNumber());
    for (int code : {QZEBffFuncCharHl::Union, QZEBffFuncCharHl::Intersection, QZEBffFuncCharHl::SecondMinusFirst,
                     QZEBffFuncCharHl::FirstMinusSecond}) {
        SCOPED_TRACE(code);
        tool->setParameter(code);
        rig.selectAll(OutlineSelectCharacter);
        vorna::test::MessageCapture messages;
        clickExecute(rig.window.get(), dockName);
        EXPECT_TRUE(messages.lines().isEmpty()) << messages.lines().join(' ').toStdString();
        EXPECT_GE(rig.outline()->contourCount(), 1);
        EXPECT_EQ(contoursWithoutInside(rig), std::vector<std::string>{});
        if (code != QZEBffFuncCharHl::FirstMinusSecond)
            tool->undoChanges();
    }
    const int contours = rig.outline()->contourCount();
    ASSERT_TRUE(rig.save());
    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Face(freetypeLibrary, rig.font->path.toLocal8Bit().constData(), 0, &face), 0);
    EXPECT_EQ(FT_Load_Glyph(face, FT_UInt(rig.glyph), FT_LOAD_NO_SCALE), 0);
    EXPECT_EQ(face->glyph->outline.n_contours, contours) << "FreeType reads the contours the editor shows";
    FT_Done_Face(face);
}

// Glyphs of shipped fonts rebuilt as small fonts, run through the docks and
// saved, the saved glyph judged by fontTools (saved_glyph_check.py).
// A Japanese gothic 'o' whose contours start on off-curve points,
// Contouring with the dock's defaults (20 out, the original kept): the
// start was read as a corner, and the offset saved a square corner 115
// units off the curve (the point 10 inside that corner was filled).
TEST(AlgorithmToolsFixtures, ContouringAnOffCurveStartSavesTheOffset)
{
    const std::string font = vorna::test::sourcePath("tests/algorithms/data/offcurve-start-o.ttf");
    ToolRig rig(font, 'o');
    ASSERT_TRUE(rig.ok());
    auto* tool = rig.add<QZEBffFuncCharCn>();
    rig.window->show();
    rig.selectAll(OutlineSelectCharacter);
    tool->action->trigger();
    vorna::test::MessageCapture messages;
    clickExecute(rig.window.get(), QStringLiteral("Contouring.0.%1").arg(tool->functionNumber()));
    EXPECT_TRUE(messages.lines().isEmpty()) << messages.lines().join(' ').toStdString();
    ASSERT_TRUE(rig.save());
    // The result keeps the baseline (all of it 20 up) and the original
    // inside the offset, reversed: the ring between them is filled. The
    // outer curve passes (50, 260) and (250, 530) and, near the start
    // control (50, 530), (100, 462.5): the ring holds (40, 280) and
    // (250, 560); the corner the misreading made held (40, 560), and the
    // one at the control (450, -10) held (460, 0).
    EXPECT_EQ(savedGlyphFaults(rig, font, "--inside 40,280 --inside 250,560 --outside 40,560 --outside 460,0"), "ok");
    // The font-wide box and bearing follow the grown glyph, as fontTools
    // recalculates them (over the glyphs that draw something: the font's
    // empty .notdef has no box).
    const std::string drawn = "[n for n in f.getGlyphOrder() if f['glyf'][n].numberOfContours != 0]";
    EXPECT_EQ(tables_test::fontTools(rig.font->path, "f['head'].xMin == min(f['glyf'][n].xMin for n in " + drawn + ")"),
              "True");
    EXPECT_EQ(tables_test::fontTools(rig.font->path,
                                     "f['hhea'].minLeftSideBearing == min(f['hmtx'][n][1] for n in " + drawn + ")"),
              "True");
}

// A Japanese gothic 'T' (2048 units per em), Hidden Lines "1 - 2" over a
// copy moved 345.6 right and 15 up: a sliver 0.41 units wide was kept and
// saved as a contour of no area, (944,1393) (944,1378) (944,1378) (944,1393).
TEST(AlgorithmToolsFixtures, HiddenLinesSavesNoContourOfNoArea)
{
    const std::string font = vorna::test::sourcePath("tests/algorithms/data/gothic-T.ttf");
    ToolRig rig(font, 'T');
    ASSERT_TRUE(rig.ok());
    addShiftedCopy(rig, 345.6f, 15);
    auto* tool = rig.add<QZEBffFuncCharHl>();
    rig.window->show();
    tool->action->trigger();
    tool->setParameter(QZEBffFuncCharHl::FirstMinusSecond);
    rig.selectAll(OutlineSelectCharacter);
    vorna::test::MessageCapture messages;
    clickExecute(rig.window.get(), QStringLiteral("Hidden Lines.0.%1").arg(tool->functionNumber()));
    EXPECT_TRUE(messages.lines().isEmpty()) << messages.lines().join(' ').toStdString();
    const int contours = rig.outline()->contourCount();
    ASSERT_TRUE(rig.save());
    EXPECT_EQ(savedGlyphFaults(rig, font, "--inside 100,1450 --outside 940,1385"), "ok");
    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Face(freetypeLibrary, rig.font->path.toLocal8Bit().constData(), 0, &face), 0);
    EXPECT_EQ(FT_Load_Glyph(face, FT_UInt(rig.glyph), FT_LOAD_NO_SCALE), 0);
    EXPECT_EQ(face->glyph->outline.n_contours, contours) << "FreeType reads the contours the editor shows";
    FT_Done_Face(face);
}

INSTANTIATE_TEST_SUITE_P(Fonts, AlgorithmTools, ::testing::Values("DejaVuSans.ttf", std::string(kHerosPath)),
                         fontLabel);

} // namespace
