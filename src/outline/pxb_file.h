// Outline font files: one handle over the record file kinds "be", "xq" and
// "sc" and the chunked font database kinds "xw" and "xv". A handle is opened
// on a path, reads characters into outline buffers, writes buffers back as
// characters (record files only) and writes the font header record and
// directory at flush. Every operation returns a status (0 success).
#pragma once

#include "pxb_buffer.h"

#include <cstdint>
#include <cstdio>

enum : int {
    PXB_FILE_UNITS = 100,            // slot 0 is never used
    PXB_FILE_IMAGE_WORDS = 300000,   // first size of the record image
    PXB_FILE_DATA_WORDS = 300000,    // point block of one character
    PXB_FILE_CACHE_BYTES = 300000,   // character data a database holds in memory
};

// Open modes.
enum : int {
    PXB_OPEN_UPDATE = 0,
    PXB_OPEN_UPDATE_CREATE = 1,
    PXB_OPEN_READ = 2,
    PXB_OPEN_READ_CREATE = 3,
};

// Record file statuses passed through the handle.
enum : int {
    PXB_REC_NO_ACCESS = 1,
    PXB_REC_MISSING = 2,
    PXB_REC_READ_FAILED = 3,
    PXB_REC_WRITE_FAILED = 4,
    PXB_REC_BAD_UNIT = 5,
    PXB_REC_TOO_SMALL = 17,
    PXB_REC_NOT_FOUND = 18,
    PXB_REC_EXISTS = 19,
    PXB_REC_SC_SCALE = 21,
};

struct XW_DATABASE;

struct PXB_FILE {
    // Record files: 's' the whole file is held in image, 'b' only the font
    // header record with its directory (character records are read and
    // written in the file at once); upper case when the file's byte order is
    // the opposite of the machine's. 'b' or 'B' set before opening asks for
    // the header-only mode.
    char mode;
    char kind[3];
    int unit;
    int16_t* image;       // mode 's': the file image up to the data end; 'b': the header, then one character
    int64_t image_size;   // words allocated in image, at most PXB_FILE_IMAGE_WORDS
    int16_t* data;        // point block of the character being read or written
    int data_size;
    char* path;
    int char_count;
    int cache_size;
    XW_DATABASE* database;
    int status;
    bool read_only;
    int64_t file_words;   // mode 'b': words the file holds
};

// The open streams of record files, by unit. A slot is null when free.
extern FILE* pxb_units[PXB_FILE_UNITS];
void pxb_init_units();
// The open stream of a unit, null when it keeps none.
FILE* pxb_unit_stream(int unit);
// Replaces the unit's stream, closing the one it kept; null keeps the unit
// taken without a stream.
void pxb_set_unit_stream(int unit, FILE* stream);

PXB_FILE* pxb_file_new(int unit);
void pxb_file_init(PXB_FILE* file, int unit);
void pxb_file_delete(PXB_FILE** file);

int pxb_open(PXB_FILE* file, const char* path, const char* kind, int mode);
int pxb_flush(PXB_FILE* file);
int pxb_close(PXB_FILE* file);
int pxb_read_char(PXB_FILE* file, PXB_BUFFER* buffer, int number, int next);
int pxb_write_char(PXB_FILE* file, PXB_BUFFER* buffer);
int pxb_delete_char(PXB_FILE* file, int number);

enum : int { PXB_FONT_HEADER_READ = 0, PXB_FONT_HEADER_WRITE = 1, PXB_FONT_HEADER_WRITE_ALL = 2 };
void pxb_font_header(PXB_FILE* file, int direction, int* number, char* short_name, char* long_name,
                     char* kind, int* created, int* changed, int* w57, int* w58, int* w59, int* w60,
                     int* w61, int* w62, int* w63, int* w64, double* w65, int* w66, int* w67);

int pxb_char_count(const PXB_FILE* file);
int pxb_char_index(const PXB_FILE* file, int number);
int pxb_char_number_at(const PXB_FILE* file, int position);
int pxb_file_units(const PXB_FILE* file);
bool pxb_file_is_open(const PXB_FILE* file);
const char* pxb_file_path(const PXB_FILE* file);
int pxb_file_status(const PXB_FILE* file);

// The kind named by a path's extension: at most two characters after the last
// '.', padded with a blank; "be" when there is none. kind gets three chars.
void pxb_kind_from_path(const char* path, char* kind);
