// Stream callbacks over memory for callers that hold the CFF bytes
// themselves: the source borrows them, the output and scratch streams grow
// in owned buffers.
#pragma once

#include "cff/cff_records.h"

#include <cstdint>
#include <vector>

struct CffMemStream {
    const uint8_t* borrowed = nullptr;
    std::vector<uint8_t> owned;
    size_t length = 0;
    size_t position = 0;
    bool error = false;
    const uint8_t* data() const { return borrowed ? borrowed : owned.data(); }
};

struct CffMemStreams {
    CffMemStream source;
    CffMemStream output;
    CffMemStream temp;
    CffStreamCallbacks callbacks;
    // Streams handed out by open so far (a test may count them).
    int opened[3] = {0, 0, 0};

    CffMemStreams(const uint8_t* bytes, size_t length);
    CffMemStreams(const CffMemStreams&) = delete;
    CffMemStreams& operator=(const CffMemStreams&) = delete;
};
