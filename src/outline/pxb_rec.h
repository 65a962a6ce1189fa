// Record file: the font header record with its character directory and the
// character records, in 2048-word records, held whole in the handle's image.
// Absolute word indexes here count from 0 at the first word of record 1.
#pragma once

#include "pxb_file.h"

#include <cstdint>

enum : int {
    REC_WORDS = 2048,
    REC_HEADER_WORDS = 72,
    REC_MAX_NUMBER = 65534,
};

enum RecOp : int { REC_READ, REC_NEXT, REC_PREV, REC_WRITE, REC_OVER, REC_NEW, REC_APP, REC_DEL };

// Op words as text, blank-padded, all upper or all lower case; anything else reads.
RecOp rec_op_from_word(const char* word);

// Stored and decoded forms of character numbers.
int rec_store_number(int n);
int rec_decode_number(int v);

// Layout of the font header record found through its section lengths.
struct RecLayout {
    int64_t header_words;  // word 0
    int64_t s4;            // directory section
    int count;             // directory entries
    int64_t data_end;      // absolute index of the last word in use
};
bool rec_layout(const PXB_FILE* file, RecLayout* layout);

// Loads the file from the open stream; checks every length before it is used.
int rec_load(PXB_FILE* file, FILE* stream);
// Builds the font header record of a new file.
int rec_new_header(PXB_FILE* file, const char* path, const char* kind);
// Writes the image back to the file (atomically: a temporary file renamed).
int rec_write_back(PXB_FILE* file);

int rec_find(const PXB_FILE* file, int n, int64_t* start);
int rec_entry_number(const PXB_FILE* file, int position);

// One character operation: header are the outline buffer's 100 float entries,
// contour the contour block, data the point block.
int rec_char(PXB_FILE* file, RecOp op, int* n, float* header, int16_t* contour, int contour_size,
             int16_t* data, int data_size);
