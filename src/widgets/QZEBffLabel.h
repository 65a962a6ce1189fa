// Text cell of a node grid: titles, element numbers, type and child names,
// fold toggles and dictionary texts. A click selects its row (or folds), its
// context menu is the grid's edit menu, and it paints itself yellow while its
// row is selected.
#pragma once

#include "datatree/QZEBff.h"

#include <QByteArray>
#include <QLabel>
#include <QPointer>

class QZEBffNode;
class QZEBffWidget;

class QZEBffLabel : public QLabel, public QZEBff
{
    Q_OBJECT

public:
    enum Mode {
        PlainMode = 0,
        TitleMode = 1,
        IndexMode = 2,
        TypeMode = 3,
        NameMode = 4,
        ToggleMode = 5,
        DescriptionMode = 6,
        InformationMode = 7
    };

    explicit QZEBffLabel(QWidget* parent = nullptr, Qt::WindowFlags f = Qt::WindowFlags());
    ~QZEBffLabel() override;

    void setMode(int mode);
    int labelMode() const { return mode; }
    const QByteArray& path() const { return labelPath; }
    const QByteArray& selectionNodePath() const { return selectionPath; }
    QZEBffWidget* owner() const { return ownerWidget; }

    // Setters used by the grid's cell pass.
    void setColumnTitle(const char* entry);
    void setNodeTitle(int column);
    void setIndexEntry(int index);
    void setTypeNode(QZEBffNode* node);
    void setNameEntry(const char* name);
    void setToggleEntry(const char* subPath);
    void setDescriptionNode(QZEBffNode* node);
    void setInformationNode(QZEBffNode* node);

    QZEBffNode* node() const;
    bool isSelected() const;
    void selectRow(bool bshift, bool bnoclear);

    // Pixel width of the label's text in its font.
    int textWidth() const;
    // The colour scheme of a mode: white on blue (grey while inactive) for
    // titles and indices, black on white for the rest. Labels keep the
    // palette they inherit; this is for painting a table directly.
    static QPalette modePalette(int mode);
    void setPlainText(const QString& text);

public slots:
    void watchFormat(const char* path);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void fixCellHeight();
    void applyModeStyle();
    void updateFormatConnection();
    void setPaths(const QByteArray& path);
    QByteArray gridPath() const;
    QZEBffNode* rootNode() const;

    QZEBffWidget* ownerWidget = nullptr;
    QByteArray labelPath;
    QByteArray selectionPath;
    int mode = -1;
    // The file whose changes refresh a description or information label.
    QPointer<QZEBffNode> watchedRoot;
};
