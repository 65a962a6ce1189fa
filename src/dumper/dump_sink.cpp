#include "dumper/dump_sink.h"

#include <sys/types.h>

namespace {

thread_local DumpSinkBinding* newestBinding = nullptr;

ssize_t writeToSink(void* cookie, const char* data, size_t n)
{
    // A refused piece fails the stream's write: its error state is what tells
    // the listings to stop.
    return static_cast<DumpSink*>(cookie)->take(data, n) ? static_cast<ssize_t>(n) : -1;
}

} // namespace

DumpSinkBinding::DumpSinkBinding(const char* path, DumpSink* sink)
    : path_(path ? path : "")
    , sink_(sink)
    , previous_(newestBinding)
{
    newestBinding = this;
}

DumpSinkBinding::~DumpSinkBinding()
{
    // Bindings are scoped objects: the newest goes first.
    newestBinding = previous_;
}

DumpSink* dumpSinkOf(const char* path)
{
    if (!path)
        return nullptr;
    for (const DumpSinkBinding* b = newestBinding; b; b = b->previous_)
        if (b->sink_ && b->path_ == path)
            return b->sink_;
    return nullptr;
}

FILE* dumpOpen(const char* path, const char* mode)
{
    if (!path || !mode)
        return nullptr;
    if (DumpSink* sink = dumpSinkOf(path)) {
        cookie_io_functions_t io{};
        io.write = writeToSink;
        // The sink holds what was written before: every open appends.
        return fopencookie(sink, "a", io);
    }
    return std::fopen(path, mode);
}

bool dumpPathStopped(const char* path)
{
    const DumpSink* sink = dumpSinkOf(path);
    return sink && sink->stopped();
}

bool dumpStopped(FILE* fp)
{
    return !fp || std::ferror(fp) != 0;
}
