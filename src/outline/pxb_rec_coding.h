// Codings of a record file character: how an outline buffer's points become
// the header entries, contour block and point block, and back.
#pragma once

#include "pxb_buffer.h"

#include <cstdint>

// be: cubic outlines; xq: Sordan outlines; RO: xq keeping points of
// negative kind as raw (0, y) pairs; SB: xq without a contour block, the
// point count taken from the header.
enum RecCoding : int { REC_CODING_BE, REC_CODING_XQ, REC_CODING_RO, REC_CODING_SB };

// Encodes the buffer's points (entry 7 = point count) into the header entries,
// the buffer's contour table and data. Status 0, 17 when a block is too small
// or the scaled box does not fit 16-bit words.
int rec_encode(RecCoding coding, PXB_BUFFER* buffer, int16_t* data, int data_size);
// Decodes the blocks read back into the buffer's points.
int rec_decode(RecCoding coding, PXB_BUFFER* buffer, const int16_t* data, int data_size);

// The "sc" coding: the buffer's scan rows (sc views) as a byte stream in
// the point block. Identical following rows are coded once with a repeat
// count unless every_row is set. Status 0, 17 when the stream or the scan
// words do not fit, 21 when the header would need a scale above 1.
int rec_encode_sc(PXB_BUFFER* buffer, int16_t* data, int data_size, bool every_row);
int rec_decode_sc(PXB_BUFFER* buffer, const int16_t* data, int data_size);

// Two-word block lengths: (N - 1) div 2048 and the rest in 1..2048.
void rec_put_length(int16_t* words, int64_t n);
int64_t rec_get_length(const int16_t* words);
