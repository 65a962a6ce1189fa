// Codings of a record file character: how an outline buffer's points become
// the header entries, contour block and point block, and back.
#pragma once

#include "pxb_buffer.h"

#include <cstdint>

enum RecCoding : int { REC_CODING_BE, REC_CODING_XQ };

// Encodes the buffer's points (entry 7 = point count) into the header entries,
// the buffer's contour table and data. Status 0, 17 when a block is too small
// or the scaled box does not fit 16-bit words.
int rec_encode(RecCoding coding, PXB_BUFFER* buffer, int16_t* data, int data_size);
// Decodes the blocks read back into the buffer's points.
int rec_decode(RecCoding coding, PXB_BUFFER* buffer, const int16_t* data, int data_size);

// Two-word block lengths: (N - 1) div 2048 and the rest in 1..2048.
void rec_put_length(int16_t* words, int64_t n);
int64_t rec_get_length(const int16_t* words);
