// The holder of a decoded 'GSUB' or 'GPOS' record for code that learns which
// of the two it holds only at run time: the two kinds share the record type
// but free their subtables each its own way.
#pragma once

#include "sfnt/sfnt_layout.h"

#include <utility>

class SfntLayoutRecord {
public:
    explicit SfntLayoutRecord(bool gpos) : gpos_(gpos) {}
    ~SfntLayoutRecord() { reset(); }
    SfntLayoutRecord(const SfntLayoutRecord&) = delete;
    SfntLayoutRecord& operator=(const SfntLayoutRecord&) = delete;
    // Takes over a record of the same kind.
    SfntLayoutRecord& operator=(SfntLayoutRecord&& other) noexcept
    {
        if (this != &other)
            reset(other.release());
        return *this;
    }

    SfntLayout* get() const { return layout_; }
    SfntLayout* operator->() const { return layout_; }
    explicit operator bool() const { return layout_ != nullptr; }

    // The address the decoder stores a new record at; a record held before
    // is released first.
    SfntLayout** out()
    {
        reset();
        return &layout_;
    }
    SfntLayout* release() { return std::exchange(layout_, nullptr); }
    void reset(SfntLayout* layout = nullptr)
    {
        if (layout_)
            gpos_ ? SfntFreeGpos(&layout_) : SfntFreeGsub(&layout_);
        layout_ = layout;
    }

private:
    bool gpos_;
    SfntLayout* layout_ = nullptr;
};
