// Where a text dump may go instead of a file. The listing routines name their
// output by path and reopen it for every listing; a sink bound to that path
// takes everything they write there, so that a caller can hold the dump in
// memory, bound its size and cancel it while it is written.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

class DumpSink {
public:
    virtual ~DumpSink() = default;
    // Takes n bytes; false once the sink takes no more (its bound is reached
    // or the dump was cancelled). It may keep the head of a refused piece.
    virtual bool take(const char* data, size_t n) = 0;
    // True once the sink takes no more.
    virtual bool stopped() const = 0;
};

// While a binding lives, the listings of this thread that open `path` write to
// the sink instead of the file. Bindings nest; the newest for a path wins.
class DumpSinkBinding {
public:
    DumpSinkBinding(const char* path, DumpSink* sink);
    ~DumpSinkBinding();
    DumpSinkBinding(const DumpSinkBinding&) = delete;
    DumpSinkBinding& operator=(const DumpSinkBinding&) = delete;

private:
    friend DumpSink* dumpSinkOf(const char* path);
    std::string path_;
    DumpSink* sink_;
    DumpSinkBinding* previous_;
};

// The sink bound to the path on this thread, or null.
DumpSink* dumpSinkOf(const char* path);

// Opens a listing's output: a stream into the sink bound to the path, or else
// the file in the given mode. Null when neither can be opened.
FILE* dumpOpen(const char* path, const char* mode);

// True when the sink bound to the path takes no more: a listing made of many
// calls on the path (one per glyph) stops making them.
bool dumpPathStopped(const char* path);

// True when a listing writing on `fp` should stop walking its table: the
// stream failed a write, which it does once its sink takes no more. Listings
// test it between records, so that a table whose offsets name the same parts
// over and over costs no more than the bound of the output.
bool dumpStopped(FILE* fp);
