// Top-level window holding one node grid, with the grid's edit and view
// actions in its menu bar and change and paste notes in its status bar.
#pragma once

#include "datatree/QZEBff.h"

#include <QMainWindow>
#include <QPointer>

class QZEBffNode;
class QZEBffSelection;
class QZEBffSqueezeInTree;
class QZEBffWidget;

class QZEBffMainWindow : public QMainWindow, public QZEBff
{
    Q_OBJECT

public:
    explicit QZEBffMainWindow(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~QZEBffMainWindow() override;

    void showNode(QZEBffNode* node, int firstRow, QZEBffSqueezeInTree* tree, const QZEBffSelection* sel);
    void setNode(QZEBffNode* node, int firstRow, int depth, int listCount, int maxChildren);
    QZEBffWidget* grid() const { return ffWidget; }
    // The size of the window whose grid gets gridSize: the menu bar takes its
    // own room above the grid.
    QSize sizeForGrid(const QSize& gridSize) const;

public slots:
    void watchFormat(const char* path);
    void showPasteMatch();

private:
    void rewatch();

    QZEBffWidget* ffWidget = nullptr;
    QPointer<QObject> watchedOwner;
};
