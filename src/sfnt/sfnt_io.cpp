#include "sfnt/sfnt_io.h"

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int64_t SfntFileSize(FILE* stream)
{
    struct stat st;
    if (!stream || fstat(fileno(stream), &st) != 0 || !S_ISREG(st.st_mode))
        return -1;
    return static_cast<int64_t>(st.st_size);
}

int16_t SfntOpenForReading(const char* path, char** pathCopy, FILE** stream, int64_t* fileSize)
{
    *fileSize = -1;
    *pathCopy = strdup(path ? path : "");
    if (!*pathCopy)
        return 7002;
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

static void release(SfntAtomicFile* file)
{
    std::free(file->tempPath);
    std::free(file->targetPath);
    file->tempPath = nullptr;
    file->targetPath = nullptr;
    file->stream = nullptr;
}

bool SfntAtomicOpen(SfntAtomicFile* file, const char* targetPath)
{
    *file = SfntAtomicFile{};
    if (!targetPath || !*targetPath)
        return false;
    // Write beside the file a symbolic link names, and replace that file.
    char* real = realpath(targetPath, nullptr);
    file->targetPath = real ? real : strdup(targetPath);
    if (!file->targetPath)
        return false;
    size_t n = std::strlen(file->targetPath);
    file->tempPath = static_cast<char*>(std::malloc(n + 12));
    if (!file->tempPath) {
        release(file);
        return false;
    }
    std::memcpy(file->tempPath, file->targetPath, n);
    std::memcpy(file->tempPath + n, ".tmpXXXXXX", 11);
    int fd = mkstemp(file->tempPath);
    if (fd < 0) {
        release(file);
        return false;
    }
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
        close(fd);
        unlink(file->tempPath);
        release(file);
        return false;
    }
    return true;
}

bool SfntAtomicCommit(SfntAtomicFile* file)
{
    if (!file->stream)
        return false;
    bool ok = std::fflush(file->stream) == 0 && fsync(fileno(file->stream)) == 0;
    ok = std::fclose(file->stream) == 0 && ok;
    file->stream = nullptr;
    ok = ok && std::rename(file->tempPath, file->targetPath) == 0;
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
