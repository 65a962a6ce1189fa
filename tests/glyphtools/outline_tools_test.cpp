// The outline tools on real TrueType and CFF glyphs, run through their docks
// in an editor window as a user runs them: Italization by the shear, Mirror
// by exact coordinates, Sense of Rotation by signed area, Sort Contours by
// the contour order; each run one undo step, then undo, redo, save, and the
// saved glyph read back by fontTools and drawn by FreeType.
#include "tool_rig.h"

#include "glyphtools/QZEBffFuncCharContourSequence.h"
#include "glyphtools/QZEBffFuncCharItalic.h"
#include "glyphtools/QZEBffFuncCharMirror.h"
#include "glyphtools/QZEBffFuncCharSenseOfRotation.h"
#include "glyphtools/QZEBffMirrorDockWidget.h"

#include "app/postMessage.h"
#include "support/MessageCapture.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QTemporaryDir>
#include <QDockWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <algorithm>
#include <cstdlib>

namespace {

struct FontCase {
    const char* label;
    std::string font;
    uint32_t code;   // a glyph of several contours: 'B' has an outer contour and two holes
};

std::vector<FontCase> fontCases()
{
    return {{"DejaVuSans", "DejaVuSans.ttf", 'B'}, {"TeXGyreHeros", kHerosPath, 'B'}};
}

class OutlineTools : public ::testing::TestWithParam<FontCase>
{
};

TEST_P(OutlineTools, ItalizationShearsAboutTheBaseline)
{
    ToolRig rig(GetParam().font, GetParam().code);
    ASSERT_TRUE(rig.ok());
    auto* tool = rig.add<QZEBffFuncCharItalic>();
    rig.window->show();
    tool->action->trigger();
    const QString dockName = QStringLiteral("Italization.0.%1").arg(tool->functionNumber());
    auto* edit = dockChild<QLineEdit>(rig.window.get(), dockName, "m_angle_edit");
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), "11.000");
    // Nothing selected yet: the tool cannot run.
    EXPECT_FALSE(dockChild<QPushButton>(rig.window.get(), dockName, "m_exec_button")->isEnabled());

    rig.selectAll(OutlineSelectCharacter);
    edit->setText(QStringLiteral("-12"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(tool->parameter, -12.0);
    const std::vector<float> x0 = rig.xs(), y0 = rig.ys();
    const double lsb0 = pxb_left_side_bearing(rig.buffer()), xmin0 = pxb_xmin(rig.buffer());
    const double advance0 = pxb_advance_width(rig.buffer());
    clickExecute(rig.window.get(), dockName);

    const float t = float(std::tan(3.141592653589793 * -12.0 / 180.0));
    const std::vector<float> x1 = rig.xs(), y1 = rig.ys();
    ASSERT_EQ(x1.size(), x0.size());
    for (size_t i = 0; i < x0.size(); ++i) {
        EXPECT_EQ(y1[i], y0[i]);
        EXPECT_EQ(x1[i], float(x0[i] + t * y0[i])) << i;
    }
    EXPECT_EQ(pxb_advance_width(rig.buffer()), advance0);
    EXPECT_DOUBLE_EQ(pxb_left_side_bearing(rig.buffer()) - pxb_xmin(rig.buffer()), lsb0 - xmin0);
    EXPECT_EQ(tool->undoText("%1"), "Italization");
    checkUndoRedoSave(rig, tool, x0, y0);
}

TEST_P(OutlineTools, MirrorMapsThroughTheCentreOfTheSelection)
{
    ToolRig rig(GetParam().font, GetParam().code);
    ASSERT_TRUE(rig.ok());
    // As the glyph editor window builds it: init before registration.
    auto* tool = new QZEBffFuncCharMirror(rig.item);
    tool->init();
    rig.scene->addFunction(tool);
    rig.window->show();
    ASSERT_GE(rig.outline()->contourCount(), 2);

    // Switching on raises a point selection to contours and shows the dock
    // with left / right checked.
    rig.hand->setOutlineSelectionMode(OutlineSelectPoints, true);
    tool->action->trigger();
    EXPECT_EQ(rig.hand->outlineSelectionMode(), OutlineSelectContours);
    const QString dockName = QStringLiteral("Mirror.0.%1").arg(tool->functionNumber());
    auto* leftRight = dockChild<QRadioButton>(rig.window.get(), dockName, "m_left_right_radio");
    ASSERT_NE(leftRight, nullptr);
    EXPECT_TRUE(leftRight->isChecked());

    // Nothing selected: the run moves nothing and leaves no undo step.
    clickExecute(rig.window.get(), dockName);
    EXPECT_FALSE(tool->canUndo());

    // The first two contours together, about their common box.
    rig.selectContours({0, 1});
    double bx0, bx1, by0, by1;
    rig.outline()->selectionBounds(&bx0, &bx1, &by0, &by1);
    const float sx = float(bx0 + bx1), sy = float(by0 + by1);
    int first0, last0, first1, last1;
    ASSERT_TRUE(rig.outline()->contourPointRange(1, &first1, &last1));
    ASSERT_TRUE(rig.outline()->contourPointRange(0, &first0, &last0));
    const double area0 = rig.signedArea(0), area1 = rig.signedArea(1);
    const double lsb0 = pxb_left_side_bearing(rig.buffer()), xmin0 = pxb_xmin(rig.buffer());
    const double advance0 = pxb_advance_width(rig.buffer());
    const std::vector<float> x0 = rig.xs(), y0 = rig.ys();
    clickExecute(rig.window.get(), dockName);
    std::vector<float> x1 = rig.xs(), y1 = rig.ys();
    for (int i = 0; i < rig.points(); ++i) {
        const bool moved = i <= last1;
        EXPECT_EQ(x1[size_t(i)], moved ? sx - x0[size_t(i)] : x0[size_t(i)]) << i;
        EXPECT_EQ(y1[size_t(i)], y0[size_t(i)]) << i;
    }
    EXPECT_LT(rig.signedArea(0) * area0, 0);
    EXPECT_LT(rig.signedArea(1) * area1, 0);
    EXPECT_EQ(pxb_advance_width(rig.buffer()), advance0);
    EXPECT_DOUBLE_EQ(pxb_left_side_bearing(rig.buffer()) - pxb_xmin(rig.buffer()), lsb0 - xmin0);
    EXPECT_EQ(tool->undoText("%1"), "mirror left to right");
    tool->undoChanges();

    // Top to bottom, chosen in the dock, names the next step.
    QTest::mouseClick(dockChild<QRadioButton>(rig.window.get(), dockName, "m_top_bottom_radio"), Qt::LeftButton);
    EXPECT_EQ(tool->axisDirection, QZEBffFuncCharMirror::TopBottom);
    rig.selectContours({0, 1});
    clickExecute(rig.window.get(), dockName);
    x1 = rig.xs();
    y1 = rig.ys();
    for (int i = 0; i <= last1; ++i) {
        EXPECT_EQ(x1[size_t(i)], x0[size_t(i)]);
        EXPECT_EQ(y1[size_t(i)], sy - y0[size_t(i)]);
    }
    EXPECT_EQ(tool->undoText("%1"), "mirror top to bottom");
    tool->undoChanges();

    // Both ways keeps each contour's direction.
    tool->setAxisDirection(QZEBffFuncCharMirror::Both);
    EXPECT_TRUE(dockChild<QRadioButton>(rig.window.get(), dockName, "m_topleft_bottomright_radio")->isChecked());
    rig.selectAll(OutlineSelectContours);
    clickExecute(rig.window.get(), dockName);
    EXPECT_GT(rig.signedArea(0) * area0, 0);
    EXPECT_EQ(tool->undoText("%1"), "mirror top left to bottom right");
    checkUndoRedoSave(rig, tool, x0, y0);

    // Back to points: the tool switches itself off and its dock goes.
    rig.hand->setOutlineSelectionMode(OutlineSelectPoints, true);
    EXPECT_FALSE(tool->action->isChecked());
    EXPECT_EQ(rig.window->findChild<QDockWidget*>(dockName), nullptr);
}

// A CFF glyph whose leftmost point is a control point (x 41, its curves'
// left edge 49.1): Sense of Rotation, which keeps every point, saved it 8
// units right, as the editor had loaded it. The saved glyph keeps the
// points, control box and bearing of the original.
TEST(OutlineToolsFixtures, SenseOfRotationKeepsACffGlyphInPlace)
{
    const std::string font = vorna::test::sourcePath("tests/algorithms/data/cff-control-left.otf");
    ToolRig rig(font, 'a');
    ASSERT_TRUE(rig.ok());
    EXPECT_EQ(pxb_xmin(rig.buffer()), 41);
    auto* tool = rig.add<QZEBffFuncCharSenseOfRotation>();
    rig.window->show();
    tool->action->trigger();
    rig.selectAll(OutlineSelectCharacter);
    const double area = rig.signedArea(0);
    clickExecute(rig.window.get(), QStringLiteral("Sense of Rotation.0.%1").arg(tool->functionNumber()));
    EXPECT_LT(rig.signedArea(0) * area, 0);
    ASSERT_TRUE(rig.save());
    EXPECT_EQ(savedGlyphFaults(rig, font, "--same-points"), "ok");
    // The bearing stays the curves' left edge, 49 (the control's 41 is
    // no edge of the glyph).
    if (!tables_test::pythonWithFontTools().empty()) {
        EXPECT_EQ(rig.savedAdvance(), "398");
        EXPECT_EQ(tables_test::fontTools(rig.font->path, "f['hmtx']['a'][1]"), "49");
    }
}

TEST_P(OutlineTools, SenseOfRotationOrientsByDepth)
{
    ToolRig rig(GetParam().font, GetParam().code);
    ASSERT_TRUE(rig.ok());
    auto* tool = rig.add<QZEBffFuncCharSenseOfRotation>();
    rig.window->show();
    tool->action->trigger();
    const QString dockName = QStringLiteral("Sense of Rotation.0.%1").arg(tool->functionNumber());
    EXPECT_TRUE(dockChild<QRadioButton>(rig.window.get(), dockName, "m_reverse_radio")->isChecked());
    rig.selectAll(OutlineSelectCharacter);
    const int contours = rig.outline()->contourCount();
    ASSERT_EQ(contours, 3);   // 'B': the outer contour and two holes
    std::vector<double> areas;
    for (int c = 0; c < contours; ++c)
        areas.push_back(rig.signedArea(c));
    const std::vector<float> x0 = rig.xs(), y0 = rig.ys();

    // Reverse flips every contour.
    clickExecute(rig.window.get(), dockName);
    for (int c = 0; c < contours; ++c)
        EXPECT_LT(rig.signedArea(c) * areas[size_t(c)], 0) << c;
    EXPECT_EQ(tool->undoText("%1"), "Sense of Rotation");
    tool->undoChanges();
    EXPECT_EQ(rig.xs(), x0);

    // Right Black: outer contour clockwise (negative), holes counter-clockwise.
    QTest::mouseClick(dockChild<QRadioButton>(rig.window.get(), dockName, "m_right_black_radio"), Qt::LeftButton);
    EXPECT_EQ(tool->parameter, QZEBffFuncCharSenseOfRotation::RightBlack);
    rig.selectAll(OutlineSelectCharacter);
    int outer = 0;
    for (int c = 1; c < contours; ++c)
        if (std::fabs(areas[size_t(c)]) > std::fabs(areas[size_t(outer)]))
            outer = c;
    bool wasRightBlack = true;
    for (int c = 0; c < contours; ++c)
        wasRightBlack = wasRightBlack && (areas[size_t(c)] < 0) == (c == outer);
    tool->executeEditOutline();
    for (int c = 0; c < contours; ++c)
        EXPECT_EQ(rig.signedArea(c) < 0, c == outer) << c;
    // The font's own convention already was Right Black for TrueType: no
    // change, no step.
    if (wasRightBlack)
        EXPECT_FALSE(tool->canUndo());
    else
        checkUndoRedoSave(rig, tool, x0, y0);

    // Left Black turns everything the other way.
    tool->setParameter(QZEBffFuncCharSenseOfRotation::LeftBlack);
    tool->executeEditOutline();
    for (int c = 0; c < contours; ++c)
        EXPECT_EQ(rig.signedArea(c) > 0, c == outer) << c;
    EXPECT_TRUE(tool->canUndo());
}

TEST_P(OutlineTools, SortContoursMovesTheSelectedToTopOrBottom)
{
    ToolRig rig(GetParam().font, GetParam().code);
    ASSERT_TRUE(rig.ok());
    auto* tool = rig.add<QZEBffFuncCharContourSequence>();
    rig.window->show();
    tool->action->trigger();
    const QString dockName = QStringLiteral("Sort Contours.0.%1").arg(tool->functionNumber());
    // The start value: Move to Top by mouse click, so the tool takes mouse events.
    EXPECT_TRUE(dockChild<QRadioButton>(rig.window.get(), dockName, "m_top_radio")->isChecked());
    EXPECT_EQ(tool->eventAttributes(), QZEBGraphicsEditorFunction::AllMouseAttributes);
    const auto starts = rig.contourStarts();
    ASSERT_EQ(starts.size(), 3u);
    const std::vector<float> x0 = rig.xs(), y0 = rig.ys();
    const double lsb0 = pxb_left_side_bearing(rig.buffer());

    rig.selectContours({0});
    clickExecute(rig.window.get(), dockName);
    EXPECT_EQ(rig.contourStarts(), (std::vector<std::pair<float, float>>{starts[1], starts[2], starts[0]}));
    EXPECT_EQ(pxb_left_side_bearing(rig.buffer()), lsb0);
    // The moved contour stays selected.
    EXPECT_EQ(rig.outline()->selectedContours().ranges().size(), 1u);
    EXPECT_EQ(rig.outline()->selectedContours().ranges()[0].first, 2u);
    EXPECT_EQ(tool->undoText("%1"), "Sort Contours");
    checkUndoRedoSave(rig, tool, x0, y0);

    // Bottom, without clicks: the mouse is left to other tools.
    QTest::mouseClick(dockChild<QRadioButton>(rig.window.get(), dockName, "m_bottom_radio"), Qt::LeftButton);
    dockChild<QCheckBox>(rig.window.get(), dockName, "m_click_checkbox")->setChecked(false);
    EXPECT_EQ(tool->parameter, int(QZEBffFuncCharContourSequence::MoveToBottom));
    EXPECT_EQ(tool->eventAttributes(), 0);
    rig.selectContours({2});
    clickExecute(rig.window.get(), dockName);
    EXPECT_EQ(rig.contourStarts(), starts);

    // All selected: the order stays, no step.
    tool->undoChanges();
    const bool couldRedo = tool->canRedo();
    rig.selectAll(OutlineSelectContours);
    tool->executeEditOutline();
    EXPECT_EQ(tool->canRedo(), couldRedo);
}

// A CFF glyph whose 'hmtx' bearing lies 15 units off its outline's left
// edge, as some shipped fonts have it: a tool that keeps every point saves
// the outline where its points are (CFF renderers draw the outline, not the
// bearing), with the bearing set from them.
TEST(OutlineToolsCff, BearingOffTheOutlineKeepsThePoints)
{
    if (tables_test::pythonWithFontTools().empty())
        GTEST_SKIP() << "no python3 with fontTools";
    QTemporaryDir dir(QDir::current().filePath(QStringLiteral("cff-bearing-XXXXXX")));
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath(QStringLiteral("heros.otf")).toStdString();
    const std::string script = "from fontTools.ttLib import TTFont\n"
                               "f = TTFont('" + std::string(kHerosPath) + "')\n"
                               "a, l = f['hmtx']['B']\n"
                               "f['hmtx']['B'] = (a, l + 15)\n"
                               "f.save('" + path + "')\n";
    const std::string command = tables_test::pythonWithFontTools() + " -c \"" + script + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0);

    ToolRig rig(path, 'B');
    ASSERT_TRUE(rig.ok());
    const std::string bounds = rig.editedBounds();
    const std::string stored = tables_test::fontTools(QString::fromStdString(path), "f['hmtx']['B'][1]");
    auto* tool = rig.add<QZEBffFuncCharSenseOfRotation>();
    rig.window->show();
    tool->action->trigger();
    const QString dockName = QStringLiteral("Sense of Rotation.0.%1").arg(tool->functionNumber());
    rig.selectAll(OutlineSelectCharacter);
    const std::vector<float> x0 = rig.xs();
    clickExecute(rig.window.get(), dockName);
    ASSERT_TRUE(tool->canUndo());
    std::vector<float> x1 = rig.xs();
    std::sort(x1.begin(), x1.end());
    std::vector<float> sorted0 = x0;
    std::sort(sorted0.begin(), sorted0.end());
    ASSERT_EQ(x1, sorted0) << "the tool keeps every point";

    ASSERT_TRUE(rig.save());
    EXPECT_EQ(rig.savedBounds(), bounds) << "the outline where its points are";
    const std::string xMin = bounds.substr(1, bounds.find(',') - 1);
    EXPECT_EQ(tables_test::fontTools(rig.font->path, "f['hmtx']['B'][1]"), xMin) << "bearing " << stored << " before";
}

INSTANTIATE_TEST_SUITE_P(Fonts, OutlineTools, ::testing::ValuesIn(fontCases()),
                         [](const auto& info) { return std::string(info.param.label); });

} // namespace
