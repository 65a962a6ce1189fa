// The log view, the messenger window around it and the display window base.
#include "app/QZEBDisplay.h"
#include "app/QZEBLogView.h"
#include "app/QZEBMessenger.h"
#include "app/QZEBSettings.h"
#include "support/DialogAnswers.h"
#include "support/MessageCapture.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using vorna::test::DialogAnswers;

namespace {

// A view with its controls, sized to show `visible` lines or so.
struct ViewWithControls {
    // The view receives bare pointers to the five controls. Everything here is a value member, so
    // a test gets a complete, wired set from a single declaration.
    ViewWithControls()
    {
        view.setControls(&clear, &save, &find, &field, &label, "Save Log");
        // How many lines fit in this height depends on the font, so tests ask visibleLines()
        // instead of assuming a number.
        view.resize(400, 200);
    }
    QPushButton clear, save, find;
    QLineEdit field;
    QLabel label;
    // Declared last, so it is constructed after the controls it points to and destroyed before
    // them. Moving it up would leave it holding pointers to dead widgets during destruction.
    QZEBLogView view;
};

QStringList numbered(int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << QStringLiteral("line %1").arg(i);
    return lines;
}

QString readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString("<none>");
}

} // namespace

// The last line is always the open one: added text first joins it, and each line end in the text
// starts another. addLine then closes with an empty line, which the next piece fills.
TEST(LogView, LinesAndPieces)
{
    QZEBLogView view;
    view.addLine("a");
    EXPECT_EQ(view.lines(), (QStringList{"a", ""}));
    view.addString("b");
    EXPECT_EQ(view.lines(), (QStringList{"a", "b"}));
    // "c" joins the open line "b" to make "bc", "d" becomes a line of its own, and the closing
    // line end leaves the empty one.
    view.addLine("c\nd");
    EXPECT_EQ(view.lines(), (QStringList{"a", "bc", "d", ""}));

    // An empty text gives no lines at all, while a lone line end gives two empty ones, one on each
    // side of it.
    const struct {
        const char* text;
        QStringList lines;
    } texts[] = {
        {"x\ny\n", {"x", "y", ""}},
        {"", {}},
        {"\n", {"", ""}},
        {"one", {"one"}},
    };
    for (const auto& t : texts) {
        view.setText(t.text);
        EXPECT_EQ(view.lines(), t.lines) << t.text;
    }
    // Appending to an empty view: the pieces become the lines.
    view.clearText();
    view.addString("p\nq");
    EXPECT_EQ(view.lines(), (QStringList{"p", "q"}));
    // Appending an empty text changes nothing but the empty line of addLine.
    view.addString("");
    EXPECT_EQ(view.lines(), (QStringList{"p", "q"}));
    view.addLine("");
    EXPECT_EQ(view.lines(), (QStringList{"p", "q", ""}));
}

TEST(LogView, InfoLabelTexts)
{
    ViewWithControls v;
    v.view.setText("");
    EXPECT_EQ(v.label.text(), "no lines of nothing");
    v.view.setText(numbered(3).join('\n'));
    EXPECT_EQ(v.label.text(), "line 1-3 of 3");
    v.view.showLineClicked(1);
    EXPECT_EQ(v.label.text(), "mouse button pressed at line 2 of 3");
    // The click message is temporary. The test emits the timer's timeout by name through the
    // meta-object, so it need not wait the three seconds.
    EXPECT_TRUE(v.view.infoTimer()->isActive());
    EXPECT_EQ(v.view.infoTimer()->interval(), 3000);
    // After three seconds the line range comes back.
    QMetaObject::invokeMethod(v.view.infoTimer(), "timeout");
    EXPECT_EQ(v.label.text(), "line 1-3 of 3");
}

TEST(LogView, LastLineFollowsTheView)
{
    ViewWithControls v;
    v.view.setText(numbered(200).join('\n'));
    const int visible = v.view.visibleLines();
    // The checks below need a text that overflows the view; if all 200 lines fitted, there would
    // be nothing to scroll.
    ASSERT_GT(visible, 1);
    ASSERT_LT(visible, 200);
    // The scroll value is the index of the top line, so its maximum puts the last line at the
    // bottom edge. A page step of one line less than the view keeps one line in sight across a
    // page.
    EXPECT_EQ(v.view.verticalScrollBar()->maximum(), 200 - visible);
    EXPECT_EQ(v.view.verticalScrollBar()->pageStep(), visible - 1);
    v.view.addLine("last");
    EXPECT_EQ(v.view.lastVisibleLine(), v.view.lineCount() - 1);
    EXPECT_EQ(v.label.text(), QString("line %1-%2 of %2")
                                   .arg(v.view.lineCount() - visible + 1)
                                   .arg(v.view.lineCount()));
}

// Each call continues behind the previous match, so repeated calls step through matches within a
// line before moving to later lines. A miss resets the position to the top, and only the next call
// searches from there.
TEST(LogView, SearchWalksMatchesThenWrapsToTheTop)
{
    ViewWithControls v;
    v.view.setText("alpha\nbeta beta\ngamma\nbeta");
    QSignalSpy found(&v.view, &QZEBLogView::lineFound);

    const struct {
        int line, column;
    } expected[] = {{1, 0}, {1, 5}, {3, 0}};
    for (const auto& e : expected) {
        v.view.findPattern("beta");
        EXPECT_EQ(v.view.searchLine(), e.line);
        EXPECT_EQ(v.view.matchColumn(), e.column);
        EXPECT_EQ(v.view.matchLength(), 4);
        // Taking the signal out empties the spy, so each round sees only its own emission.
        EXPECT_EQ(found.takeFirst().at(0).toInt(), e.line);
    }
    EXPECT_EQ(v.label.text(), "expression found at line 4 of 4");
    v.view.findPattern("beta");
    EXPECT_EQ(found.takeFirst().at(0).toInt(), ~3);
    EXPECT_EQ(v.label.text(), "expression not found starting from line 3");
    EXPECT_EQ(v.view.searchLine(), 0);
    v.view.findPattern("beta");
    EXPECT_EQ(v.view.searchLine(), 1);

    // The caret matches only at the start of a line.
    v.view.setText("xa\na");
    v.view.findPattern("^a");
    EXPECT_EQ(v.view.searchLine(), 1);
    EXPECT_EQ(v.view.matchColumn(), 0);
}

TEST(LogView, NotFoundNamesTheStartLine)
{
    ViewWithControls v;
    v.view.setText(numbered(8).join('\n'));
    v.view.findPattern("line 4");
    ASSERT_EQ(v.view.searchLine(), 4);
    // Created after the successful search, so the first recorded signal is the miss: ~4, which is
    // -5.
    QSignalSpy found(&v.view, &QZEBLogView::lineFound);
    v.view.findPattern("nowhere");
    EXPECT_EQ(found.takeFirst().at(0).toInt(), -5);
    EXPECT_EQ(v.label.text(), "expression not found starting from line 4");
    EXPECT_EQ(v.view.searchLine(), 0);
}

TEST(LogView, EmptyMatchesMoveOn)
{
    QZEBLogView view;
    view.setText("ab\nc");
    // Without moving on the search would stand at (0, 0) for ever.
    view.findPattern("x*");
    view.findPattern("x*");
    EXPECT_EQ(view.searchLine(), 0);
    EXPECT_EQ(view.matchColumn(), 1);
    view.findPattern("x*");
    view.findPattern("x*");
    EXPECT_EQ(view.searchLine(), 1);
}

TEST(LogView, RefreshAndClickRestartTheSearch)
{
    ViewWithControls v;
    v.view.setText(numbered(5).join('\n'));
    v.view.findPattern("line 3");
    ASSERT_EQ(v.view.searchLine(), 3);
    // Changing the text discards the current match, since its line and column might no longer fit
    // the new content.
    v.view.addString(" more");
    EXPECT_EQ(v.view.searchLine(), 0);
    EXPECT_EQ(v.view.matchLength(), 0);

    QSignalSpy clicked(&v.view, &QZEBLogView::lineClicked);
    const int spacing = v.view.lineSpacing();
    // One pixel below the top of the third row, which is index 2 as long as the view is scrolled
    // to its top.
    QTest::mouseClick(v.view.viewport(), Qt::LeftButton, {}, QPoint(5, 2 * spacing + 1));
    ASSERT_EQ(clicked.size(), 1);
    EXPECT_EQ(clicked.takeFirst().at(0).toInt(), 2);
    EXPECT_EQ(v.view.searchLine(), 2);
    EXPECT_EQ(v.label.text(), "mouse button pressed at line 3 of 5");
    v.view.findPattern("line");
    EXPECT_EQ(v.view.searchLine(), 2);

    // Below the last line nothing happens.
    QTest::mouseClick(v.view.viewport(), Qt::LeftButton, {}, QPoint(5, 7 * spacing + 1));
    // The spy was emptied above, so zero means that this second click sent no signal.
    EXPECT_EQ(clicked.size(), 0);
    EXPECT_EQ(v.view.searchLine(), 2);
}

TEST(LogView, HorizontalRangeFromTheVisibleLinesOnly)
{
    ViewWithControls v;
    QStringList lines = numbered(100);
    // The only wide line is the last of 100, out of sight at first. The range stays 0 until
    // scrolling brings that line into view, so it has to be recomputed on vertical scrolling as
    // well as on new text.
    lines[99] = QString(500, 'w');
    v.view.setText(lines.join('\n'));
    EXPECT_EQ(v.view.horizontalScrollBar()->maximum(), 0);
    v.view.verticalScrollBar()->setValue(v.view.verticalScrollBar()->maximum());
    EXPECT_GT(v.view.horizontalScrollBar()->maximum(), 0);
}

TEST(LogView, SavedTextSeparatesLinesWithoutATrailingLineEnd)
{
    QTemporaryDir dir;
    ViewWithControls v;
    DialogAnswers answers;
    const struct {
        const char* name;
        const char* text;
        bool addLine;
        const char* saved;
    } cases[] = {
        {"plain.txt", "a\nb\nc", false, "a\nb\nc"},
        {"line.txt", "a", true, "a\n"}, // the empty line left by addLine
        {"empty.txt", "", false, ""},
    };
    for (const auto& c : cases) {
        if (c.addLine) {
            v.view.clearText();
            v.view.addLine(c.text);
        } else {
            v.view.setText(c.text);
        }
        // The answer must be set before the click, because the save asks for its file name while
        // the click is being handled.
        answers.answerFile(dir.filePath(c.name));
        v.save.click();
        EXPECT_EQ(readFile(dir.filePath(c.name)), c.saved) << c.name;
    }
    ASSERT_EQ(answers.fileRequests.size(), 3);
    EXPECT_EQ(answers.fileRequests[0].kind, QZEBFileDialogRequest::SaveFile);
    EXPECT_EQ(answers.fileRequests[0].caption, "Save Log");
    EXPECT_EQ(answers.fileRequests[0].filter, "text file (*.txt)");
    // The second request opens in the folder chosen in the first, which the view keeps under
    // "/directory/text".
    EXPECT_EQ(answers.fileRequests[1].directory, dir.path());
    EXPECT_EQ(QZEBSettings::value("/directory/text").toString(), dir.path());

    // A file that cannot be written is reported and still moves the
    // directory; cancelling does neither.
    vorna::test::MessageCapture messages;
    // The parent folders do not exist, so opening the file for writing fails.
    answers.answerFile(dir.filePath("missing/sub/x.txt"));
    v.view.saveText();
    EXPECT_EQ(messages.lines(),
              QStringList{"[ERROR] Unable to write text file \"" + dir.filePath("missing/sub/x.txt") + "\"."});
    EXPECT_EQ(QZEBSettings::value("/directory/text").toString(), dir.filePath("missing/sub"));
    messages.clear();
    // No answer has been set for this request, so it counts as cancelled.
    v.view.saveText();
    EXPECT_EQ(QZEBSettings::value("/directory/text").toString(), dir.filePath("missing/sub"));
    EXPECT_TRUE(messages.lines().isEmpty());
}

TEST(LogView, ControlsAreWiredAndReleased)
{
    ViewWithControls v;
    v.view.setText("one\ntwo");
    // With an empty field the find button is off; from then on, editing the field switches it.
    v.view.updateFindButton();
    EXPECT_FALSE(v.find.isEnabled());
    v.field.setText("two");
    EXPECT_TRUE(v.find.isEnabled());
    v.find.click();
    EXPECT_EQ(v.view.searchLine(), 1);
    v.clear.click();
    EXPECT_TRUE(v.view.lines().isEmpty());

    // After the release the buttons no longer act on the view and the label is no longer updated.
    // It keeps the text from the clear above although the view now holds a line.
    v.view.releaseControls();
    v.view.setText("back");
    v.clear.click();
    EXPECT_EQ(v.view.lines(), QStringList{"back"});
    EXPECT_EQ(v.label.text(), "no lines of nothing");
}

TEST(Messenger, FormAndFindButton)
{
    // The controls are looked up by object name, so renaming them in the form breaks this test.
    QZEBMessenger messenger(nullptr, Qt::Window);
    auto* find = messenger.findChild<QPushButton*>("m_button_find");
    auto* field = messenger.findChild<QLineEdit*>("m_edit_find");
    auto* status = messenger.findChild<QLabel*>("m_label_status");
    ASSERT_TRUE(find && field && status);
    EXPECT_EQ(messenger.findChild<QPushButton*>("m_button_clear")->text(), "Clear");
    EXPECT_EQ(messenger.findChild<QPushButton*>("m_button_save")->text(), "Save As Text File ...");
    EXPECT_EQ(find->text(), "Find");
    EXPECT_FALSE(find->isEnabled());
    QTest::keyClicks(field, "x");
    EXPECT_TRUE(find->isEnabled());

    messenger.show();
    messenger.addLine("[NOTE] first");
    // Fills the empty line left by addLine, and "ond" then completes it, so three calls give two
    // lines.
    messenger.addString("[NOTE] sec");
    messenger.addString("ond");
    EXPECT_EQ(messenger.logView()->lines(), (QStringList{"[NOTE] first", "[NOTE] second"}));
    EXPECT_EQ(status->text(), "line 1-2 of 2");
    messenger.clear();
    EXPECT_TRUE(messenger.logView()->lines().isEmpty());
}

TEST(Messenger, GeometryComesBackWhenActivated)
{
    // Removes geometry left by an earlier test or run, so that the size below can come only from
    // the block that follows.
    QZEBSettings::settings().remove("/display/messenger");
    {
        QZEBMessenger messenger(nullptr, Qt::Window);
        messenger.setGeometry(120, 130, 500, 240);
        messenger.syncSettings(true);
    }
    QZEBMessenger again(nullptr, Qt::Window);
    EXPECT_EQ(again.size(), QSize(500, 240));
    // This size is never stored, so activate() has to bring back 500 by 240 from the settings as
    // well as undo the minimizing.
    again.resize(300, 150);
    again.showMinimized();
    again.activate();
    EXPECT_TRUE(again.isVisible());
    EXPECT_FALSE(again.windowState() & Qt::WindowMinimized);
    EXPECT_EQ(again.size(), QSize(500, 240));
}

namespace {
// A display that counts its settings calls.
class CountingDisplay : public QZEBDisplay
{
public:
    using QZEBDisplay::QZEBDisplay;
    void syncSettings(bool save) override
    {
        (save ? saves : restores) += 1;
        // The base call carries on the walk to nested displays. Without it, inner would be counted
        // once instead of twice in the test below.
        QZEBDisplay::syncSettings(save);
    }
    int saves = 0;
    int restores = 0;
};
} // namespace

TEST(Display, DefaultWalkReachesNestedDisplays)
{
    QZEBDisplay outer;
    // A plain widget in between: the walk has to look past children that are not displays.
    auto* panel = new QWidget(&outer);
    auto* middle = new CountingDisplay(panel);     // not a window: still called
    auto* inner = new CountingDisplay(middle);
    outer.writeSettings();
    EXPECT_EQ(middle->saves, 1);
    // Once from the outer walk, once more from its parent display's default.
    EXPECT_EQ(inner->saves, 2);
    outer.readSettings();
    EXPECT_EQ(inner->restores, 2);
}

TEST(Display, LosingActivationSavesAndGainingItDoesNot)
{
    CountingDisplay window(nullptr, Qt::Window);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Showing and activating may already have saved, so later counts are compared with this
    // baseline.
    const int savesWhenActive = window.saves;
    // The same event type arrives on gain and on loss; only a window that is no longer active
    // saves.
    QEvent gained(QEvent::ActivationChange);
    QCoreApplication::sendEvent(&window, &gained); // the active window
    EXPECT_EQ(window.saves, savesWhenActive);

    QWidget other(nullptr, Qt::Window);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_FALSE(window.isActiveWindow());
    EXPECT_EQ(window.saves, savesWhenActive + 1); // lost: saved once
    EXPECT_EQ(window.restores, 0);
    // Other change events pass through the same kind of handler and must not save, even while the
    // window is inactive.
    QEvent font(QEvent::FontChange);
    QCoreApplication::sendEvent(&window, &font);
    EXPECT_EQ(window.saves, savesWhenActive + 1);
}
