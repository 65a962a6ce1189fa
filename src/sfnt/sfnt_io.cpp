#include "sfnt/sfnt_io.h"

#include "sfnt/sfnt_base.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <system_error>
#include <thread>
#include <vector>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

int64_t SfntFileSize(FILE* stream)
{
    struct stat st;
    if (!stream || fstat(fileno(stream), &st) != 0 || !S_ISREG(st.st_mode))
        return -1;
    return static_cast<int64_t>(st.st_size);
}

namespace {

thread_local SfntReadFault lastReadFault;

} // namespace

const SfntReadFault& SfntLastReadFault()
{
    return lastReadFault;
}

void SfntNoteReadFault(const SfntReadFault& fault)
{
    lastReadFault = fault;
}

int16_t SfntOpenForReading(const char* path, char** pathCopy, FILE** stream, int64_t* fileSize)
{
    lastReadFault = SfntReadFault{};
    *fileSize = -1;
    *pathCopy = strdup(path ? path : "");
    if (!*pathCopy)
        return 7002;
    // What a save killed midway left beside the font goes when it is opened.
    SfntRemoveAbandonedTemporaries(path);
    if (!path || !(*stream = std::fopen(path, "rb")))
        return 7003;
    *fileSize = SfntFileSize(*stream);
    return *fileSize < 0 ? 7003 : 0;  // not a regular file
}

int SfntSeek(FILE* stream, uint64_t offset)
{
    if (offset > static_cast<uint64_t>(INT64_MAX))
        return 1;
    return fseeko(stream, static_cast<off_t>(offset), SEEK_SET) == 0 ? 0 : 1;
}

namespace {

// Pieces small enough to spread one large table over the threads.
constexpr uint32_t kPieceBytes = 1u << 20;
// Below this much in all, starting threads costs more than it saves.
constexpr uint64_t kThreadedBytes = 4u << 20;
constexpr unsigned kMaxReadThreads = 4;

bool readWhole(int fd, uint8_t* dest, uint32_t length, uint64_t offset)
{
    while (length > 0) {
        if (offset > static_cast<uint64_t>(INT64_MAX))
            return false;
        const ssize_t got = pread(fd, dest, length, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        dest += got;
        length -= static_cast<uint32_t>(got);
        offset += static_cast<uint64_t>(got);
    }
    return true;
}

} // namespace

uint8_t* SfntNewTableBlock(uint32_t length)
{
    // Clearing megabytes that the read overwrites at once cost as much as
    // a tenth of reading a large collection.
    const uint64_t padded = SfntPad4(length);
    auto* block = static_cast<uint8_t*>(std::malloc(padded ? size_t(padded) : 4));
    if (block)
        std::memset(block + length, 0, size_t((padded ? padded : 4) - length));
    return block;
}

int SfntReadBlocks(FILE* stream, const SfntBlockRead* blocks, size_t count)
{
    if (count == 0)
        return 0;
    if (!stream || !blocks)
        return 1;
    const int fd = fileno(stream);
    if (fd < 0)
        return 1;
    std::vector<SfntBlockRead> pieces;
    uint64_t total = 0;
    for (size_t i = 0; i < count; ++i) {
        const SfntBlockRead& b = blocks[i];
        if (b.length && !b.dest)
            return 1;
        total += b.length;
        for (uint32_t done = 0; done < b.length; done += std::min(kPieceBytes, b.length - done))
            pieces.push_back({b.offset + done, std::min(kPieceBytes, b.length - done), b.dest + done});
    }
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    auto work = [&] {
        for (size_t i = next++; i < pieces.size() && !failed; i = next++)
            if (!readWhole(fd, pieces[i].dest, pieces[i].length, pieces[i].offset))
                failed = true;
    };
    std::vector<std::thread> helpers;
    if (total >= kThreadedBytes) {
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        const size_t wanted = std::min<size_t>({size_t(std::min(cores, kMaxReadThreads)), pieces.size()});
        // A thread that cannot be started leaves its share to the others.
        try {
            while (helpers.size() + 1 < wanted)
                helpers.emplace_back(work);
        } catch (const std::system_error&) {
        }
    }
    work();
    for (std::thread& t : helpers)
        t.join();
    return failed ? 1 : 0;
}

namespace {

thread_local int lastWriteError = 0;
std::atomic<SfntWriteStreamFilter> streamFilter{nullptr};

} // namespace

int SfntLastWriteError()
{
    return lastWriteError;
}

void SfntResetWriteError()
{
    lastWriteError = 0;
}

void SfntNoteWriteError(int error)
{
    if (lastWriteError == 0)
        lastWriteError = error;
}

void SfntSetWriteStreamFilter(SfntWriteStreamFilter filter)
{
    streamFilter = filter;
}

static void release(SfntAtomicFile* file)
{
    std::free(file->tempPath);
    std::free(file->targetPath);
    file->tempPath = nullptr;
    file->targetPath = nullptr;
    file->stream = nullptr;
}

namespace {

// What mkstemp puts in place of the X's, and how many.
constexpr char kTempMark[] = ".tmp";
constexpr size_t kTempMarkLength = sizeof(kTempMark) - 1;
constexpr size_t kTempRandomLength = 6;
constexpr size_t kTempSuffixLength = kTempMarkLength + kTempRandomLength;

struct TempPattern {
    std::string folder;  // with its trailing '/', empty for the current folder
    std::string stem;    // the target's name, shortened so that the suffix fits
};

// The temporary name of a target is its own name with ".tmp" and six
// characters after it; a name too long for that is shortened, never below
// a whole UTF-8 character, so that a font whose name nearly fills the
// file system's limit can be saved as well.
TempPattern tempPatternOf(const std::string& target)
{
    TempPattern p;
    const size_t slash = target.rfind('/');
    p.folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    p.stem = slash == std::string::npos ? target : target.substr(slash + 1);
    long nameMax = pathconf(p.folder.empty() ? "." : p.folder.c_str(), _PC_NAME_MAX);
    if (nameMax <= 0)
        nameMax = 255;
    const size_t room = size_t(nameMax) > kTempSuffixLength + 1 ? size_t(nameMax) - kTempSuffixLength : 1;
    if (p.stem.size() > room) {
        size_t cut = room;
        while (cut > 1 && (static_cast<unsigned char>(p.stem[cut]) & 0xC0) == 0x80)
            --cut;
        p.stem.resize(cut);
    }
    return p;
}

bool isTempRandom(const char* s)
{
    for (size_t i = 0; i < kTempRandomLength; ++i) {
        const char c = s[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return false;
    }
    return s[kTempRandomLength] == '\0';
}

// A save holds an exclusive lock on its temporary file while it writes;
// a file nobody holds is left from a save that was killed. Locks go with
// the process, so a killed save's file is free at once.
void removeIfAbandoned(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return;
    struct stat st;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() &&
        flock(fd, LOCK_EX | LOCK_NB) == 0)
        unlink(path.c_str());
    close(fd);
}

} // namespace

void SfntRemoveAbandonedTemporaries(const char* targetPath)
{
    if (!targetPath || !*targetPath)
        return;
    char* real = realpath(targetPath, nullptr);
    const TempPattern p = tempPatternOf(real ? real : targetPath);
    std::free(real);
    DIR* dir = opendir(p.folder.empty() ? "." : p.folder.c_str());
    if (!dir)
        return;
    const std::string prefix = p.stem + kTempMark;
    std::vector<std::string> found;
    while (const dirent* entry = readdir(dir))
        if (std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) == 0 &&
            isTempRandom(entry->d_name + prefix.size()))
            found.push_back(p.folder + entry->d_name);
    closedir(dir);
    for (const std::string& path : found)
        removeIfAbandoned(path);
}

bool SfntAtomicOpen(SfntAtomicFile* file, const char* targetPath)
{
    *file = SfntAtomicFile{};
    SfntResetWriteError();
    if (!targetPath || !*targetPath)
        return false;
    // Write beside the file a symbolic link names, and replace that file.
    char* real = realpath(targetPath, nullptr);
    file->targetPath = real ? real : strdup(targetPath);
    if (!file->targetPath)
        return false;
    SfntRemoveAbandonedTemporaries(file->targetPath);
    const TempPattern pattern = tempPatternOf(file->targetPath);
    const std::string temp = pattern.folder + pattern.stem + kTempMark + std::string(kTempRandomLength, 'X');
    file->tempPath = strdup(temp.c_str());
    if (!file->tempPath) {
        release(file);
        return false;
    }
    int fd = mkstemp(file->tempPath);
    if (fd < 0) {
        SfntNoteWriteError(errno);
        release(file);
        return false;
    }
    // Held until the file is closed: it tells a later open or save that
    // this file is still being written.
    flock(fd, LOCK_EX | LOCK_NB);
    // Keep the permissions of the file being replaced; a new file gets the
    // usual ones under the process's umask.
    struct stat st;
    if (stat(targetPath, &st) == 0) {
        fchmod(fd, st.st_mode & 07777);
    } else {
        mode_t mask = umask(0);
        umask(mask);
        fchmod(fd, 0666 & ~mask);
    }
    file->stream = fdopen(fd, "wb");
    if (!file->stream) {
        SfntNoteWriteError(errno);
        close(fd);
        unlink(file->tempPath);
        release(file);
        return false;
    }
    if (const SfntWriteStreamFilter filter = streamFilter.load()) {
        file->stream = filter(file->stream);
        if (!file->stream) {
            unlink(file->tempPath);
            release(file);
            return false;
        }
    }
    return true;
}

bool SfntAtomicCommit(SfntAtomicFile* file)
{
    if (!file->stream)
        return false;
    // A full device may show only here, when the last buffered bytes go out
    // or the file system commits its blocks.
    bool ok = std::fflush(file->stream) == 0 && fsync(fileno(file->stream)) == 0;
    if (!ok)
        SfntNoteWriteError(errno);
    if (std::fclose(file->stream) != 0) {
        SfntNoteWriteError(errno);
        ok = false;
    }
    file->stream = nullptr;
    if (ok && std::rename(file->tempPath, file->targetPath) != 0) {
        SfntNoteWriteError(errno);
        ok = false;
    }
    if (!ok)
        unlink(file->tempPath);
    release(file);
    return ok;
}

void SfntAtomicAbort(SfntAtomicFile* file)
{
    if (file->stream)
        std::fclose(file->stream);
    if (file->tempPath)
        unlink(file->tempPath);
    release(file);
}
