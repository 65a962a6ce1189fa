/*
 * Reuses or builds a dumper for the text dump kind and leaves other kinds to the base class,
 * inside the begin and end steps.
 */
#include "browser/QZEBffDumpWindow.h"

#include "browser/QZEBffDumper.h"

QZEBffDumpWindow::QZEBffDumpWindow(QZEBffFile* file, const char* path, QObject* parent, const char* objectName)
    : QZEBffPowerEdit(file, path, parent, objectName)
{
}

void QZEBffDumpWindow::makeWidget()
{
    if (builtKind() != EditTextDump) {
        QZEBffPowerEdit::makeWidget();
        return;
    }
    beginWidgetChange();
    auto* dumper = qobject_cast<QZEBffDumper*>(widget());
    // A widget of another class must go first, otherwise placeWidget would not adopt the dumper.
    if (widget() && !dumper)
        dropWidget();
    if (!dumper) {
        dumper = new QZEBffDumper(parentWidget(), Qt::WindowFlags());
        placeWidget(parentWidget(), dumper);
        connect(dumper, &QZEBffDumper::focusChanged, this, &QZEBffEditor::updateFocus);
        setWidgetPointer(dumper);
    }
    dumper->setNode(node());
    endWidgetChange();
}
