// Reduced stand-in of the dump display, enough for the dump window editor:
// it shows the XML dump of one node and reports its keyboard focus. The
// dump display proper replaces it.
#pragma once

#include "datatree/QZEBff.h"
#include "datatree/QZEBffXNode.h"

#include <QWidget>

class QPlainTextEdit;
class QZEBffNode;

class QZEBffDumper : public QWidget, public QZEBff
{
    Q_OBJECT

public:
    explicit QZEBffDumper(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~QZEBffDumper() override;

    QString text() const;

signals:
    void focusChanged(bool focus);

public slots:
    void setNode(QZEBffNode* node);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QZEBffXNode m_node;
    QPlainTextEdit* m_view;
};
