// Helpers of the table node tests: a font file node with this library's
// table classes entered, value lookups and saved tables read back.
#pragma once

#include "fontfile/fontfile_fixtures.h"

#include "datatree/QZEBff.h"
#include "datatree/QZEBffNode.h"
#include "datatree/QZEBffValue.h"
#include "tables/tableNodes.h"

#include <QStringList>
#include <QTemporaryDir>

namespace tables_test {

using namespace fontfile_test;

// A copy of a font in a temporary folder, opened as a font file node with
// the table classes of this library.
struct OpenFont {
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<QZEBffOTF> file;

    explicit OpenFont(const std::vector<uint8_t>& bytes, const char* name = "font.ttf")
    {
        registerTableNodes();
        path = dir.filePath(QString::fromLatin1(name));
        writeFile(path, bytes);
        file = open(path);
    }
    // An installed test font, copied so that saving leaves it alone.
    static std::unique_ptr<OpenFont> copyOf(const std::string& installed)
    {
        QFile source(fontOrFail(installed));
        if (!source.open(QIODevice::ReadOnly))
            return nullptr;
        const QByteArray all = source.readAll();
        const QString suffix = QString::fromStdString(installed).section('.', -1);
        return std::make_unique<OpenFont>(std::vector<uint8_t>(all.begin(), all.end()),
                                          qPrintable("font." + suffix));
    }

    QZEBffValue* value(const char* path) { return qobject_cast<QZEBffValue*>(file->findNode(path)); }
    int integer(const char* path) { return QZEBff::integerAt(file.get(), path); }
    // Children names of a structure, loading it.
    QStringList names(const char* path)
    {
        QStringList list;
        if (QZEBffNode* node = file->findNode(path))
            for (QZEBffNode* child : node->childNames(QZEBffNode::ChildrenLoad | QZEBffNode::ChildrenIfLoaded))
                list << QString::fromLatin1(child->name());
        return list;
    }
    void save()
    {
        file->store();
        ASSERT_EQ(file->lastWriteStatus(), SFNT_OK);
    }
    // The file as saved, reopened with fresh nodes.
    std::unique_ptr<QZEBffOTF> reopen() { return open(path); }
};

// The bytes of one table of a font, or of font fontIndex of a collection.
inline QByteArray tableBytes(const QString& path, const char* tag, uint32_t fontIndex = 0)
{
    FontHolder font;
    if (SfntRead(&font.font, path.toLocal8Bit().constData()) == SFNT_OK)
        return tablesOf(font.font)[SfntStringToTag(tag)];
    CollectionHolder collection;
    if (TTCRead(&collection.ttc, path.toLocal8Bit().constData()) != SFNT_OK ||
        fontIndex >= collection.ttc->header->numFonts)
        return {};
    return tablesOf(collection.ttc->header->fonts[fontIndex])[SfntStringToTag(tag)];
}

} // namespace tables_test
