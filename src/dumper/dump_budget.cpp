/*
 * Limits how much the listing of one table may write. The constructor derives the allowance from
 * the table length and glyph count and binds the object as the sink of the path; take then charges
 * each piece and pass forwards it to the outer sink or the file. The first piece that does not fit
 * is cut and ends the listing, and the destructor adds a note.
 */
#include "dumper/dump_budget.h"

#include "dumper/dump_frame.h"
#include "sfnt/sfnt_cursor.h"

#include <algorithm>
#include <cinttypes>

namespace {

constexpr uint32_t kMaxp = 0x6D617870;

// The count follows the four version bytes of 'maxp'. A missing or short table gives 0, which
// merely drops the per-glyph share of the allowance.
uint32_t glyphCountOf(const SfntFont* font)
{
    const SfntTableEntry* maxp = dumpFindTable(font, kMaxp);
    if (!maxp)
        return 0;
    SfntCursor c(maxp->data, maxp->length);
    c.skip(4);
    const uint16_t glyphs = c.u16();
    return c.ok() ? glyphs : 0;
}

uint64_t tableLengthOf(const SfntFont* font, uint32_t tag)
{
    const SfntTableEntry* entry = dumpFindTable(font, tag);
    return entry ? entry->length : 0;
}

} // namespace

// Members are initialised in the order the class declares them: the length before the allowance,
// the allowance before left_. outer_ must be looked up before binding_ puts this object in its
// place, or it would find itself.
DumpListingBudget::DumpListingBudget(const SfntFont* font, uint32_t tag, const char* path)
    : tag_(tag)
    , tableLength_(tableLengthOf(font, tag))
    , allowance_(allowance(tableLength_, glyphCountOf(font)))
    , left_(allowance_)
    , path_(path ? path : "")
    , outer_(dumpSinkOf(path))
    , binding_(path, this)
{
}

DumpListingBudget::~DumpListingBudget()
{
    if (spent_ && !failed_ && !(outer_ && outer_->stopped())) {
        char tag[5];
        char line[256];
        // Goes through pass, since take refuses everything once spent_ is set. The length is
        // capped because snprintf returns the untruncated size.
        const int n = std::snprintf(line, sizeof line,
                                    "\n[NOTE] The listing of the '%s' table stops here: a table of %" PRIu64
                                    " bytes lists at most %" PRIu64
                                    " bytes, and its offsets name the same parts over and over.\n",
                                    SfntTagToString(tag_, tag), tableLength_, allowance_);
        if (n > 0)
            pass(line, std::min(size_t(n), sizeof line - 1));
    }
    if (file_)
        std::fclose(file_);
}

uint64_t DumpListingBudget::allowance(uint64_t tableLength, uint32_t glyphCount)
{
    // For example, 100 bytes and 10 glyphs give 102400 + 2560 + 1048576 = 1153536 bytes.
    return tableLength * kBytesPerTableByte + uint64_t(glyphCount) * kBytesPerGlyph + kBaseBytes;
}

bool DumpListingBudget::take(const char* data, size_t n)
{
    if (stopped() || failed_)
        return false;
    // A piece that exactly uses up the rest still fits. With 10 bytes left, a piece of 25 writes
    // its first 10 and is refused.
    if (n > left_) {
        // The head of the refused piece ends the listing where the
        // allowance ends.
        pass(data, size_t(left_));
        left_ = 0;
        spent_ = true;
        return false;
    }
    left_ -= n;
    return pass(data, n);
}

bool DumpListingBudget::stopped() const
{
    return spent_ || (outer_ && outer_->stopped());
}

bool DumpListingBudget::pass(const char* data, size_t n)
{
    if (n == 0)
        return true;
    if (outer_)
        return outer_->take(data, n);
    // Opened at the first byte, so a silent listing creates no file; append mode keeps earlier
    // listings.
    if (!file_)
        file_ = std::fopen(path_.c_str(), "a");
    if (!file_ || std::fwrite(data, 1, n, file_) != n) {
        failed_ = true;
        return false;
    }
    return true;
}
