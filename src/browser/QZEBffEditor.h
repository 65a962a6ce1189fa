// The browser's editor object, reduced to what the application's viewer
// hooks use: the widget it shows, where it is placed, its file node, node
// path and selection.
#pragma once

#include "datatree/QZEBffSelection.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>

class QWidget;
class QZEBffFile;

class QZEBffEditor : public QObject
{
    Q_OBJECT

public:
    QZEBffEditor(QZEBffFile* file, const QByteArray& nodePath, QObject* parent = nullptr);
    ~QZEBffEditor() override;

    QWidget* widget() const { return m_widget; }
    QWidget* parentWidget() const { return m_parentWidget; }
    void setParentWidget(QWidget* parent) { m_parentWidget = parent; }
    // Makes `widget` the editor's widget, a child of `parent`.
    void placeWidget(QWidget* parent, QWidget* widget);
    QZEBffFile* file() const { return m_file; }
    QByteArray nodePath() const { return m_nodePath; }
    void setNodePath(const QByteArray& path) { m_nodePath = path; }
    QZEBffSelection selection() const { return m_selection; }
    void setSelection(const QZEBffSelection& selection) { m_selection = selection; }
    bool hasFocus() const { return m_focus; }

    // Remakes the shown widget so that every value is formatted again.
    void makeWidget();

signals:
    void focusChanged(bool focus);

public slots:
    void updateFocus(bool focus);

private:
    QZEBffFile* m_file;
    QByteArray m_nodePath;
    QZEBffSelection m_selection;
    QPointer<QWidget> m_widget;
    QPointer<QWidget> m_parentWidget;
    bool m_focus = false;
};
