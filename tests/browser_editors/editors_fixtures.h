// Helpers of the editor tests: a copy of an installed test font opened with
// the table and layout table nodes, and an editor of the browser's class on
// one of its nodes.
#pragma once

#include "tables/tables_fixtures.h"

#include "browser/QZEBffDrawWindow.h"
#include "layouttables/layoutTableNodes.h"

#include <QTableWidget>

#include <memory>

namespace editors_test {

using tables_test::OpenFont;

inline std::unique_ptr<OpenFont> openFont(const std::string& installed)
{
    registerLayoutTableNodes();
    return OpenFont::copyOf(installed);
}

// An editor of the class the browser makes, its widget built for type.
inline std::unique_ptr<QZEBffDrawWindow> editorOn(QZEBffOTF* file, const char* path, QZEBffEditor::EditType type)
{
    auto editor = std::make_unique<QZEBffDrawWindow>(file, path, nullptr, "BrowserEditor");
    editor->setEditType(type);
    return editor;
}

// Records the file and path of every selectNode or takeNode an editor
// sends; the path is copied while the signal runs.
class NodeRecorder
{
public:
    template <typename Signal>
    NodeRecorder(QZEBffEditorInterface* editor, Signal signal)
    {
        connection = QObject::connect(editor, signal, [this](QZEBffFile* file, const char* path) {
            files << file;
            paths << QByteArray(path);
        });
    }
    ~NodeRecorder() { QObject::disconnect(connection); }
    NodeRecorder(const NodeRecorder&) = delete;
    NodeRecorder& operator=(const NodeRecorder&) = delete;

    int count() const { return int(paths.size()); }

    QList<QZEBffFile*> files;
    QList<QByteArray> paths;
    QMetaObject::Connection connection;
};

inline QStringList headerLabels(QTableWidget* table)
{
    QStringList labels;
    for (int c = 0; c < table->columnCount(); ++c)
        labels << (table->horizontalHeaderItem(c) ? table->horizontalHeaderItem(c)->text() : QString());
    return labels;
}

inline QString cellText(QTableWidget* table, int row, int column)
{
    QTableWidgetItem* item = table->item(row, column);
    return item ? item->text() : QString();
}

} // namespace editors_test
