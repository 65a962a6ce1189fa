/*
 * Binds one value node at a time to a line edit through the mediator. setNode swaps the node,
 * shows its text and starts with no pending edit; typed text then goes through checkInput, which
 * accepts or restores it and marks the edit as pending for commit. Taking the focus selects the
 * node's row in the owning grid, and the grid sees key presses before the editor does.
 */
#include "widgets/QZEBffLineEdit.h"

#include "datatree/QZEBffNode.h"
#include "datatree/QZEBffValue.h"
#include "widgets/QZEBffWidget.h"

#include <QKeyEvent>
#include <QPalette>

QZEBffLineEdit::QZEBffLineEdit(QWidget* parent) : QLineEdit(parent)
{
    ownerWidget = qobject_cast<QZEBffWidget*>(parent);
    mediator.setWidget(this);
    // The mediator's own keystroke check keeps its last good text only from
    // keystrokes, so after a rebinding a rejected key would bring back the
    // text of the node shown before. This cell keeps the last good text
    // itself and sets it whenever it shows a node.
    disconnect(this, &QLineEdit::textEdited, &mediator, &QZEBffValueMediator::checkInput);
    connect(this, &QLineEdit::textEdited, this, &QZEBffLineEdit::checkInput);
    // Runs after the mediator wrote (editingFinished) or refreshed the text
    // (a format change), both connected before.
    connect(this, &QLineEdit::editingFinished, this, &QZEBffLineEdit::takeShownText);
    connect(&mediator.xnode(), qOverload<const char*>(&QZEBffXNode::formatChanged), this,
            [this](const char*) {
                // During a pending edit the shown text is the user's, so checkInput alone decides
                // what counts as good.
                if (!mediator.isChanged())
                    takeShownText();
            });
    mediator.updateWidget();
    takeShownText();
    applyCellLook();
}

QZEBffLineEdit::~QZEBffLineEdit() = default;

void QZEBffLineEdit::takeShownText()
{
    lastGoodText = text();
}

void QZEBffLineEdit::checkInput(const QString& typed)
{
    // validate may alter both arguments, so it gets copies. Only Invalid is rejected; intermediate
    // input stays. With "12" as the last good text, a rejected x typed after the 1 gives "1x2"
    // with the cursor at 2: the text returns to "12" and the cursor to 1. setText does not emit
    // textEdited, so this does not call itself.
    QString copy = typed;
    int pos = cursorPosition();
    if (mediator.valueValidator().validate(copy, pos) != QValidator::Invalid) {
        lastGoodText = typed;
    } else {
        const int cursor = cursorPosition();
        setText(lastGoodText);
        setCursorPosition(qMin(cursor > 0 ? cursor - 1 : 0, int(lastGoodText.size())));
    }
    mediator.setChanged(true);
}

void QZEBffLineEdit::setNode(QZEBffNode* node)
{
    if (node) {
        chooseFont(node);
        mediator.setXNode(QZEBffXNode(node));
    } else {
        mediator.setXNode(QZEBffXNode::null);
    }
    mediator.updateWidget();
    // Clears the mark only after the new text is in place; an edit still wanted must be committed
    // before rebinding.
    mediator.setChanged(false);
    takeShownText();
}

void QZEBffLineEdit::setNode(QZEBffNode* root, const char* path)
{
    QZEBffNode* node = root && path ? root->findNode(path, 3) : nullptr;
    setNode(node);
}

void QZEBffLineEdit::chooseFont(QZEBffNode* node)
{
    auto* value = qobject_cast<QZEBffValue*>(node);
    setFixedFont(value && value->valueType() != 1);
}

void QZEBffLineEdit::setFixedFont(bool fixed)
{
    // The flag starts false, so a first call with false leaves the inherited font alone.
    if (fixed == bfixedFont)
        return;
    setFont(fixed ? QZEBffWidget::valueFont : QZEBffWidget::plainFont);
    bfixedFont = fixed;
}

void QZEBffLineEdit::applyCellLook()
{
    setFrame(false);
    setFixedHeight(QZEBffWidget::fontHeight + 2 * QZEBffWidget::cellPadding);
    // Starts from the current palette, so another call would darken the text and lighten the base
    // once more.
    QPalette p = palette();
    p.setBrush(QPalette::Disabled, QPalette::Text, QBrush(p.color(QPalette::Disabled, QPalette::Text).darker(200)));
    p.setBrush(QPalette::Disabled, QPalette::Base, QBrush(p.color(QPalette::Disabled, QPalette::Base).lighter(150)));
    setPalette(p);
}

void QZEBffLineEdit::takeFocus()
{
    setFocus(Qt::OtherFocusReason);
}

void QZEBffLineEdit::selectRow(bool bshift)
{
    if (!ownerWidget)
        return;
    const QByteArray path = nodePath();
    ownerWidget->updateSelection(path.constData(), bshift, true, true);
}

void QZEBffLineEdit::commit()
{
    if (mediator.isChanged())
        mediator.changeFormat();
}

void QZEBffLineEdit::mousePressEvent(QMouseEvent* event)
{
    QLineEdit::mousePressEvent(event);
}

void QZEBffLineEdit::keyPressEvent(QKeyEvent* event)
{
    if (ownerWidget && ownerWidget->moveSelection(event))
        return;
    QLineEdit::keyPressEvent(event);
}

void QZEBffLineEdit::focusInEvent(QFocusEvent* event)
{
    selectRow(false);
    QLineEdit::focusInEvent(event);
}
