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
        std::string pattern = (std::filesystem::temp_directory_path() / "outline_file_XXXXXX").string();
        dir = mkdtemp(pattern.data());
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

// A chunked font database written by this library (little-endian, no FINF
// items) as a machine of the other byte order writes it: every number of the
// header, directory, chunks, index and records swapped, texts left alone, and
// a byte-order mark other than 01 01.
inline std::vector<uint8_t> bigEndianDatabase(std::vector<uint8_t> b)
{
    auto get16 = [&](size_t at) { return uint32_t(b.at(at) | b.at(at + 1) << 8); };
    auto get32 = [&](size_t at) { return get16(at) | get16(at + 2) << 16; };
    auto sw16 = [&](size_t at) { std::swap(b.at(at), b.at(at + 1)); };
    auto sw32 = [&](size_t at) {
        std::swap(b.at(at), b.at(at + 3));
        std::swap(b.at(at + 1), b.at(at + 2));
    };
    struct Chunk {
        uint32_t offset = 0, length = 0;
    };
    std::vector<std::pair<std::string, Chunk>> chunks;
    const uint32_t dirLength = get32(12);
    for (size_t at = 16; at + 12 <= 16 + dirLength; at += 12) {
        chunks.push_back({std::string(reinterpret_cast<const char*>(&b[at]), 4), {get32(at + 4), get32(at + 8)}});
        sw32(at + 4), sw32(at + 8);
    }
    sw32(4), sw32(8), sw32(12);
    b[2] = 0, b[3] = 1;
    auto chunk = [&](const char* tag) {
        for (const auto& [t, c] : chunks)
            if (t == tag)
                return c;
        return Chunk{};
    };
    const Chunk fdbl = chunk("FDBL"), fohd = chunk("FOHD"), xqdr = chunk("XQDR"), xqdt = chunk("XQDT");
    const uint32_t version = get16(fdbl.offset), K = get16(fdbl.offset + 2), s1 = get16(fdbl.offset + 6);
    for (uint32_t i = 0; i < 4; ++i)
        sw16(fdbl.offset + 2 * i);
    const uint32_t count = get32(fohd.offset + 128);
    for (uint32_t at = 80; at < 92; at += 2)
        sw16(fohd.offset + at);
    for (uint32_t at : {92u, 96u, 100u, 104u, 112u, 116u, 120u, 124u, 128u})
        sw32(fohd.offset + at);
    sw16(fohd.offset + 108), sw16(fohd.offset + 110);
    for (const char* tag : {"SCAL", "FORT", "FOGL"})
        for (uint32_t at = 0; at + 2 <= chunk(tag).length; at += 2)
            sw16(chunk(tag).offset + at);
    auto swapKey = [&](size_t at) { K == 2 ? sw16(at) : sw32(at); };
    for (uint32_t i = 0; i < count; ++i) {
        const size_t entry = xqdr.offset + size_t(i) * (K + 8);
        size_t at = xqdt.offset + get32(entry + K);
        swapKey(entry), sw32(entry + K), sw32(entry + K + 4);
        swapKey(at);
        sw32(at + K), sw16(at + K + 4), sw32(at + K + 6);
        for (uint32_t v = 0; v < 7; ++v)
            sw16(at + K + 10 + 2 * v);
        at += s1;
        const uint32_t contours = get32(at), points = get32(at + contours), tables = get32(at + contours + points);
        for (size_t c = at + 4; c < at + contours; c += 12) {
            sw32(c);
            for (int k = 0; k < 4; ++k)
                sw16(c + 4 + 2 * k);
        }
        sw32(at);
        at += contours;
        for (size_t p = at + 4; p < at + points; p += 2)
            sw16(p);
        sw32(at);
        at += points;
        for (size_t t = at + 4; t + 4 <= at + tables;) {
            const uint32_t size = get16(t + 2);
            sw16(t), sw16(t + 2);
            const uint32_t bytes = version >= 259 ? size - 4 : size;
            for (size_t w = t + 4; w < t + 4 + bytes; w += 2)
                sw16(w);
            t += 4 + bytes;
        }
        sw32(at);
    }
    return b;
}
