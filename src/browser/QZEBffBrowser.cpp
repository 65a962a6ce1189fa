/*
 * Carries the browser widget and hands each command on to it. The constructor makes the widget and
 * gives it to the base editor; from then on the methods fetch it anew through browserWidget() and
 * do nothing when there is none. Only the edit type is also kept here, so that it can be read back
 * without the widget.
 */
#include "browser/QZEBffBrowser.h"
#include "browser/QZEBffBrowserWidget.h"

QZEBffBrowser::QZEBffBrowser(QZEBffFile* file, const char* path, QObject* parent, const char* name)
    : QZEBffEditor(file, path, parent, name)
{
    auto* widget = new QZEBffBrowserWidget(this, "browserwidget");
    beginWidgetChange();
    setWidgetPointer(widget);
    endWidgetChange();
    connect(widget, &QZEBffBrowserWidget::editCaptionChanged, this, &QZEBffEditor::setEditTitle);
}

QZEBffBrowser::~QZEBffBrowser() = default;

QZEBffBrowserWidget* QZEBffBrowser::browserWidget()
{
    // The cast gives null both when the base holds no widget and when it holds one of another
    // class, so callers need a single test.
    return qobject_cast<QZEBffBrowserWidget*>(widget());
}

void QZEBffBrowser::setEditType(QZEBffEditor::EditType type)
{
    // The browser keeps its own widget: the type is for the editors inside.
    m_ownEditType = type;
    if (QZEBffBrowserWidget* w = browserWidget())
        w->setEditType(type);
}

QZEBffEditor::EditType QZEBffBrowser::editType()
{
    return m_ownEditType;
}

void QZEBffBrowser::makeWidget()
{
    // The constructor has made the widget already, so a request to make it only updates the editor
    // inside.
    if (QZEBffBrowserWidget* w = browserWidget())
        w->updateEditor();
}

// Expands to a whole guarded statement with its semicolon, which is why the uses below have none.
#define VORNA_PASS(call)                                                                                          \
    if (QZEBffBrowserWidget* w = browserWidget())                                                                \
        w->call;

void QZEBffBrowser::copy() { VORNA_PASS(copy()) }
void QZEBffBrowser::cut() { VORNA_PASS(cut()) }
void QZEBffBrowser::paste() { VORNA_PASS(paste()) }
void QZEBffBrowser::create() { VORNA_PASS(create()) }
void QZEBffBrowser::fixup(int level) { VORNA_PASS(fixup(level)) }
void QZEBffBrowser::selectParent() { VORNA_PASS(selectParent()) }
void QZEBffBrowser::open() { VORNA_PASS(open()) }
void QZEBffBrowser::openPath(QString path) { VORNA_PASS(openPath(path)) }
void QZEBffBrowser::close() { VORNA_PASS(close()) }
void QZEBffBrowser::closeAll() { VORNA_PASS(closeAll()) }
void QZEBffBrowser::print() { VORNA_PASS(print()) }
void QZEBffBrowser::importFile() { VORNA_PASS(importFile()) }
void QZEBffBrowser::exportFile() { VORNA_PASS(exportFile()) }
void QZEBffBrowser::save() { VORNA_PASS(save()) }
void QZEBffBrowser::saveAs() { VORNA_PASS(saveAs()) }
void QZEBffBrowser::saveAll() { VORNA_PASS(saveAll()) }

#undef VORNA_PASS
