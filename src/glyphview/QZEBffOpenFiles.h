// Where glyph displays learn which files are open and how to open another:
// the application that keeps the open files registers them here (the layer
// of glyph displays lies below the browser). Without a registration the
// list is empty and there is no open action.
#pragma once

#include <QList>

#include <functional>

class QAction;
class QZEBffFile;

namespace QZEBffOpenFiles {

using FileList = std::function<QList<QZEBffFile*>()>;

// fileNodesChanged(), when the application has that signal, announces
// changes of the list.
void setSource(FileList files, QAction* openAction);
QList<QZEBffFile*> files();
QAction* openAction();

} // namespace QZEBffOpenFiles
