/*
 * Typed text runs through checkInput for a verdict and then, when editing finishes, through
 * changeFormat into the node, after which the edit shows whatever the node now holds. In the other
 * direction updateWidget and watchFormat copy the node's text into the edit. Both directions share
 * the handle, which finds the node by path, and a validator set up in setXNode. Call setXNode
 * before updateWidget, because the alignment follows the validator's type.
 */
#include "datatree/QZEBffValueMediator.h"

#include "datatree/QZEBffNode.h"
#include "datatree/QZEBffValue.h"

#include <QLineEdit>
#include <QPalette>

QZEBffValueMediator::QZEBffValueMediator(QObject* parent)
    : QZEBffMediator(parent), validator(nullptr, QZEBffValidator::CharPtr, QZEBffValidator::Decimal, 4)
{
}

QZEBffValueMediator::~QZEBffValueMediator() = default;

QString QZEBffValueMediator::shownText()
{
    return handle.text();
}

void QZEBffValueMediator::setXNode(const QZEBffXNode& other)
{
    QZEBffMediator::setXNode(other);
    // The settings are copied, so a later type, mode or length change on the node reaches this
    // validator only through another setXNode.
    if (QZEBffValue* value = handle.valueNode()) {
        const QZEBffValidator* v = value->validator();
        validator.setType(v->type());
        validator.setMode(v->mode());
        validator.setLength(v->length());
    } else {
        validator.setType(QZEBffValidator::CharPtr);
        validator.setMode(QZEBffValidator::Decimal);
        validator.setLength(4);
    }
}

void QZEBffValueMediator::setWidget(QObject* widget)
{
    // Anything but a QLineEdit casts to null, which detaches the current edit.
    QLineEdit* edit = qobject_cast<QLineEdit*>(widget);
    if (edit == lineEdit)
        return;
    if (lineEdit) {
        disconnect(lineEdit, nullptr, this, nullptr);
        disconnect(this, nullptr, lineEdit, nullptr);
    }
    lineEdit = edit;
    if (edit) {
        connect(edit, &QLineEdit::editingFinished, this, &QZEBffValueMediator::changeFormat);
        connect(edit, &QLineEdit::textEdited, this, &QZEBffValueMediator::checkInput);
    }
}

void QZEBffValueMediator::updateWidget()
{
    if (!lineEdit)
        return;
    // The previous blocking state is restored at the end, so a caller that had already blocked the
    // signals keeps them blocked.
    const bool blocked = lineEdit->blockSignals(true);
    const bool text = validator.type() == QZEBffValidator::CharPtr;
    const Qt::Alignment alignment = text ? Qt::AlignLeft : Qt::AlignRight;
    if (lineEdit->alignment() != alignment)
        lineEdit->setAlignment(alignment);
    QZEBffNode* node = handle.validate();
    lineEdit->setEnabled(node && (node->access() & QZEBffNode::AccessWrite));
    // Setting a text lays it out anew, also the same text: a grid rebinding
    // its cells on every scroll step meets many of them.
    const QString shown = shownText();
    if (lineEdit->text() != shown)
        lineEdit->setText(shown);
    // Strings show their beginning, numbers their last digits.
    if (text)
        lineEdit->setCursorPosition(0);
    else
        lineEdit->end(false);
    lineEdit->blockSignals(blocked);
}

void QZEBffValueMediator::watchFormat(const char* path)
{
    if (!lineEdit || !QZEBff::pathStartsWith(path, handle.path().constData()))
        return;
    // QLineEdit::setText moves the cursor to the end, so its position is put back.
    const int cursor = lineEdit->cursorPosition();
    lineEdit->setText(shownText());
    lineEdit->setCursorPosition(cursor);
}

void QZEBffValueMediator::checkInput(const QString& text)
{
    if (!lineEdit)
        return;
    // Validating may rewrite its argument, so it gets a copy and only the verdict counts.
    // Intermediate passes too, which lets a half-typed entry be completed.
    QString copy = text;
    int pos = 0;
    if (validator.validate(copy, pos) != QValidator::Invalid)
        lastText = lineEdit->text();
    else
        lineEdit->setText(lastText);
    setChanged(true);
}

void QZEBffValueMediator::changeFormat()
{
    if (!lineEdit)
        return;
    const QString typed = lineEdit->text();
    if (QZEBffValue* value = handle.valueNode()) {
        // The shown text of a real or fixed-point value does not fix the value
        // exactly: write only a text that differs, so that leaving the field
        // without an edit changes nothing.
        if (typed != value->text()) {
            QPointer<QZEBffValueMediator> self(this);
            value->changeText(typed);
            // Observers of the change may have deleted this mediator or its
            // line edit.
            if (!self || !lineEdit)
                return;
        }
    }
    // Read back from the node: a refused entry gives way to the stored value, and an accepted one
    // appears in the node's own notation.
    const QString shown = shownText();
    if (lineEdit->text() != shown)
        lineEdit->setText(shown);
    setChanged(false);
}

bool QZEBffValueMediator::setChanged(bool c)
{
    if (!QZEBffMediator::setChanged(c))
        return false;
    if (lineEdit) {
        QPalette palette = lineEdit->palette();
        // Only the Active colour group changes; inactive and disabled colours stay.
        palette.setColor(QPalette::Active, QPalette::Text, c ? Qt::red : Qt::black);
        lineEdit->setPalette(palette);
    }
    return true;
}

void makeValueMediator(QObject* parent, QZEBffNode* node, QLineEdit* edit)
{
    if (!parent)
        return;
    // The parent deletes the mediator, hence no mediator without one.
    auto* mediator = new QZEBffValueMediator(parent);
    mediator->setXNode(QZEBffXNode(node));
    mediator->setWidget(edit);
    mediator->updateWidget();
}

void makeValueMediator(QObject* parent, QZEBffNode* owner, const char* path, QLineEdit* edit)
{
    if (!parent || !owner || !path || !edit)
        return;
    auto* mediator = new QZEBffValueMediator(parent);
    // A path that finds no node leaves the edit disabled and showing "null".
    mediator->setXNode(QZEBffXNode(owner, path));
    mediator->setWidget(edit);
    mediator->updateWidget();
}
