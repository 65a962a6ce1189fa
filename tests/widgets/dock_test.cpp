// The node dock: a grid as the dock's widget, docked left or right only,
// list tables without their comment column, shown nodes passed on.
#include "grid_fixtures.h"

#include "widgets/QZEBffDockWidget.h"

#include <QMainWindow>
#include <gtest/gtest.h>

namespace {

QList<QByteArray> columnKeys(const QZEBffWidget& grid)
{
    QList<QByteArray> keys;
    for (const QZEBffWidget::ColumnEntry& column : grid.columnEntries())
        keys << column.entry;
    return keys;
}

} // namespace

TEST(NodeDock, HoldsAGridWithoutCommentColumnDockedLeftOrRight)
{
    GridFile file;
    QMainWindow window;
    auto* dock = new QZEBffDockWidget(QStringLiteral("Points"), &window);
    EXPECT_EQ(dock->windowTitle(), QStringLiteral("Points"));
    EXPECT_EQ(dock->nodeWidget(), nullptr);
    // Without a grid a node goes nowhere.
    dock->setNode(file.findNode("/OTF/List", 3));

    dock->createNodeWidget();
    QZEBffWidget* grid = dock->nodeWidget();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->parentWidget(), dock);
    EXPECT_EQ(dock->allowedAreas(), Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    EXPECT_FALSE(dock->isAreaAllowed(Qt::TopDockWidgetArea));
    ASSERT_NE(grid->hiddenColumnList(false), nullptr);
    EXPECT_TRUE(grid->hiddenColumnList(false)->contains("#c#"));

    window.addDockWidget(Qt::RightDockWidgetArea, dock);
    window.resize(600, 400);
    window.show();
    dock->setNode(file.findNode("/OTF/List", 3));
    settle();
    EXPECT_EQ(grid->handle().path(), QByteArray("/OTF/List"));
    EXPECT_EQ(grid->offsetY(), 0);
    const QList<QByteArray> keys = columnKeys(*grid);
    EXPECT_TRUE(keys.contains("#i#"));
    EXPECT_FALSE(keys.contains("#c#"));

    // A plain grid of the same list keeps its comment column.
    QZEBffWidget plain;
    plain.resize(600, 400);
    plain.show();
    plain.setNode(file.findNode("/OTF/List", 3), 0, 0, 0, 0);
    settle();
    EXPECT_TRUE(columnKeys(plain).contains("#c#"));

    dock->setNode(file.findNode("/OTF/head", 3));
    settle();
    EXPECT_EQ(grid->handle().path(), QByteArray("/OTF/head"));
}
