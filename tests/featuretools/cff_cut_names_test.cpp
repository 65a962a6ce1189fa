// Glyph rows cut from a CFF font while its glyph list is shown: the names
// the program gives the glyphs afterwards (the character layout export, the
// feature export) are those of the font as saved, read by fontTools.
#include "featuretools_fixtures.h"

#include "datatree/QZEBffList.h"
#include "datatree/QZEBffSelection.h"

#include <QObject>

using namespace featuretools_test;

namespace {

const char* const kHeros = "/usr/share/texmf/fonts/opentype/public/tex-gyre/texgyreheros-regular.otf";

// fontTools' glyph order of a font, one name a line.
QStringList glyphOrder(const QString& path)
{
    const QByteArray out = run(python(), {QStringLiteral("-c"),
                                          QStringLiteral("import sys\nfrom fontTools.ttLib import TTFont\n"
                                                         "print('\\n'.join(TTFont(sys.argv[1]).getGlyphOrder()))"),
                                          path});
    return QString::fromLatin1(out).split('\n', Qt::SkipEmptyParts);
}

// The rows of a character layout file: glyph index -> name.
std::map<int, QString> layoutNames(const QString& path)
{
    std::map<int, QString> names;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return names;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> fields = line.trimmed().split(';');
        bool ok = false;
        const int glyph = fields.size() == 3 ? fields[0].toInt(&ok) : -1;
        if (ok)
            names[glyph] = QString::fromLatin1(fields[2]);
    }
    return names;
}

} // namespace

TEST(CffCutNames, NamesFollowRowsCutWhileTheGlyphListIsShown)
{
    if (!QFileInfo::exists(QString::fromLatin1(kHeros)))
        GTEST_SKIP() << kHeros << " is not installed";
    QTemporaryDir dir;
    OpenFont font = openCopy(QString::fromLatin1(kHeros), dir);
    ASSERT_TRUE(font.file && font.main());
    auto* list = qobject_cast<QZEBffList*>(font.file->findNode("/OTF/CFF /GlyphInfo"));
    ASSERT_NE(list, nullptr);
    // The list shown with a row selected: whenever the font announces a
    // change (the other tables renumbered during the cut as well), the view
    // selects its row again and its Comment column names the rows.
    ASSERT_TRUE(list->selectElement(6));
    QZEBffOTFMainNode* main = font.main();
    QStringList comments;
    const QMetaObject::Connection shown = QObject::connect(font.file.get(), qOverload<>(&QZEBffFile::formatChanged), [&] {
        list->selectElement(6);
        comments.clear();
        for (unsigned i = 0; i < 10; ++i)
            comments << QString::fromLatin1(main->glyphName(i));
    });

    vorna::test::MessageCapture messages;
    const int count = font.file->glyphCount(0);
    font.file->remove(QZEBffSelection(list->nodePath().constData(), 6, 6), 1, true);
    ASSERT_EQ(font.file->glyphCount(0), count - 1) << messages.lines().join('\n').toStdString();
    // What the view showed after the cut, and the layout exported before the
    // save; the list is closed for the save.
    const QStringList shownNames = comments;
    QObject::disconnect(shown);
    const QString before = dir.filePath("before-save.cha");
    ASSERT_TRUE(main->exportTo(before, "cha"));
    list->selectElement(unsigned(-1));
    font.file->store();
    ASSERT_EQ(font.file->lastWriteStatus(), SFNT_OK);
    const QStringList order = glyphOrder(font.path);
    ASSERT_EQ(order.size(), font.file->glyphCount(0));
    EXPECT_EQ(shownNames.join(' ').toStdString(), order.mid(0, 10).join(' ').toStdString());

    const QString after = dir.filePath("after-save.cha");
    ASSERT_TRUE(main->exportTo(after, "cha"));
    for (const QString& cha : {before, after}) {
        SCOPED_TRACE(cha.toStdString());
        const std::map<int, QString> rows = layoutNames(cha);
        ASSERT_EQ(int(rows.size()), order.size());
        int wrong = 0;
        for (const auto& [glyph, name] : rows)
            if (name != order[glyph] && ++wrong <= 5)
                ADD_FAILURE() << "row " << glyph << " named " << name.toStdString() << ", saved as "
                              << order[glyph].toStdString();
    }

    // The feature export, compiled by feaLib against the saved font, gives
    // the kerning the saved font has.
    QZEBffXNode handle(main);
    ModalAnswer accept(acceptAsOffered);
    const QString fea = dir.filePath("after-cut.fea");
    EXPECT_TRUE(ExportFeatureFile(handle, 0, fea).isEmpty());
    int status = -1;
    const QByteArray out = run(python(), {sourceFile("tests/featuretools/same_kerning.py"), font.path, fea}, &status);
    EXPECT_EQ(status, 0) << out.constData();
}
