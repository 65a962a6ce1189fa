/*
 * Keeps one widget for one node path of a file, and looks the node up by that path on each call
 * instead of holding a pointer to it. The base makeWidget only drops the widget; an override
 * builds one between beginWidgetChange and endWidgetChange, and the latter emits widgetChanged if
 * the widget was replaced. Qt may delete the widget or its parent at its own time, so their
 * destroyed signals clear the pointers here. The focus editor is shared by all editors:
 * updateFocus sets it, clearFocus and the destructor reset it.
 */
#include "browser/QZEBffEditor.h"

#include "app/postMessage.h"
#include "browser/QZEBffBrowserApplication.h"
#include "browser/QZEBffBrowserMainWindow.h"
#include "datatree/QZEBffFile.h"

#include <QCoreApplication>
#include <QLayout>
#include <QMainWindow>
#include <QRect>
#include <QVBoxLayout>
#include <QWidget>

QZEBffEditor* QZEBffEditor::focusEditor = nullptr;

QZEBffEditor::QZEBffEditor(QZEBffFile* file, const char* path, QObject* parent, const char* objectName)
    : QZEBffEditorInterface(parent, objectName)
    , m_nodePath(path)
    , m_file(file)
{
}

QZEBffEditor::~QZEBffEditor()
{
    if (m_parentWidget)
        disconnect(m_parentWidget, &QObject::destroyed, this, &QZEBffEditor::forgetParent);
    // The editor deletes its widget itself, even though a Qt parent may own it too; Qt then takes
    // the widget off its parent.
    dropWidget();
    if (focusEditor == this)
        focusEditor = nullptr;
}

QZEBffNode* QZEBffEditor::node()
{
    QZEBffFile* owner = file();
    if (!owner)
        return nullptr;
    const QByteArray path = nodePath();
    return owner->findNode(path.constData(), 3);
}

QByteArray QZEBffEditor::nodePath() { return m_nodePath; }
QZEBffFile* QZEBffEditor::file() { return m_file; }
QZEBffEditor::EditType QZEBffEditor::editType() { return m_editType; }
QWidget* QZEBffEditor::widget() { return m_widget; }
QWidget* QZEBffEditor::parentWidget() { return m_parentWidget; }

QZEBffSelection QZEBffEditor::selection()
{
    const QByteArray path = nodePath();
    return QZEBffSelection(path.constData());
}

bool QZEBffEditor::hasFocus() { return focusEditor == this; }

QString QZEBffEditor::editTitle() { return m_widget ? m_widget->windowTitle() : QString(); }

void QZEBffEditor::watchWidget(bool on)
{
    if (!m_widget)
        return;
    // The unique connection makes a second call harmless: placeWidget may already watch a widget
    // that endWidgetChange watches again.
    if (on)
        connect(m_widget, &QObject::destroyed, this, &QZEBffEditor::forgetWidget, Qt::UniqueConnection);
    else
        disconnect(m_widget, &QObject::destroyed, this, &QZEBffEditor::forgetWidget);
}

void QZEBffEditor::setParentWidget(QWidget* parent, int mode)
{
    if (parent == m_parentWidget)
        return;
    if (m_parentWidget)
        disconnect(m_parentWidget, &QObject::destroyed, this, &QZEBffEditor::forgetParent);
    if (m_widget) {
        m_widget->hide();
        // The modes matter only for a main window; another non-null parent gets the widget in its
        // own layout whatever the mode says.
        auto* window = qobject_cast<QMainWindow*>(parent);
        if (window && mode == PlaceNowhere) {
            // A clone's widget stays a window of its own.
        } else if (window && mode == PlaceInCentralWidget) {
            QWidget* central = window->centralWidget();
            if (central && central->layout())
                central->layout()->addWidget(m_widget);
        } else if (parent) {
            placeWidget(parent, m_widget);
        }
        // Read back from the widget, since adding it to a layout makes the layout's owner its
        // parent: in central mode that is the central widget, not the main window passed in.
        m_parentWidget = m_widget->parentWidget();
    } else {
        m_parentWidget = parent;
    }
    if (m_visible && m_widget)
        m_widget->show();
    if (m_parentWidget)
        connect(m_parentWidget, &QObject::destroyed, this, &QZEBffEditor::forgetParent, Qt::UniqueConnection);
}

void QZEBffEditor::placeWidget(QWidget* parent, QWidget* widget)
{
    if (!parent || !widget)
        return;
    // The layout added here belongs to the parent, and addWidget makes the widget a child of that
    // parent.
    if (!parent->layout())
        parent->setLayout(new QVBoxLayout);
    parent->layout()->addWidget(widget);
    // An application display places itself through this call before the
    // chain takes it over; an editor without a widget adopts it at once, so
    // that the display hooks see it as the editor's widget.
    if (!m_widget) {
        m_widget = widget;
        watchWidget(true);
    }
}

bool QZEBffEditor::isToolType()
{
    // Types 4, 5 and 6 pass; 3 does not, and a negative type such as -1 wraps to a huge number and
    // fails the upper bound.
    const unsigned type = unsigned(editType());
    return type >= 4 && type <= 6;
}

bool QZEBffEditor::isDisplayWidget()
{
    QZEBffBrowserApplication* app = QZEBffBrowserApplication::instance();
    return app && app->isDisplayWidget(widget());
}

void QZEBffEditor::dropWidget()
{
    if (!m_widget)
        return;
    QWidget* gone = m_widget;
    // Cleared before the delete, so that code run by the deletion finds no widget instead of a
    // half-destroyed one.
    m_widget = nullptr;
    // A replacement may be given the freed address; remember the drop
    // instead of comparing pointers.
    if (gone == m_previousWidget) {
        m_previousWidget = nullptr;
        m_previousDropped = true;
    }
    // Cuts every connection from the widget's signals, including destroyed, so forgetWidget does
    // not run for this deletion.
    gone->disconnect();
    delete gone;
}

// Opens a change that endWidgetChange must close. The old pointer is kept only to tell later
// whether the widget was replaced.
void QZEBffEditor::beginWidgetChange()
{
    if (m_widget) {
        m_widget->hide();
        watchWidget(false);
    }
    m_previousWidget = m_widget;
    m_previousDropped = false;
}

void QZEBffEditor::endWidgetChange()
{
    if (m_widget) {
        updateEditTitle();
        m_widget->setVisible(m_visible);
        watchWidget(true);
    }
    // A reused widget gives no signal; a new one is announced, and a drop without replacement
    // announces null.
    const bool changed = m_previousDropped || m_widget != m_previousWidget;
    // Reset before the signal, so that a slot which starts another change does not get its state
    // overwritten on return.
    m_previousWidget = nullptr;
    m_previousDropped = false;
    if (changed)
        emit widgetChanged(m_widget);
}

void QZEBffEditor::show()
{
    // Kept even without a widget: endWidgetChange applies the flag to a widget built later.
    m_visible = true;
    if (m_widget)
        m_widget->show();
}

void QZEBffEditor::hide()
{
    m_visible = false;
    if (m_widget)
        m_widget->hide();
}

void QZEBffEditor::setFocus()
{
    if (m_widget)
        m_widget->setFocus(Qt::OtherFocusReason);
    // Called directly, so the editor becomes the focus editor even when it has no widget or the
    // widget cannot take the focus.
    updateFocus(true);
}

void QZEBffEditor::clearFocus()
{
    if (m_widget)
        m_widget->clearFocus();
    if (focusEditor == this)
        focusEditor = nullptr;
}

void QZEBffEditor::setGeometry(const QRect& rect)
{
    if (m_parentWidget)
        m_parentWidget->setGeometry(rect);
    else if (m_widget)
        m_widget->setGeometry(rect);
}

void QZEBffEditor::setEditTitle(const QString& title)
{
    // The title lives only in the widget, so without one it is discarded; an unchanged title sends
    // no signal.
    if (!m_widget || m_widget->windowTitle() == title)
        return;
    m_widget->setWindowTitle(title);
    emit editTitleChanged(title);
}

void QZEBffEditor::setEditType(EditType type)
{
    if (type == m_editType)
        return;
    m_editType = type;
    // Set before the build, which reads it, and reset to the full type so that an earlier
    // fall-through to tables does not stick.
    m_builtKind = int(type);
    makeWidget();
}

void QZEBffEditor::makeWidget() { dropWidget(); }

void QZEBffEditor::updateFocus(bool focus)
{
    // A loss of focus changes nothing: the editor stays the focus editor until another gains
    // focus, clearFocus runs or it is destroyed.
    if (!focus || focusEditor == this)
        return;
    focusEditor = this;
    QZEBffBrowserApplication* app = QZEBffBrowserApplication::instance();
    if (app && app->mainWindow())
        app->mainWindow()->enableDisableActions();
}

void QZEBffEditor::updateEditTitle()
{
    QString title = tr("no file");
    if (QZEBffFile* owner = file()) {
        title = owner->filePath;
        if (!(owner->access() & QZEBffNode::AccessWrite))
            title += tr("(read only)");
    }
    const QByteArray path = nodePath();
    // The parts are joined without a separator: file path "f" without write access and node path
    // "/n" give "f(read only)/n" when untranslated.
    title += QString::fromLocal8Bit(path.constData());
    setEditTitle(title);
}

void QZEBffEditor::setNoSelection() {}

void QZEBffEditor::setNodeSelected(const char*) { setNoSelection(); }

void QZEBffEditor::forgetWidget()
{
    m_widget = nullptr;
    // If the widget dies during a change, the saved pointer must go too, or endWidgetChange would
    // compare against a dead address.
    if (m_previousWidget == sender())
        m_previousWidget = nullptr;
}

void QZEBffEditor::forgetParent() { m_parentWidget = nullptr; }

void QZEBffEditor::postPathMessage(const char* text)
{
    const QByteArray path = nodePath();
    postMessage(QCoreApplication::translate("QZEBffEditor", text).arg(QString::fromLocal8Bit(path.constData())),
                true);
}

void QZEBffEditor::importFile() { postPathMessage("[ERROR] Don't know how to import file to node \"%1\"."); }
void QZEBffEditor::exportFile() { postPathMessage("[ERROR] Don't know how to export node \"%1\" to file."); }
void QZEBffEditor::print() { postPathMessage("[ERROR] Don't know how to print node \"%1\"."); }
// Unlike import, export and print, which post an error, the commands from here on do nothing
// unless overridden.
void QZEBffEditor::copy() {}
void QZEBffEditor::cut() {}
void QZEBffEditor::paste() {}
void QZEBffEditor::create() {}
void QZEBffEditor::fixup(int) {}
