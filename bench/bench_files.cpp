/*
 * Times plain reads and copies of a font file as reference figures, and measures how much memory a
 * way of handling the font needs. benchStart() fills the shared gBench with the paths, the
 * benchmarks use them, and benchFinish() runs the benchmarks and removes the output file. For
 * memory, the program starts itself again with a --peak= argument; benchStart() recognises this in
 * the child, runs the one way and prints its figure, which the parent reads through a pipe.
 */
#include "bench_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

BenchFiles gBench;

double fileSize(const std::string& path)
{
    // A file that cannot be examined counts as 0 bytes.
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? double(st.st_size) : 0.0;
}

bool readFontBytes()
{
    FILE* in = std::fopen(gBench.font.c_str(), "rb");
    if (!in)
        return false;
    // The buffer takes the whole file in a single read; fewer bytes than the size found count as
    // failure.
    std::vector<char> bytes(size_t(fileSize(gBench.font)));
    const bool ok = std::fread(bytes.data(), 1, bytes.size(), in) == bytes.size();
    std::fclose(in);
    benchmark::DoNotOptimize(bytes.data());
    return ok;
}

bool copyFontFile()
{
    FILE* in = std::fopen(gBench.font.c_str(), "rb");
    FILE* out = std::fopen(gBench.out.c_str(), "wb");
    bool ok = in && out;
    std::vector<char> buf(1 << 20);
    size_t n;
    // Copies in pieces of 1 MiB: a file of 2.5 MiB takes reads of 1, 1 and 0.5 MiB, and a fourth
    // that returns 0 ends the loop.
    while (ok && (n = std::fread(buf.data(), 1, buf.size(), in)) > 0)
        ok = std::fwrite(buf.data(), 1, n, out) == n;
    if (in)
        std::fclose(in);
    // Closing writes out what stdio still buffers, so its result counts. It stands before the &&
    // so that the file is closed even after an earlier failure.
    if (out)
        ok = std::fclose(out) == 0 && ok;
    return ok;
}

bool copyFontFileDurable()
{
    // The temporary file lies beside the target, so the rename stays within one file system and
    // replaces the target in one step.
    const std::string temp = gBench.out + ".tmp";
    FILE* in = std::fopen(gBench.font.c_str(), "rb");
    FILE* out = std::fopen(temp.c_str(), "wb");
    bool ok = in && out;
    std::vector<char> buf(1 << 20);
    size_t n;
    while (ok && (n = std::fread(buf.data(), 1, buf.size(), in)) > 0)
        ok = std::fwrite(buf.data(), 1, n, out) == n;
    if (in)
        std::fclose(in);
    if (out) {
        // fflush hands stdio's buffer to the kernel first, since fsync only forces out what the
        // kernel already has.
        ok = ok && std::fflush(out) == 0 && fsync(fileno(out)) == 0;
        ok = std::fclose(out) == 0 && ok;
    }
    ok = ok && std::rename(temp.c_str(), gBench.out.c_str()) == 0;
    if (!ok)
        unlink(temp.c_str());
    return ok;
}

namespace {

long residentBytes()
{
    // The second field of statm is the resident size in pages; it stays 0 when the file cannot be
    // read.
    long pages = 0, resident = 0;
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (f) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * sysconf(_SC_PAGESIZE);
}

// What the child writes before its figure.
constexpr const char* kPeakMark = "peak-bytes: ";

// Runs this program again in peak mode with an argument vector (no shell, so
// any character of a path is safe) and reads the one number it prints
// through a pipe; -1 when it cannot run or fails.
double childPeak(const char* way)
{
    const std::string peak = std::string("--peak=") + way;
    char* const args[] = {const_cast<char*>(gBench.self.c_str()), const_cast<char*>(peak.c_str()),
                          const_cast<char*>(gBench.font.c_str()), const_cast<char*>(gBench.out.c_str()), nullptr};
    int fds[2];
    // With close-on-exec the child keeps neither pipe end, only the copy made as its standard
    // output.
    if (pipe2(fds, O_CLOEXEC) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // dup2 clears close-on-exec on the child's standard output.
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args, environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's own write end has to go before reading, or the read would never see the end of
    // the output.
    close(fds[1]);
    std::string text;
    if (spawned == 0) {
        char buf[256];
        ssize_t n;
        while ((n = read(fds[0], buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR))
            if (n > 0)
                text.append(buf, size_t(n));
    }
    close(fds[0]);
    if (spawned != 0)
        return -1;
    int status = 0;
    // An interrupted wait is repeated, so that the child is reaped and its exit status known.
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    // The way may print diagnostics of its own (a font the decoder remarks
    // on); the figure is the last marked line.
    const size_t mark = text.rfind(kPeakMark);
    long bytes = -1;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || mark == std::string::npos
        || std::sscanf(text.c_str() + mark + std::strlen(kPeakMark), "%ld", &bytes) != 1)
        return -1;
    return double(bytes);
}

} // namespace

void setMemoryCounters(benchmark::State& state, const char* way)
{
    // The system's peak figure never falls during a process's life, so each way is measured in a
    // fresh process. A growth of 50 MB on a file of 20 MB gives a ratio of 2.5.
    const double peak = childPeak(way);
    state.counters["peak_MB"] = peak / (1024.0 * 1024.0);
    state.counters["peak_per_file_size"] = peak / fileSize(gBench.font);
}

bool benchStart(int& argc, char** argv, const BenchWay& run, bool keepSuffix, int* exitCode)
{
    // Returns true when main should end with *exitCode, and false when the benchmarks are to be
    // run through benchFinish().
    if (argc == 4 && std::strncmp(argv[1], "--peak=", 7) == 0) {
        gBench.font = argv[2];
        gBench.out = argv[3];
        // The growth over what the process held before the way ran.
        const long start = residentBytes();
        const bool ok = run(argv[1] + 7);
        struct rusage ru;
        getrusage(RUSAGE_SELF, &ru);
        // Linux gives ru_maxrss in KiB: a peak of 30,000 with 10,240,000 bytes held at the start
        // prints 20,480,000. The leading newline sets the mark apart from any unfinished line the
        // way has printed.
        std::printf("\n%s%ld\n", kPeakMark, ru.ru_maxrss * 1024 - start);
        *exitCode = ok ? 0 : 1;
        return true;
    }
    *exitCode = 1;
    char self[4096];
    // readlink adds no terminating zero, so one byte is left free for it.
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return true;
    self[n] = 0;
    gBench.self = self;
    benchmark::Initialize(&argc, argv);
    if (argc > 1)
        gBench.font = argv[1];
    char tmpl[] = "/tmp/vorna-bench-XXXXXX";
    const int fd = mkstemp(tmpl);
    if (fd < 0)
        return true;
    close(fd);
    gBench.out = tmpl;
    if (keepSuffix) {
        // The name changes, so the file mkstemp made is removed first. A font ending in .ttc gives
        // an output name ending in .ttc; a path of four characters or fewer gets .ttf.
        const std::string& font = gBench.font;
        unlink(tmpl);
        gBench.out += font.size() > 4 ? font.substr(font.size() - 4) : ".ttf";
    }
    std::printf("font: %s (%.1f MB)\n", gBench.font.c_str(), fileSize(gBench.font) / (1024.0 * 1024.0));
    return false;
}

int benchFinish()
{
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    unlink(gBench.out.c_str());
    return 0;
}
