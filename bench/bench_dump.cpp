// The dump window's dumps of a large font as the window makes them: the XML
// dump of the whole file and the text dump of the file and of every table
// of its first font, each into the window's bounded memory. Prints, per dump,
// the time, the bytes held, whether it stopped at the bound, and the peak
// memory of the process so far. Beside each text dump within the bound
// ("file"): the same listing written whole to a file, as the window once
// read it back.
//
//   bench_dump [font file]   (default: NotoSansCJK-Regular.ttc)
#include "browser/QZEBffDumper.h"
#include "datatree/QZEBffNode.h"
#include "fontfile/QZEBffOTF.h"
#include "fontfile/QZEBffOTFFactory.h"
#include "glyphrepo/glyphRepositoryNodes.h"
#include "layouttables/layoutTableNodes.h"
#include "tables/tableNodes.h"
#include "tests/support/NodeListings.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <sys/resource.h>

namespace {

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

void report(const char* kind, const QByteArray& path, double ms, const QString& text)
{
    const bool cut = text.endsWith(QZEBffDumper::cutOffNote(QZEBffDumper::dumpLimit));
    std::printf("%-4s %-28s %9.1f ms %10lld bytes%s  peak %.1f MB\n", kind, path.constData(), ms,
                static_cast<long long>(text.toLocal8Bit().size()), cut ? " (cut at the bound)" : "", peakMegabytes());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    registerTableNodes();
    registerGlyphRepositoryNodes();
    registerLayoutTableNodes();
    const QString font = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                  : QStringLiteral("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc");
    std::unique_ptr<QZEBffOTF> file(static_cast<QZEBffOTF*>(createFontFileNode(font)));
    if (!file) {
        std::fprintf(stderr, "cannot open %s\n", font.toLocal8Bit().constData());
        return 1;
    }
    std::printf("start peak %.1f MB\n", peakMegabytes());
    QElapsedTimer timer;
    timer.start();
    QString text = QZEBffDumper::xmlDump(file->findNode("/"));
    report("xml", "/", double(timer.nsecsElapsed()) / 1e6, text);

    const QByteArray first = file->fontCount() < 0 ? "/OTF" : "/TTC/OTF1";
    QList<QByteArray> paths{"/", first};
    if (QZEBffNode* main = file->findNode(first.constData()))
        for (QZEBffNode* table : main->childNames(QZEBffNode::ChildrenLoad | QZEBffNode::ChildrenIfLoaded))
            paths.append(first + '/' + table->name());
    QTemporaryDir scratch;
    for (const QByteArray& path : paths) {
        QZEBffNode* node = file->findNode(path.constData());
        if (!node)
            continue;
        QString error;
        timer.restart();
        if (!QZEBffDumper::textDump(node, &text, &error))
            text = error;
        report("text", path, double(timer.nsecsElapsed()) / 1e6, text);

        // A listing longer than the bound may be of any length (a hostile
        // table's): it is not written whole.
        if (text.endsWith(QZEBffDumper::cutOffNote(QZEBffDumper::dumpLimit)))
            continue;
        const QString whole = scratch.filePath(QStringLiteral("whole.txt"));
        QFile::remove(whole);
        timer.restart();
        node->dumpText(QFile::encodeName(whole).constData());
        std::printf("file %-28s %9.1f ms %10lld bytes\n", path.constData(), double(timer.nsecsElapsed()) / 1e6,
                    static_cast<long long>(QFileInfo(whole).size()));
    }
    return 0;
}
