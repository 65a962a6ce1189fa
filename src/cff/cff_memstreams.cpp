/*
 * Serves the three CFF streams from memory through a table of callbacks. The constructor ties that
 * table to the object itself, so open finds its stream through direct_ctx and the other callbacks
 * get the pointer open returned. A read hands out everything from the position to the end as one
 * block, without copying, and moves the position to the end. A write may move the buffer, so a
 * block from an earlier read is good only until the next write.
 */
#include "cff/cff_memstreams.h"

#include <cstring>

namespace {

CffMemStreams* streamsOf(CffStreamCallbacks* cb) { return static_cast<CffMemStreams*>(cb->direct_ctx); }

void* open(CffStreamCallbacks* cb, int id, size_t)
{
    CffMemStreams* s = streamsOf(cb);
    CffMemStream* stream = nullptr;
    switch (id) {
    case CFF_STREAM_SOURCE:
        stream = &s->source;
        ++s->opened[0];
        break;
    case CFF_STREAM_OUTPUT:
        stream = &s->output;
        ++s->opened[1];
        break;
    case CFF_STREAM_TEMP:
        stream = &s->temp;
        ++s->opened[2];
        break;
    default:
        return nullptr;
    }
    // Output and scratch start empty on every open, while the source keeps its bytes and is only
    // rewound.
    if (id != CFF_STREAM_SOURCE) {
        stream->owned.clear();
        stream->length = 0;
    }
    stream->position = 0;
    stream->error = false;
    return stream;
}

int seek(CffStreamCallbacks*, void* p, long offset)
{
    auto* s = static_cast<CffMemStream*>(p);
    // An offset equal to the length is allowed. Beyond either end the position is clamped, and
    // error stays set until the next open.
    if (offset < 0 || size_t(offset) > s->length) {
        s->position = offset < 0 ? 0 : s->length;
        s->error = true;
        return -1;
    }
    s->position = size_t(offset);
    return 0;
}

long tell(CffStreamCallbacks*, void* p)
{
    auto* s = static_cast<CffMemStream*>(p);
    return s->position <= s->length ? long(s->position) : -1;
}

size_t read(CffStreamCallbacks*, void* p, char** ptr)
{
    auto* s = static_cast<CffMemStream*>(p);
    if (s->position >= s->length) {
        *ptr = nullptr;
        return 0;
    }
    *ptr = reinterpret_cast<char*>(const_cast<uint8_t*>(s->data())) + s->position;
    size_t count = s->length - s->position;
    s->position = s->length;
    return count;
}

size_t write(CffStreamCallbacks*, void* p, size_t count, const char* bytes)
{
    auto* s = static_cast<CffMemStream*>(p);
    if (s->position > s->length)
        return 0;
    if (s->borrowed) {
        s->owned.assign(s->borrowed, s->borrowed + s->length);
        s->borrowed = nullptr;
    }
    size_t end = s->position + count;
    if (end > s->owned.size()) {
        // Capacity at least doubles, so many small writes do not copy the buffer each time: with
        // 100 bytes reserved, a write ending at 101 reserves 200.
        size_t capacity = s->owned.capacity();
        if (end > capacity)
            s->owned.reserve(end > 2 * capacity ? end : 2 * capacity);
        s->owned.resize(end);
    }
    if (count)
        std::memcpy(s->owned.data() + s->position, bytes, count);
    s->position = end;
    if (end > s->length)
        s->length = end;
    return count;
}

int status(CffStreamCallbacks*, void* p)
{
    auto* s = static_cast<CffMemStream*>(p);
    if (!s || s->error)
        return 1;
    return s->position < s->length ? 0 : 2;
}

int close(CffStreamCallbacks*, void* p)
{
    // Only rewinds, so the bytes written can still be taken after the close.
    static_cast<CffMemStream*>(p)->position = 0;
    return 0;
}

} // namespace

CffMemStreams::CffMemStreams(const uint8_t* bytes, size_t length)
{
    source.borrowed = bytes;
    source.length = bytes ? length : 0;
    callbacks = CffStreamCallbacks{this, nullptr, open, seek, tell, read, write, status, close};
}
