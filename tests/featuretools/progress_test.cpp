// Long feature work as the user waits for it: the import's compile and the
// export's writing show progress with Cancel, keep the windows running, and
// a cancel leaves the font and any earlier feature file as they were.
#include "featuretools_fixtures.h"

#include "app/QZEBDialogs.h"
#include "app/QZEBProgress.h"
#include "app/featureFileTools.h"
#include "support/MessageCapture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <set>

#include <algorithm>

using namespace featuretools_test;
using vorna::test::MessageCapture;

namespace {

struct ProgressStep {
    QString label;
    int value;
    int maximum;
};

// Answers the progress of long work while it lives: goes on for the first
// `steps` steps, then cancels (never, when steps is negative).
class ProgressAnswer {
public:
    explicit ProgressAnswer(int steps)
    {
        former_ = QZEBDialogs::setProgressHandler([this, steps](const QString& label, int value, int maximum) {
            seen.push_back({label, value, maximum});
            return steps < 0 || int(seen.size()) <= steps;
        });
    }
    ~ProgressAnswer() { QZEBDialogs::setProgressHandler(std::move(former_)); }
    std::vector<ProgressStep> seen;

private:
    QZEBDialogs::ProgressHandler former_;
};

QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const char* const kLigature = "languagesystem DFLT dflt;\nfeature liga { sub \\f \\i by \\fi; } liga;\n";

} // namespace

TEST(FeatureProgress, CancelDuringTheCompileLeavesTheFontUnchangedAndAsksNothingMore)
{
    QTemporaryDir dir;
    OpenFont font = openCopy(fontfile_test::fontOrFail("DejaVuSans.ttf"), dir);
    ASSERT_TRUE(font.file);
    QZEBffXNode handle(font.main());
    const QString fea = dir.filePath("liga.fea");
    ASSERT_TRUE(writeText(fea, kLigature));
    MessageCapture messages;
    ModalAnswer tables(acceptAsOffered);
    ProgressAnswer progress(0);
    EXPECT_EQ(ImportFeatureFile(handle, 0, fea).toStdString(), "");
    ASSERT_FALSE(progress.seen.empty());
    EXPECT_EQ(progress.seen.front().label, "Compiling the feature file ...");
    EXPECT_EQ(tables.runs, 0);
    EXPECT_TRUE(messages.contains("[NOTE] Import feature file canceled by user."));
    EXPECT_FALSE(messages.contains("Adding imported version") || messages.contains("Replacing"));
    EXPECT_FALSE(font.file->changedFlag);
}

TEST(FeatureProgress, CancelDuringTheExportLeavesAnEarlierFileAsItWas)
{
    QTemporaryDir dir, out;
    OpenFont font = openCopy(fontfile_test::fontOrFail("DejaVuSans.ttf"), dir);
    ASSERT_TRUE(font.file);
    QZEBffXNode handle(font.main());
    const QString fea = out.filePath("out.fea");
    ASSERT_TRUE(writeText(fea, "an earlier export\n"));
    MessageCapture messages;
    ModalAnswer tables(acceptAsOffered);
    {
        ProgressAnswer progress(3); // three steps, then Cancel
        EXPECT_EQ(ExportFeatureFile(handle, 0, fea).toStdString(), "");
        ASSERT_EQ(progress.seen.size(), 4u);
        EXPECT_EQ(progress.seen.front().label, "Writing the feature file ...");
        EXPECT_GT(progress.seen.front().maximum, 3); // counted in rules
        EXPECT_LT(progress.seen[3].value, progress.seen.front().maximum);
    }
    EXPECT_EQ(contentsOf(fea), "an earlier export\n");
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"out.fea"}); // nothing left over
    EXPECT_TRUE(messages.contains("[NOTE] Export feature file canceled by user."));

    // Carried through, the same export replaces the file.
    ProgressAnswer progress(-1);
    EXPECT_EQ(ExportFeatureFile(handle, 0, fea).toStdString(), "");
    EXPECT_TRUE(contentsOf(fea).contains("lookup GSUB_LOOKUP_00000"));
    // The bar comes near its end before the writing ends.
    EXPECT_LT(progress.seen.back().value, progress.seen.back().maximum);
    EXPECT_GT(progress.seen.back().value, progress.seen.back().maximum * 3 / 4);
}

TEST(FeatureProgress, TheWindowsRunWhileTheCompilerAndTheWriterWork)
{
    QTemporaryDir dir;
    OpenFont font = openCopy(fontfile_test::fontOrFail("NotoSans-Regular.ttf"), dir);
    ASSERT_TRUE(font.file);
    QZEBffXNode handle(font.main());
    const QString fea = dir.filePath("noto.fea");
    ModalAnswer tables(acceptAsOffered);
    // A timer of the program that must go on firing, as painting must.
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start(1);
    EXPECT_EQ(ExportFeatureFile(handle, 0, fea).toStdString(), "");
    EXPECT_GT(ticks, 0);
    ticks = 0;
    EXPECT_EQ(ImportFeatureFile(handle, 0, fea).toStdString(), "");
    EXPECT_GT(ticks, 0);
    EXPECT_TRUE(font.file->changedFlag);
}

// One lookup block that writes for long (a quarter million kerning rules)
// asks the progress while it writes, not only before it, and a Cancel there
// stops the writing in the middle of the block.
TEST(FeatureProgress, ALongLookupBlockAsksTheProgressWhileItWrites)
{
    QTemporaryDir dir, made;
    const QString fixture = made.filePath("longlookup.ttf");
    int code = -1;
    runPython({sourceFile("tests/featuretools/make_long_lookup.py"), fontfile_test::fontOrFail("DejaVuSans.ttf"),
                   fixture},
        &code);
    ASSERT_EQ(code, 0);
    OpenFont font = openCopy(fixture, dir);
    ASSERT_TRUE(font.file);
    QZEBffXNode handle(font.main());
    const QString fea = dir.filePath("long.fea");
    ModalAnswer tables(acceptAsOffered);
    MessageCapture messages;
    {
        ProgressAnswer progress(-1);
        EXPECT_EQ(ExportFeatureFile(handle, 0, fea).toStdString(), "");
        ASSERT_FALSE(progress.seen.empty());
        // Counted in rules: the one lookup's bar moves while it is written.
        const int maximum = progress.seen.front().maximum;
        EXPECT_GT(maximum, 200000);
        std::set<int> values;
        for (const ProgressStep& step : progress.seen)
            values.insert(step.value);
        EXPECT_GT(values.size(), 3u) << progress.seen.size() << " steps";
        EXPECT_GT(progress.seen.back().value, maximum * 3 / 4);
    }
    EXPECT_GT(contentsOf(fea).count("\n    pos "), 200000);
    QFile::remove(fea);
    {
        ProgressAnswer progress(1); // the block's start, then Cancel within it
        EXPECT_EQ(ExportFeatureFile(handle, 0, fea).toStdString(), "");
        EXPECT_EQ(progress.seen.size(), 2u);
    }
    EXPECT_FALSE(QFileInfo::exists(fea));
    EXPECT_TRUE(messages.contains("[NOTE] Export feature file canceled by user."));
}

TEST(FeatureProgress, TheDialogShowsForLongWorkAndItsCancelStopsTheWork)
{
    QWidget window;
    window.show();
    QZEBProgress progress(QStringLiteral("Working ..."), 0, &window);
    QProgressDialog* dialog = nullptr;
    QElapsedTimer clock;
    clock.start();
    // The dialog shows after a second of work; the bound only ends a broken
    // run early.
    while (!dialog && clock.elapsed() < 20000) {
        ASSERT_TRUE(progress.step());
        dialog = window.findChild<QProgressDialog*>();
        if (dialog && !dialog->isVisible())
            dialog = nullptr;
        QThread::msleep(10);
    }
    ASSERT_NE(dialog, nullptr);
    EXPECT_GE(clock.elapsed(), 900);
    EXPECT_EQ(dialog->labelText(), "Working ...");
    dialog->cancel();
    EXPECT_FALSE(progress.step());
    EXPECT_TRUE(progress.wasCanceled());
}
