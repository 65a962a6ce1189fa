// Record files for the file layer's tests: a scratch directory, raw word
// access and the byte-swapped twin of a file.
#pragma once

#include "outline/pxb_file.h"
#include "outline_fixtures.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

struct FileDeleter {
    void operator()(PXB_FILE* f) const { pxb_file_delete(&f); }
};
using File = std::unique_ptr<PXB_FILE, FileDeleter>;

inline File newFile() { return File(pxb_file_new(0)); }

struct ScratchDir {
    std::filesystem::path dir;
    ScratchDir()
    {
        char pattern[] = "/tmp/outline_file_XXXXXX";
        dir = mkdtemp(pattern);
    }
    ~ScratchDir() { std::filesystem::remove_all(dir); }
    std::string operator/(const std::string& name) const { return (dir / name).string(); }
};

inline std::vector<uint8_t> readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Word i of a file written in the machine's (little-endian) order.
inline int16_t wordAt(const std::vector<uint8_t>& bytes, size_t i)
{
    return int16_t(uint16_t(bytes[2 * i] | bytes[2 * i + 1] << 8));
}

// The same file as a machine of the other byte order writes it: every word
// swapped except the text words 3-49 of the first record.
inline std::vector<uint8_t> byteSwapped(std::vector<uint8_t> bytes)
{
    for (size_t i = 0; 2 * i + 1 < bytes.size(); ++i)
        if (i < 3 || i > 49)
            std::swap(bytes[2 * i], bytes[2 * i + 1]);
    return bytes;
}
