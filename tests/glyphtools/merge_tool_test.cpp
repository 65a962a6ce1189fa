// The Merge tool in an editor window on real fonts: the source glyph's
// contours appended and placed by the adjustment, the merged glyph's width
// and origin, the appended contours selected, one undo step, the saved
// glyph read back; outline kinds that differ refused with the warning box;
// a source file closed meanwhile makes the tool not executable.
#include "tool_rig.h"

#include "glyphtools/QZEBffFuncCharMerge.h"
#include "glyphview/QZEBffOpenFiles.h"

#include "support/DialogAnswers.h"
#include "support/MessageCapture.h"

#include <QAction>
#include <QRadioButton>
#include <QSignalSpy>

namespace {

// The rig's fonts and any others are the "open files" the panel offers.
class OpenFilesSource
{
public:
    explicit OpenFilesSource(QList<QZEBffFile*>* files)
    {
        QZEBffOpenFiles::setSource([files] { return *files; }, nullptr);
    }
    ~OpenFilesSource() { QZEBffOpenFiles::setSource(nullptr, nullptr); }
};

QZEBffFuncCharMergeParameter sourceOf(QZEBffOTF* file, uint32_t code, int adjustment)
{
    QZEBffFuncCharMergeParameter p;
    p.file = file;
    p.fontIndex = 0;
    p.glyphIndex = uint32_t(file->mainNode(0)->glyphOfCode(code));
    p.adjustment = adjustment;
    return p;
}

TEST(MergeTool, AppendsPlacesAndSetsTheMetrics)
{
    ToolRig rig("DejaVuSans.ttf", 'l');
    ASSERT_TRUE(rig.ok());
    QList<QZEBffFile*> files{rig.font->file.get()};
    OpenFilesSource source(&files);
    auto* tool = rig.add<QZEBffFuncCharMerge>();
    rig.window->show();
    tool->action->trigger();
    const QString dockName = QStringLiteral("Merge.0.%1").arg(tool->functionNumber());
    auto* dock = rig.window->findChild<QDockWidget*>(dockName);
    ASSERT_NE(dock, nullptr);
    EXPECT_TRUE(dock->findChild<QRadioButton*>("m_lsblsb_radio")->isChecked());

    // The source: 'o' of the same font, placed after the edited glyph.
    ToolRig probe("DejaVuSans.ttf", 'o', false);
    ASSERT_TRUE(probe.ok());
    const std::vector<float> ox = probe.xs(), oy = probe.ys();
    const int oContours = probe.outline()->contourCount();
    const int contours0 = rig.outline()->contourCount();
    const int points0 = rig.points();
    const double aE = pxb_advance_width(rig.buffer()), aS = pxb_advance_width(probe.buffer());
    const double originE = pxb_xmin(rig.buffer()) - pxb_left_side_bearing(rig.buffer());
    const std::vector<float> x0 = rig.xs(), y0 = rig.ys();

    tool->setParameter(sourceOf(rig.font->file.get(), 'o', QZEBffFuncCharMergeParameter::LsbRsb));
    // The panel shows what the tool holds, and sends it back unchanged.
    EXPECT_TRUE(dock->findChild<QRadioButton*>("m_lsbrsb_radio")->isChecked());
    EXPECT_EQ(tool->parameter.glyphIndex, uint32_t(probe.glyph));
    clickExecute(rig.window.get(), dockName);

    ASSERT_EQ(rig.outline()->contourCount(), contours0 + oContours);
    ASSERT_EQ(rig.points(), points0 + int(ox.size()));
    const double originS = pxb_xmin(probe.buffer()) - pxb_left_side_bearing(probe.buffer());
    const float dx = float((originE + aE) - originS);
    for (size_t i = 0; i < ox.size(); ++i) {
        EXPECT_EQ(rig.xs()[size_t(points0) + i], ox[i] + dx) << i;
        EXPECT_EQ(rig.ys()[size_t(points0) + i], oy[i]) << i;
    }
    EXPECT_EQ(pxb_advance_width(rig.buffer()), aE + aS);
    EXPECT_DOUBLE_EQ(pxb_xmin(rig.buffer()) - pxb_left_side_bearing(rig.buffer()), originE);
    // Exactly the appended contours are selected.
    const auto& ranges = rig.outline()->currentSelection().ranges();
    ASSERT_EQ(ranges.size(), 1u);
    EXPECT_EQ(ranges[0].first, unsigned(points0));
    EXPECT_EQ(ranges[0].second, unsigned(rig.points() - 1));
    EXPECT_EQ(tool->undoText("%1"), "Merge");

    // Undo, redo, save: fontTools and FreeType read the merged glyph.
    tool->undoChanges();
    EXPECT_EQ(rig.outline()->contourCount(), contours0);
    EXPECT_EQ(rig.xs(), x0);
    tool->redoChanges();
    EXPECT_EQ(rig.outline()->contourCount(), contours0 + oContours);
    ASSERT_TRUE(rig.save());
    if (!tables_test::pythonWithFontTools().empty()) {
        EXPECT_EQ(rig.savedBounds(), rig.editedBounds());
        EXPECT_EQ(rig.savedAdvance(), std::to_string(long(std::lround(aE + aS))));
        EXPECT_EQ(tables_test::fontTools(rig.font->path, "f['glyf'][f.getGlyphName(" + std::to_string(rig.glyph) +
                                                             ")].numberOfContours"),
                  std::to_string(contours0 + oContours));
    }
    EXPECT_GT(rig.freeTypeInk(), 50);
}

TEST(MergeTool, OtherOutlineKindIsRefusedWithTheWarning)
{
    ToolRig rig("DejaVuSans.ttf", 'l');
    ToolRig cff(kHerosPath, 'o', false);
    ASSERT_TRUE(rig.ok());
    ASSERT_TRUE(cff.ok());
    QList<QZEBffFile*> files{rig.font->file.get(), cff.font->file.get()};
    OpenFilesSource source(&files);
    auto* tool = rig.add<QZEBffFuncCharMerge>();
    tool->setParameter(sourceOf(cff.font->file.get(), 'o', QZEBffFuncCharMergeParameter::LsbLsb));
    ASSERT_NE(tool->executable(), 0);
    const std::vector<float> x0 = rig.xs();

    vorna::test::DialogAnswers answers;
    answers.answerBox(QMessageBox::Ok);
    vorna::test::MessageCapture messages;
    tool->executeEditOutline();
    ASSERT_EQ(answers.boxRequests.size(), 1);
    EXPECT_EQ(answers.boxRequests[0].title, "Glyph Editor");
    EXPECT_EQ(answers.boxRequests[0].text, "[ERROR] Cannot merge different types of outline data.");
    EXPECT_TRUE(messages.lines().contains("[ERROR] Cannot merge different types of outline data."));
    EXPECT_FALSE(tool->canUndo());
    EXPECT_EQ(rig.xs(), x0);
}

TEST(MergeTool, ClosedSourceFileOrMissingFontIsNotExecutable)
{
    ToolRig rig("DejaVuSans.ttf", 'l');
    ASSERT_TRUE(rig.ok());
    auto second = copyFont("DejaVuSans.ttf");
    ASSERT_TRUE(second && second->file);
    QList<QZEBffFile*> files{rig.font->file.get(), second->file.get()};
    OpenFilesSource source(&files);
    auto* tool = rig.add<QZEBffFuncCharMerge>();
    rig.selectAll(OutlineSelectCharacter);
    auto p = sourceOf(second->file.get(), 'o', QZEBffFuncCharMergeParameter::Numeric);
    tool->setParameter(p);
    EXPECT_EQ(tool->executable(), 1);

    // No such font in the file: not executable.
    for (int index : {-1, 1}) {
        p.fontIndex = index;
        tool->setParameter(p);
        EXPECT_EQ(tool->executable(), 0) << index;
    }
    p.fontIndex = 0;
    tool->setParameter(p);
    tool->action->trigger();
    EXPECT_EQ(tool->executable(), 1);

    // The file closes: the tool says so at once and a run reads nothing.
    QSignalSpy codes(tool, &QZEBGraphicsEditorFunction::executableChanged);
    files.removeLast();
    second->file.reset();
    EXPECT_EQ(tool->executable(), 0);
    ASSERT_GE(codes.count(), 1);
    EXPECT_EQ(codes.last()[0].toInt(), 0);
    tool->executeEditOutline();
    EXPECT_FALSE(tool->canUndo());
}

} // namespace
