// Dock that holds one node grid, for windows that show a node beside their
// main view (the glyph editor's point list). Only the left and right dock
// areas take it.
#pragma once

#include "datatree/QZEBff.h"

#include <QDockWidget>

class QZEBffNode;
class QZEBffWidget;

class QZEBffDockWidget : public QDockWidget, public QZEBff
{
    Q_OBJECT

public:
    explicit QZEBffDockWidget(const QString& title, QWidget* parent = nullptr,
                              Qt::WindowFlags flags = Qt::WindowFlags());
    ~QZEBffDockWidget() override;

    // Makes a node grid the dock's widget. The dock is narrow, so the grid
    // leaves out the comment column of list tables.
    void createNodeWidget();
    // The grid made by createNodeWidget, null before.
    QZEBffWidget* nodeWidget() const;

public slots:
    // Shows the node in the grid from its first row; nothing without a grid.
    void setNode(QZEBffNode* node);
};
