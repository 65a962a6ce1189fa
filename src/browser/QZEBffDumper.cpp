#include "browser/QZEBffDumper.h"

#include "datatree/QZEBffNode.h"

#include <QPlainTextEdit>
#include <QTextStream>
#include <QVBoxLayout>

QZEBffDumper::QZEBffDumper(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
    , m_view(new QPlainTextEdit(this))
{
    m_view->setReadOnly(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_view);
}

QZEBffDumper::~QZEBffDumper() = default;

QString QZEBffDumper::text() const { return m_view->toPlainText(); }

void QZEBffDumper::setNode(QZEBffNode* node)
{
    if (node)
        m_node.setNode(node);
    else
        m_node = QZEBffXNode();
    setWindowTitle(fileTitle(node));
    QString dump;
    if (QZEBffNode* shown = m_node.validate()) {
        QTextStream stream(&dump);
        shown->dumpXml(stream, 100, nullptr, nullptr);
    }
    m_view->setPlainText(dump);
}

void QZEBffDumper::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    emit focusChanged(true);
}

void QZEBffDumper::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    emit focusChanged(false);
}
