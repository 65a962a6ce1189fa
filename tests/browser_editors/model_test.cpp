// The node item model on a real font: rows and cells of a structure and a
// list, the counts fixed at construction, invalid cells once the file went.
#include "editors_fixtures.h"

#include "browser/QZEBffNodeModel.h"
#include "datatree/QZEBffList.h"
#include "datatree/QZEBffNodeDictionary.h"
#include "datatree/QZEBffValue.h"

using namespace editors_test;

namespace {

// Information texts that name the list's loaded element, so that a cell
// shows which element it was read from.
class ElementDictionary : public QZEBffNodeDictionary
{
public:
    ElementDictionary() { QZEBff::nodeDictionary = this; }
    ~ElementDictionary() override { QZEBff::nodeDictionary = nullptr; }

    QString information(QZEBffNode* node) const override
    {
        auto* list = qobject_cast<QZEBffList*>(node);
        return list ? QStringLiteral("element %1").arg(list->current()) : QStringLiteral("no node");
    }
};

} // namespace

TEST(NodeModel, StructureRowsAreItsChildren)
{
    auto font = openFont("DejaVuSans.ttf");
    QZEBffNode* head = font->file->findNode("/OTF/head/Struct");
    ASSERT_NE(head, nullptr);
    QZEBffNodeModel model(head, nullptr);
    const QStringList names = font->names("/OTF/head/Struct");
    ASSERT_EQ(model.rowCount(), names.size());
    EXPECT_EQ(model.columnCount(), 4);
    for (int row = 0; row < model.rowCount(); ++row)
        EXPECT_EQ(model.data(model.index(row, 1)).toString(), names[row]);
    const int units = int(names.indexOf("unitsPerEm"));
    ASSERT_GE(units, 0);
    EXPECT_EQ(model.data(model.index(units, 2)).toString(), QStringLiteral("2048"));
    EXPECT_EQ(model.data(model.index(units, 2), Qt::EditRole).toString(), QStringLiteral("2048"));
    EXPECT_EQ(model.data(model.index(units, 0)).toString(), QZEBff::nodeTypeName(font->value("/OTF/head/Struct/unitsPerEm")));
    EXPECT_FALSE(model.data(model.index(units, 4)).isValid());
    EXPECT_FALSE(model.data(model.index(units, 2), Qt::ToolTipRole).isValid());
    // Cells follow the tree.
    font->value("/OTF/head/Struct/unitsPerEm")->changeInteger(1000);
    EXPECT_EQ(model.data(model.index(units, 2)).toString(), QStringLiteral("1000"));
    // A child that is no value shows its caption.
    QZEBffNodeModel table(font->file->findNode("/OTF/head"), nullptr);
    EXPECT_EQ(table.columnCount(), 4);
    EXPECT_GT(table.rowCount(), 0);
    for (int row = 0; row < table.rowCount(); ++row) {
        if (table.data(table.index(row, 1)).toString() == "Struct") {
            EXPECT_EQ(table.data(table.index(row, 2)).toString(),
                      QZEBff::nodeCaption(font->file->findNode("/OTF/head/Struct")));
        }
    }
}

TEST(NodeModel, ListRowsAreElements)
{
    auto font = openFont("DejaVuSans.ttf");
    auto* list = qobject_cast<QZEBffList*>(font->file->findNode("/OTF/gasp/List"));
    ASSERT_NE(list, nullptr);
    QZEBffNodeModel model(list, nullptr);
    ASSERT_EQ(model.rowCount(), int(list->count()));
    const QList<QByteArray> names = list->elementNames();
    ASSERT_EQ(model.columnCount(), int(names.size()) + 2);
    for (int row = 0; row < model.rowCount(); ++row) {
        EXPECT_EQ(model.data(model.index(row, 0)), QVariant(row));
        for (int k = 0; k < int(names.size()); ++k)
            EXPECT_EQ(model.data(model.index(row, k + 1)).toString(),
                      QZEBff::textAt(font->file.get(),
                                     QZEBff::elementChildPath("/OTF/gasp/List", unsigned(row), names[k]).constData()))
                << row << " " << names[k].constData();
    }
    // Reading a cell makes that row the loaded element.
    model.data(model.index(1, 1));
    EXPECT_EQ(list->current(), 1);
    // Element index of the path is dropped: the model shows the whole list.
    QZEBffNodeModel element(font->file->findNode("/OTF/gasp/List#1"), nullptr);
    EXPECT_EQ(element.rowCount(), int(list->count()));
    // Rows beyond the list's current length are no cells.
    EXPECT_FALSE(model.data(model.index(model.rowCount(), 1)).isValid());
    EXPECT_FALSE(model.data(model.index(0, model.columnCount())).isValid());
}

TEST(NodeModel, FlatAndEmptyCases)
{
    auto font = openFont("DejaVuSans.ttf");
    QZEBffNodeModel model(font->file->findNode("/OTF/head/Struct"), nullptr);
    const QModelIndex cell = model.index(0, 0);
    EXPECT_FALSE(model.parent(cell).isValid());
    EXPECT_EQ(model.rowCount(cell), 0);
    EXPECT_EQ(model.columnCount(cell), 0);
    EXPECT_FALSE(model.index(0, 0, cell).isValid());
    EXPECT_FALSE(model.data(QModelIndex()).isValid());
    QZEBffNodeModel other(font->file->findNode("/OTF/head/Struct"), nullptr);
    EXPECT_FALSE(model.data(other.index(0, 0)).isValid());

    QZEBffNodeModel value(font->value("/OTF/head/Struct/unitsPerEm"), nullptr);
    EXPECT_EQ(value.rowCount(), 0);
    EXPECT_EQ(value.columnCount(), 0);
    QZEBffNodeModel none(nullptr, nullptr);
    EXPECT_EQ(none.rowCount(), 0);
    EXPECT_EQ(none.columnCount(), 0);
    EXPECT_FALSE(none.data(none.index(0, 0)).isValid());
}

TEST(NodeModel, ClosedFileLeavesCountsAndInvalidCells)
{
    auto font = openFont("DejaVuSans.ttf");
    QZEBffNodeModel model(font->file->findNode("/OTF/head/Struct"), nullptr);
    auto* list = qobject_cast<QZEBffList*>(font->file->findNode("/OTF/gasp/List"));
    QZEBffNodeModel listModel(list, nullptr);
    const int rows = model.rowCount();
    const int listRows = listModel.rowCount();
    ASSERT_GT(rows, 0);
    font->file.reset();
    EXPECT_EQ(model.rowCount(), rows);
    EXPECT_EQ(model.columnCount(), 4);
    EXPECT_EQ(listModel.rowCount(), listRows);
    for (int column = 0; column < 4; ++column) {
        EXPECT_FALSE(model.data(model.index(0, column)).isValid()) << column;
        EXPECT_FALSE(listModel.data(listModel.index(0, column)).isValid()) << column;
    }
}

// The last column of a list row is the list's information with that row as
// the loaded element, read after the row was selected.
TEST(NodeModel, ListInformationIsReadOnTheRowsElement)
{
    auto font = openFont("DejaVuSans.ttf");
    auto* list = qobject_cast<QZEBffList*>(font->file->findNode("/OTF/hmtx/List"));
    ASSERT_NE(list, nullptr);
    ASSERT_GT(list->count(), 3u);
    ElementDictionary dictionary;
    QZEBffNodeModel model(list, nullptr);
    const int last = model.columnCount() - 1;
    ASSERT_GE(last, 2);
    for (int row : {3, 0, 2})
        EXPECT_EQ(model.data(model.index(row, last)).toString(), QStringLiteral("element %1").arg(row));
    // An edit of the loaded element survives reading another row: the list
    // stores it before it loads that row's element.
    ASSERT_TRUE(list->selectElement(2));
    auto* field = qobject_cast<QZEBffValue*>(list->findNode(list->elementNames()[0].constData(), 3));
    ASSERT_NE(field, nullptr);
    field->changeInteger(777);
    EXPECT_NE(model.data(model.index(0, 1)).toString(), QStringLiteral("777"));
    EXPECT_EQ(list->current(), 0);
    EXPECT_EQ(model.data(model.index(2, 1)).toString(), QStringLiteral("777"));
}
