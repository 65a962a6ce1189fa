// From process start to the first painted file tree: the program's start-up
// with one font named on the command line, as a user starts it, until the
// tree of the opened file has been painted once (offscreen). Each run is a
// fresh child process, timed by the parent from before the process is made
// to the child's report; goal 0.3 s for NotoSansCJK-Regular.ttc.
//
//   bench_browser [runs] [font file]   (defaults: 5, NotoSansCJK-Regular.ttc)
#include "program/KestoApplication.h"
#include "app/freetypeLibrary.h"
#include "fontfile/QZEBffOTFFactory.h"
#include "glyphrepo/glyphRepositoryNodes.h"
#include "layouttables/layoutTableNodes.h"
#include "tables/tableNodes.h"

#include <QApplication>
#include <QTreeWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// Ends the child as soon as a file tree has painted.
class FirstTreePaint : public QObject
{
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->parent()
            && qobject_cast<QTreeWidget*>(watched->parent())) {
            std::fputs("painted\n", stdout);
            std::fflush(stdout);
            // Tear-down is not part of the measured way.
            std::_Exit(0);
        }
        return false;
    }
};

int child(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    FT_Init_FreeType(&freetypeLibrary);
    KestoApplication::setFileNodeFactory(&createFontFileNode);
    // The same node classes as the program registers (src/program/main.cpp).
    registerTableNodes();
    registerGlyphRepositoryNodes();
    registerLayoutTableNodes();
    FirstTreePaint watcher;
    // The application filters every event from its construction on.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    auto* app = new KestoApplication(argc, argv);
    app->installEventFilter(&watcher);
    QApplication::exec();
    std::fputs("no tree painted\n", stderr);
    return 1;
}

double runOnce(const char* self, const std::string& font)
{
    int out[2];
    if (pipe(out) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<char*> args{const_cast<char*>(self), const_cast<char*>("--child"), const_cast<char*>(font.c_str()),
                            nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, self, &actions, nullptr, args.data(), environ) != 0)
        return -1;
    close(out[1]);
    // The program logs to standard output too: read until the marker line.
    std::string seen;
    bool painted = false;
    char buffer[4096];
    ssize_t got = 0;
    while (!painted && (got = read(out[0], buffer, sizeof buffer)) > 0) {
        seen.append(buffer, size_t(got));
        painted = seen.find("painted\n") != std::string::npos;
    }
    const auto end = std::chrono::steady_clock::now();
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
    if (!painted)
        return -1;
    return std::chrono::duration<double>(end - start).count();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--child") == 0) {
        // The program sees only the font as its argument.
        argv[1] = argv[0];
        return child(argc - 1, argv + 1);
    }
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const std::string font = argc > 2 ? argv[2] : "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const double t = runOnce("/proc/self/exe", font);
        if (t < 0) {
            std::fprintf(stderr, "run %d failed\n", i + 1);
            return 1;
        }
        times.push_back(t);
    }
    std::sort(times.begin(), times.end());
    std::printf("start to first painted tree, %s: best %.3f s, median %.3f s, worst %.3f s (%d runs; goal 0.300 s)\n",
                font.c_str(), times.front(), times[times.size() / 2], times.back(), runs);
    return 0;
}
