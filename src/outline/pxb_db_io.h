// Positioned reads and writes of the database files with 64-bit offsets, and
// the byte-order accessors chosen when a file is opened.
#pragma once

#include <cstdint>
#include <cstdio>

struct XW_DATABASE;

// 23 when the seek fails, 3 (read) or 4 (write) when the transfer fails or
// comes short.
int xw_read_at(FILE* stream, uint64_t at, void* buffer, uint64_t size);
int xw_write_at(FILE* stream, uint64_t at, const void* buffer, uint64_t size);
int xw_file_size(FILE* stream, uint64_t* size);

void xw_choose_order(XW_DATABASE* db, bool little_endian);
