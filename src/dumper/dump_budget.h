// The output allowance of one table listing. Offsets of a hostile table can
// name the same parts over and over, so that a small table would list
// without end; the registry's and the batch's listings run inside an
// allowance that grows with the table's length, and stop once it is spent
// with a line that says so.
//
// While it lives, the allowance is the sink bound to the listing's path: it
// passes what it takes on to the sink that was bound before (the dump
// window's) or else appends it to the file.
#pragma once

#include "dumper/dump_sink.h"
#include "sfnt/sfnt_font.h"

#include <cstdint>
#include <cstdio>
#include <string>

class DumpListingBudget : public DumpSink {
public:
    // Bytes a listing may write for each byte of its table, and besides
    // them: beyond what the listings of real tables write (the most, the
    // class kerning of TeX Gyre's 'GPOS', writes 300 a byte), small against
    // what repeated parts would write (their growth is the square of the
    // table's length).
    static constexpr uint64_t kBytesPerTableByte = 1024;
    static constexpr uint64_t kBaseBytes = uint64_t(1) << 20;
    // Listings of one line per glyph from a table of a few bytes a glyph.
    static constexpr uint64_t kBytesPerGlyph = 256;

    DumpListingBudget(const SfntFont* font, uint32_t tag, const char* path);
    // Writes the closing line when the allowance stopped the listing.
    ~DumpListingBudget() override;
    DumpListingBudget(const DumpListingBudget&) = delete;
    DumpListingBudget& operator=(const DumpListingBudget&) = delete;

    static uint64_t allowance(uint64_t tableLength, uint32_t glyphCount);

    bool take(const char* data, size_t n) override;
    // A failed write of the file is no stop: the listing reports it.
    bool stopped() const override;
    // True once the allowance was spent.
    bool spent() const { return spent_; }

private:
    bool pass(const char* data, size_t n);

    uint32_t tag_;
    uint64_t tableLength_;
    uint64_t allowance_;
    uint64_t left_;
    bool spent_ = false;
    bool failed_ = false;
    std::string path_;
    DumpSink* outer_;
    FILE* file_ = nullptr;
    DumpSinkBinding binding_;
};
