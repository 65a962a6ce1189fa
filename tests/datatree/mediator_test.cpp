/*
 * Drives a line edit with simulated keys and checks how a mediator keeps it in step with a node of
 * the tree. Typed text is judged key by key, stays pending until Return, and is then written to
 * the node, whose file announces the change. Announcements for the node or a parent travel the
 * other way and refresh the text. The fixture shares one edit and one owning object among the
 * mediators, and the later tests destroy the file, the widget or the mediator while the others
 * live on.
 */
#include "datatree/treeMessage.h"
#include "node_fixtures.h"
#include "datatree/QZEBff.h"
#include "datatree/QZEBffFile.h"
#include "datatree/QZEBffStruct.h"
#include "datatree/QZEBffValidator.h"
#include "datatree/QZEBffValue.h"
#include "datatree/QZEBffValueMediator.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>

#include <memory>

// googletest finds PrintTo by argument-dependent lookup, so it must sit in the namespace of
// QString, which these macros open when Qt is built inside one.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

using V = QZEBffValidator;

// A table whose fields are rebuilt by every load.
class Table : public QZEBffStruct {
public:
    using QZEBffStruct::QZEBffStruct;
    // Runs again after an unload and takes count from the member, so a test can set a new value
    // that shows up in the rebuilt field. The 1 in the last argument makes "locked" read-only; the
    // other fields pass 0.
    void load() override
    {
        prepareUpdate();
        updateIntValue("count", V::UShort, count, false, 0);
        updateIntValue("other", V::UShort, 1, false, 0);
        // This is 1 + 66/65536, about 1.00101, which is shown as 1.001: the text carries less than
        // the stored value.
        updateIntValue("scale", V::Fixed, 0x00010042, false, 0);
        updateIntValue("locked", V::UShort, 9, false, 1);
        finishUpdate();
    }
    int count = 5;
};

class MediatorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The number base is static and outlives a test, so it is reset to keep the expected texts
        // independent of what ran before.
        QZEBff::numberBase = 0;
        file = std::make_unique<QZEBffFile>(QStringLiteral("/nonexistent/dir/font.otf"), 3);
        table = new Table(file.get(), "Tab", 0);
        file->setLoaded(true); // children are built: no empty base load
    }

    // The factory returns nothing, so the mediator is looked up among the children of owner.
    // Children are kept in creation order, which makes the last one the newest even after several
    // calls.
    QZEBffValueMediator* bind(const char* path)
    {
        makeValueMediator(&owner, file.get(), path, &edit);
        auto all = owner.findChildren<QZEBffValueMediator*>();
        return all.isEmpty() ? nullptr : all.last();
    }
    QColor textColour() const { return edit.palette().color(QPalette::Active, QPalette::Text); }
    void type(const char* keys) { QTest::keyClicks(&edit, QString::fromLatin1(keys)); }
    void finish() { QTest::keyClick(&edit, Qt::Key_Return); }

    std::unique_ptr<QZEBffFile> file;
    // Lives in the tree of file and must not be used once file has been reset.
    Table* table = nullptr;
    // Members die in reverse order: edit goes before owner, so the mediators see their widget
    // disappear first, and file goes last.
    QObject owner;
    QLineEdit edit;
    MessageLog messageLog;
    // Refers into messageLog and therefore has to be declared after it.
    QStringList& messages = messageLog.lines;
};

TEST_F(MediatorTest, ShowsValueVoidOrNull)
{
    QZEBffValueMediator* m = bind("/Tab/count");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(edit.text(), "5");
    EXPECT_TRUE(edit.isEnabled());
    EXPECT_EQ(edit.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(edit.cursorPosition(), 1);
    EXPECT_EQ(m->valueValidator().type(), V::UShort);

    // A structure has no value of its own, so the text becomes "void" and the validator falls back
    // to the string type, which also moves the alignment from right to left.
    m->setXNode(QZEBffXNode(file.get(), "/Tab"));
    m->updateWidget();
    EXPECT_EQ(edit.text(), "void");
    EXPECT_EQ(m->valueValidator().type(), V::CharPtr);
    EXPECT_EQ(edit.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    EXPECT_EQ(edit.cursorPosition(), 0);

    m->setXNode(QZEBffXNode(file.get(), "/Tab/missing"));
    m->updateWidget();
    EXPECT_EQ(edit.text(), "null");
    EXPECT_FALSE(edit.isEnabled());

    m->setXNode(QZEBffXNode(file.get(), "/Tab/locked"));
    m->updateWidget();
    EXPECT_EQ(edit.text(), "9");
    EXPECT_FALSE(edit.isEnabled()); // read-only value
}

TEST_F(MediatorTest, TypingIsJudgedAndWrittenWhenEditingFinishes)
{
    QZEBffValueMediator* m = bind("/Tab/count");
    QSignalSpy changes(file.get(), qOverload<const char*>(&QZEBffFile::formatChanged));

    // The first refused edit before an accepted one empties the field.
    edit.setCursorPosition(0);
    // At position 0 the key would turn "5" into "-5", which an unsigned type cannot hold.
    type("-");
    EXPECT_EQ(edit.text(), "");
    EXPECT_TRUE(m->isChanged());
    EXPECT_EQ(textColour(), QColor(Qt::red));

    type("12");
    EXPECT_EQ(edit.text(), "12");
    type("-"); // a minus sign is refused at once for an unsigned type
    EXPECT_EQ(edit.text(), "12");
    finish();
    EXPECT_EQ(table->valueChild("count")->integer(), 12);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_FALSE(m->isChanged());
    EXPECT_EQ(textColour(), QColor(Qt::black));

    // Out of range: kept while typing, refused when editing finishes.
    edit.clear();
    type("70000");
    EXPECT_EQ(edit.text(), "70000");
    finish();
    EXPECT_EQ(messages, QStringList{"[ERROR] Node \"/Tab/count\" value 70000 out of range (0 - 65535)."});
    // The edit goes back to what the node holds, 12 from the first part, and the refused value
    // causes no announcement.
    EXPECT_EQ(edit.text(), "12");
    EXPECT_EQ(changes.count(), 1);
    EXPECT_FALSE(m->isChanged());
}

TEST_F(MediatorTest, UnchangedTextIsNotWrittenBack)
{
    QZEBffValueMediator* m = bind("/Tab/scale");
    EXPECT_EQ(edit.text(), "1.001");
    QSignalSpy changes(file.get(), qOverload<const char*>(&QZEBffFile::formatChanged));
    m->changeFormat(); // leaving the field without an edit
    // Backspace leaves "1.00" and the typed 1 restores "1.001", so the field has been edited but
    // its text equals the one shown before. Writing it would replace the finer stored value with a
    // rounded one.
    edit.end(false);
    edit.backspace();
    type("1");          // 1.001 typed over 1.001
    finish();
    EXPECT_EQ(table->valueChild("scale")->integer(), 0x00010042); // not 1.001 read back
    EXPECT_EQ(changes.count(), 0);
    EXPECT_FALSE(m->isChanged());
    EXPECT_EQ(textColour(), QColor(Qt::black));
}

TEST_F(MediatorTest, RefreshesOnChangesAtOrAboveItsNode)
{
    bind("/Tab/count");
    table->valueChild("other")->changeInteger(2); // a sibling
    EXPECT_EQ(edit.text(), "5");
    // The stale "5" after this call proves that the later "6" comes from the announcement for the
    // parent path.
    table->valueChild("count")->setInteger(6);    // stored without announcement
    EXPECT_EQ(edit.text(), "5");
    file->notifyFormatChanged("/Tab");             // the table changed
    EXPECT_EQ(edit.text(), "6");
    table->valueChild("count")->changeInteger(7);
    EXPECT_EQ(edit.text(), "7");
}

TEST_F(MediatorTest, SurvivesRebuildsAndClosedFiles)
{
    QZEBffValueMediator* m = bind("/Tab/count");
    // Deletes the field that the mediator had resolved. It has to find the new node by path, which
    // load() builds with 40.
    table->unload();
    table->count = 40;
    file->notifyFormatChanged("/Tab");
    EXPECT_EQ(edit.text(), "40");
    // With the whole text selected, the first key replaces "40" instead of adding to it.
    edit.selectAll();
    type("41");
    finish();
    EXPECT_EQ(table->valueChild("count")->integer(), 41);

    file.reset();
    m->updateWidget();
    EXPECT_EQ(edit.text(), "null");
    EXPECT_FALSE(edit.isEnabled());
    type("1");
    finish(); // nothing to write to
    EXPECT_EQ(edit.text(), "null");
}

TEST_F(MediatorTest, LineEditMayDieFirst)
{
    auto transient = std::make_unique<QLineEdit>();
    makeValueMediator(&owner, table->findNode("count"), transient.get());
    auto* m = owner.findChild<QZEBffValueMediator*>();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(transient->text(), "5");
    transient.reset();
    // The mediator still follows the tree, so the refresh, the write and the update must each cope
    // with a missing widget.
    table->valueChild("count")->changeInteger(8); // refresh without a widget
    m->changeFormat();
    m->updateWidget();
    EXPECT_EQ(m->widget(), nullptr);

    // A mediator deleted by an observer of its own edit.
    QZEBffValueMediator* doomed = bind("/Tab/count");
    // The write announces the change while the mediator is still inside its own method, and the
    // observer deletes it there. After the announcement the mediator may not touch its members.
    // The value has reached the node by then, so 9 is kept.
    QObject::connect(file.get(), qOverload<const char*>(&QZEBffFile::formatChanged), doomed,
                     [doomed](const char*) { delete doomed; });
    edit.selectAll();
    type("9");
    finish();
    EXPECT_EQ(table->valueChild("count")->integer(), 9);
    EXPECT_EQ(edit.text(), "9");
}

TEST_F(MediatorTest, FactoryNeedsItsArguments)
{
    // Each of these four calls lacks one argument: the owner, the path, the node or the widget.
    // None may leave a mediator behind.
    makeValueMediator(nullptr, table, &edit);
    makeValueMediator(&owner, file.get(), nullptr, &edit);
    makeValueMediator(&owner, nullptr, "/Tab/count", &edit);
    makeValueMediator(&owner, file.get(), "/Tab/count", nullptr);
    EXPECT_TRUE(owner.findChildren<QZEBffMediator*>().isEmpty());
    // The trailing index is taken off the path, since "count" is a single value and not a list
    // element.
    makeValueMediator(&owner, file.get(), "/Tab/count#3", &edit);
    auto* m = owner.findChild<QZEBffValueMediator*>();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->xnode().path(), "/Tab/count");

    // A path relative to a node inside the tree follows that tree's changes.
    QLineEdit relative;
    // The edit is a local and dies before the mediator held by owner, the order that
    // LineEditMayDieFirst covers.
    makeValueMediator(&owner, table, "other", &relative);
    EXPECT_EQ(relative.text(), "1");
    EXPECT_EQ(owner.findChildren<QZEBffValueMediator*>().last()->xnode().owner(), file.get());
    table->valueChild("other")->changeInteger(3);
    EXPECT_EQ(relative.text(), "3");
}

} // namespace
