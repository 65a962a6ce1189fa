// Editor of a node grid's value cells (the grid paints the others and puts
// this on the cell being edited): shows one value node, checks every
// keystroke with the value's validator, writes the value when editing
// finishes, and hands Up and Down to the grid's keyboard navigation.
#pragma once

#include "datatree/QZEBff.h"
#include "datatree/QZEBffValueMediator.h"

#include <QLineEdit>
#include <QString>

class QZEBffNode;
class QZEBffWidget;

class QZEBffLineEdit : public QLineEdit, public QZEBff
{
    Q_OBJECT

public:
    explicit QZEBffLineEdit(QWidget* parent = nullptr);
    ~QZEBffLineEdit() override;

    void setNode(QZEBffNode* node);
    void setNode(QZEBffNode* root, const char* path);
    void chooseFont(QZEBffNode* node);
    void setFixedFont(bool fixed);
    void applyCellLook();
    void takeFocus();
    void selectRow(bool bshift);
    // Writes a pending edit into the node; nothing when there is none.
    void commit();

    QByteArray nodePath() const { return mediator.xnode().path(); }
    bool isPending() const { return mediator.isChanged(); }
    bool hasFixedFont() const { return bfixedFont; }
    const QString& lastGood() const { return lastGoodText; }
    QZEBffWidget* owner() const { return ownerWidget; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void checkInput(const QString& text);
    void takeShownText();

    QZEBffWidget* ownerWidget = nullptr;
    QZEBffValueMediator mediator;
    bool bfixedFont = false;
    // The last text the validator accepted, or that the node gave: a rejected
    // keystroke brings it back.
    QString lastGoodText;
};
