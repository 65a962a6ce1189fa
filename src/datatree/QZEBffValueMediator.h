// Binds a QLineEdit to a value node: shows the value's text, judges every
// edit with a validator of the value's type, writes the text back when
// editing finishes and colours the text red while an edit is pending.
#pragma once

#include "datatree/QZEBffMediator.h"
#include "datatree/QZEBffValidator.h"

#include <QPointer>
#include <QString>

#include <QLineEdit>
class QZEBffNode;

class QZEBffValueMediator : public QZEBffMediator
{
    Q_OBJECT

public:
    explicit QZEBffValueMediator(QObject* parent = nullptr);
    ~QZEBffValueMediator() override;

    void setXNode(const QZEBffXNode& handle) override;
    void setWidget(QObject* widget) override;
    void updateWidget() override;
    bool setChanged(bool changed) override;

    QLineEdit* widget() const { return lineEdit; }
    const QZEBffValidator& valueValidator() const { return validator; }

public slots:
    void watchFormat(const char* path) override;
    void changeFormat() override;
    void checkInput(const QString& text);

private:
    // The value's text, "void" for a node that is no value, "null" for none.
    QString shownText();

    // Not owned; guarded because the line edit may die before the mediator.
    QPointer<QLineEdit> lineEdit;
    QZEBffValidator validator;
    QString lastText;
};

// A mediator living as a Qt child of parent, bound to the node (or to the node
// at path in owner's tree) and to the line edit, and shown at once.
void makeValueMediator(QObject* parent, QZEBffNode* node, QLineEdit* edit);
void makeValueMediator(QObject* parent, QZEBffNode* owner, const char* path, QLineEdit* edit);
