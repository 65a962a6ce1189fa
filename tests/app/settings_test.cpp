// The settings store: values under the program's keys and the sync
// operations in both directions.
#include "app/QZEBSettings.h"

#include <QColor>
#include <QLabel>
#include <QMainWindow>
#include <QSettings>
#include <QSplitter>
#include <QToolBar>
#include <gtest/gtest.h>

namespace {
// The store takes the program's names when it is first used, and another
// test of this program may use it first: the names are set before any test.
class ProgramNames : public ::testing::Environment {
public:
    void SetUp() override
    {
        QCoreApplication::setOrganizationName("Zebwerk");
        QCoreApplication::setApplicationName("TVL Vorna");
    }
};
// The initializer registers the environment before main runs, and Google Test takes ownership of
// the object. The variable exists only to trigger that call, hence the attribute.
[[maybe_unused]] ::testing::Environment* const programNames =
    ::testing::AddGlobalTestEnvironment(new ProgramNames);

// Every test starts from an empty store, so checks that a key is absent do not depend on the order
// of tests.
class Settings : public ::testing::Test {
protected:
    void SetUp() override { QZEBSettings::settings().clear(); }
};

// The labels belong to the splitter and the splitter to the parent, so callers delete nothing.
QSplitter* splitterWith(int panes, QWidget* parent)
{
    auto* splitter = new QSplitter(parent);
    for (int i = 0; i < panes; ++i)
        splitter->addWidget(new QLabel(QString::number(i)));
    // The width gives setSizes room to share out. Handles take part of it, so tests read the real
    // sizes back instead of trusting the numbers they asked for.
    splitter->resize(600, 100);
    return splitter;
}

TEST_F(Settings, StoreUsesTheProgramsNamesInAPrivateFolder)
{
    // The fixture clears whichever store is in use, so the tests have to run with this variable
    // pointing at a folder of their own, never at a user's real settings.
    const QString home = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"));
    ASSERT_FALSE(home.isEmpty());
    // The slash keeps a sibling folder from passing: "/tmp/cfg2/x" starts with "/tmp/cfg" but not
    // with "/tmp/cfg/".
    EXPECT_TRUE(QZEBSettings::settings().fileName().startsWith(home + "/"))
        << QZEBSettings::settings().fileName().toStdString();
    EXPECT_EQ(QZEBSettings::settings().organizationName(), "Zebwerk");
    EXPECT_EQ(QZEBSettings::settings().applicationName(), "TVL Vorna");
}

TEST_F(Settings, ValuesWrittenAndReadBack)
{
    // The byte array is given its length, two control bytes plus eight letters, because geometry
    // is binary data and must come back byte for byte.
    const struct {
        const char* key;
        QVariant value;
    } cases[] = {
        {"/directory/font", QString("/fonts")},
        {"/directory/text", QString("/logs")},
        {"/directory/cha", QString("/cha")},
        {"/directory/fea", QString("/fea")},
        {"/filter/import", QString("Adobe FDK feature file (*.fea)")},
        {"/filter/export", QString("Zebwerk character layout file (*.cha)")},
        {"/display/messenger", QByteArray("\x01\x02geometry", 10)},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(QZEBSettings::contains(c.key)) << c.key;
        // While a key is absent, value() hands back the caller's default.
        EXPECT_EQ(QZEBSettings::value(c.key, "default").toString(), "default");
        QZEBSettings::setValue(c.key, c.value);
    }
    QZEBSettings::settings().sync();
    // A second store over the same file reads what the first one wrote.
    QSettings reader;
    for (const auto& c : cases) {
        EXPECT_TRUE(QZEBSettings::contains(c.key)) << c.key;
        EXPECT_EQ(QZEBSettings::value(c.key), c.value) << c.key;
        EXPECT_EQ(reader.value(c.key), c.value) << c.key;
    }
}

TEST_F(Settings, GeometryOnlyForWindows)
{
    QWidget window;
    window.setGeometry(40, 50, 300, 200);
    QWidget child(&window);
    QZEBSettings::syncGeometry("/display/child", &child, true);
    EXPECT_FALSE(QZEBSettings::contains("/display/child"));
    // Puts something under the key, so that the unchanged geometry below cannot be explained by a
    // missing key.
    QZEBSettings::setValue("/display/child", QByteArray("junk"));
    child.setGeometry(1, 2, 3, 4);
    QZEBSettings::syncGeometry("/display/child", &child, false);
    EXPECT_EQ(child.geometry(), QRect(1, 2, 3, 4));

    QZEBSettings::syncGeometry("/display/window", &window, true);
    // The stored value is exactly the window's own saveGeometry() bytes.
    EXPECT_EQ(QZEBSettings::value("/display/window").toByteArray(), window.saveGeometry());
    QWidget other;
    other.setGeometry(10, 10, 50, 50);
    QZEBSettings::syncGeometry("/display/window", &other, false);
    EXPECT_EQ(other.size(), QSize(300, 200));
    // A missing key leaves the window alone.
    QZEBSettings::syncGeometry("/display/none", &other, false);
    EXPECT_EQ(other.size(), QSize(300, 200));
}

TEST_F(Settings, WindowStateWithVersionOne)
{
    QMainWindow window;
    auto* bar = new QToolBar("tools", &window);
    // saveState() identifies toolbars by object name; without one, the bar could not be matched on
    // restoring.
    bar->setObjectName("tools");
    window.addToolBar(bar);
    QZEBSettings::syncWindowState("/browser/state", &window, true);
    EXPECT_EQ(QZEBSettings::value("/browser/state").toByteArray(), window.saveState(1));
    bar->hide();
    QZEBSettings::syncWindowState("/browser/state", &window, false);
    // The window is never shown, so isVisible() would be false either way. isHidden() tells
    // whether the bar itself was hidden.
    EXPECT_FALSE(bar->isHidden());
    // A state saved under another version is refused by the window.
    QZEBSettings::setValue("/browser/state", window.saveState(2));
    bar->hide();
    QZEBSettings::syncWindowState("/browser/state", &window, false);
    EXPECT_TRUE(bar->isHidden());
}

TEST_F(Settings, SplitterPanesUnderNumberedKeys)
{
    QWidget parent;
    QSplitter* two = splitterWith(2, &parent);
    two->setSizes({200, 400});
    const QList<int> saved = two->sizes();
    // Each pane gets its own key, made of the base key, "#" and the index from zero.
    QZEBSettings::syncSplitter("/browser/split", two, true);
    EXPECT_EQ(QZEBSettings::value("/browser/split#0").toInt(), saved[0]);
    EXPECT_EQ(QZEBSettings::value("/browser/split#1").toInt(), saved[1]);
    EXPECT_FALSE(QZEBSettings::contains("/browser/split#2"));

    // Restoring into more panes keeps the present size of the extra pane.
    QSplitter* three = splitterWith(3, &parent);
    three->setSizes({100, 200, 300});
    const QList<int> present = three->sizes();
    // The first two sizes are swapped, not invented, so the total stays the same and the splitter
    // has no reason to rescale. Roughly 100, 200, 300 becomes 200, 100, 300.
    QZEBSettings::setValue("/browser/split#0", present[1]);
    QZEBSettings::setValue("/browser/split#1", present[0]);
    QZEBSettings::syncSplitter("/browser/split", three, false);
    EXPECT_EQ(three->sizes(), (QList<int>{present[1], present[0], present[2]}));

    // Saving fewer panes leaves the former extra keys behind.
    QZEBSettings::syncSplitter("/browser/split", three, true);
    QSplitter* one = splitterWith(1, &parent);
    // Only "#0" is overwritten, while "#1" and "#2" remain from the three-pane save. The number of
    // stored keys therefore says nothing about the number of panes last saved.
    QZEBSettings::syncSplitter("/browser/split", one, true);
    EXPECT_TRUE(QZEBSettings::contains("/browser/split#2"));
}

TEST_F(Settings, ColourBeyondTheSchemeSavesEntryZeroAndRestoresNothing)
{
    QColor colours[QZEBCharacterColourCount];
    colours[0] = Qt::red;
    colours[3] = Qt::green;
    // The valid entries run from 0 to 20, so 21 is the first index beyond them; saving it writes
    // entry 0, here red.
    QZEBSettings::syncColor("/c/far", colours, 21, true);
    EXPECT_EQ(QZEBSettings::value("/c/far").value<QColor>(), QColor(Qt::red));

    QZEBSettings::setValue("/c/far", QColor(Qt::blue));
    // Had the restore fallen back to entry 0 as saving does, red would have turned blue.
    QZEBSettings::syncColor("/c/far", colours, 25, false);
    EXPECT_EQ(colours[0], QColor(Qt::red));

    QZEBSettings::setValue("/c/three", QColor(Qt::blue));
    QZEBSettings::syncColor("/c/three", colours, 3, false);
    EXPECT_EQ(colours[3], QColor(Qt::blue));
    // A missing key keeps the present colour.
    QZEBSettings::syncColor("/c/none", colours, 3, false);
    EXPECT_EQ(colours[3], QColor(Qt::blue));
}

TEST_F(Settings, CharacterSchemeUnderItsPrefix)
{
    QColor colours[QZEBCharacterColourCount];
    // Every entry gets a different colour, so two entries swapped between keys would show. At
    // index 20 the parts are 200, 55 and 20, still within 0 to 255.
    for (int i = 0; i < QZEBCharacterColourCount; ++i)
        colours[i] = QColor(i * 10, 255 - i * 10, i);
    int flags = 0x1234;
    QZEBSettings::syncCharacterSettings("/tool/gedt/frg", colours, &flags, true);
    EXPECT_EQ(QZEBSettings::value("/tool/gedt/frg/char/showflags").toInt(), 0x1234);
    // Keys are built from the prefix, "/char/col/" and a name for each entry. These checks pin
    // names to indexes, which matters because renumbering would load stored colours into the wrong
    // entries.
    EXPECT_EQ(QZEBSettings::value("/tool/gedt/frg/char/col/outline").value<QColor>(), colours[2]);
    EXPECT_EQ(QZEBSettings::value("/tool/gedt/frg/char/col/default").value<QColor>(), colours[0]);
    EXPECT_EQ(QZEBSettings::value("/tool/gedt/frg/char/col/errortext").value<QColor>(), colours[20]);
    EXPECT_EQ(QZEBSettings::value("/tool/gedt/frg/char/col/hinting").value<QColor>(), colours[16]);

    // Starts with invalid colours and zero flags, so matching values can only have come from the
    // store.
    QColor restored[QZEBCharacterColourCount];
    int restoredFlags = 0;
    QZEBSettings::syncCharacterSettings("/tool/gedt/frg", restored, &restoredFlags, false);
    EXPECT_EQ(restoredFlags, 0x1234);
    for (int i = 0; i < QZEBCharacterColourCount; ++i)
        EXPECT_EQ(restored[i], colours[i]) << QZEBSettings::colourKey(unsigned(i)).toStdString();

    // Nothing stored: the present values stay.
    int untouched = 7;
    QZEBSettings::syncCharacterSettings("/display/none", restored, &untouched, false);
    EXPECT_EQ(untouched, 7);
    EXPECT_EQ(restored[5], colours[5]);
}

} // namespace
