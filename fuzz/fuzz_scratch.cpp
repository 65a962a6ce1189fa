/*
 * Ties each scratch folder to its owner by ending its name in the process id. The first call of
 * folder picks a parent, sweeps it through removeOrphans, which reads ids back with processOf,
 * then creates the folder and leaves its path in madeFolder for the exit handler.
 */
#include "fuzz/fuzz_scratch.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <signal.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string madeFolder;

void removeMadeFolder()
{
    std::error_code ignored;
    fs::remove_all(madeFolder, ignored);
}

// The folder's process id from its name "<prefix><pid>"; 0 when the name
// is none of ours.
pid_t processOf(const std::string& name, const std::string& prefix)
{
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
        return 0;
    pid_t pid = 0;
    for (size_t i = prefix.size(); i < name.size(); ++i) {
        // Checked before multiplying, so the largest id is 100000000 * 10 + 9 = 1000000009, which
        // fits 32 bits.
        if (name[i] < '0' || name[i] > '9' || pid > 100000000)
            return 0;
        pid = pid * 10 + (name[i] - '0');
    }
    return pid;
}

} // namespace

void FuzzScratch::removeOrphans(const std::string& parent, const std::string& prefix)
{
    std::error_code error;
    for (fs::directory_iterator it(parent, error), end; !error && it != end; it.increment(error)) {
        const pid_t pid = processOf(it->path().filename().string(), prefix);
        // Signal 0 only probes; a failure other than ESRCH, such as EPERM, can mean a live
        // process, so its folder stays.
        if (pid > 0 && pid != getpid() && kill(pid, 0) != 0 && errno == ESRCH) {
            std::error_code ignored;
            fs::remove_all(it->path(), ignored);
        }
    }
}

const std::string& FuzzScratch::folder(const char* target, bool inMemory)
{
    // Runs once; later calls get the same path whatever their arguments.
    static const std::string made = [target, inMemory] {
        const std::string prefix = std::string("vorna-fuzz-") + target + "-";
        std::error_code error;
        std::string parent = "/dev/shm";
        if (!inMemory || !fs::is_directory(parent, error)) {
            error.clear();
            parent = fs::temp_directory_path(error).string();
            if (error)
                parent = "/tmp";
        }
        removeOrphans(parent, prefix);
        const std::string path = parent + "/" + prefix + std::to_string(getpid());
        // The sweep skips our own id, and a leftover folder under it would make create_directory
        // return false and abort.
        fs::remove_all(path, error);
        if (!fs::create_directory(path, error))
            std::abort();
        madeFolder = path;
        std::atexit(removeMadeFolder);
        return path;
    }();
    return made;
}
