// The holder of a list header or record the codec fills in place, for C++
// code that owns one (the holders of each kind are in sfnt_table_holders.h
// and sfnt_records.h).
#pragma once

// A list header or record the codec fills in place (a "fill form"): it is
// zero until filled and its free or clear routine empties it again, so it
// can be refilled and emptied any number of times.
template <class T, void (*Free)(T*)>
class SfntFilledList {
public:
    SfntFilledList() = default;
    ~SfntFilledList() { reset(); }
    SfntFilledList(const SfntFilledList&) = delete;
    SfntFilledList& operator=(const SfntFilledList&) = delete;

    T* get() { return &list_; }
    const T* get() const { return &list_; }
    T* operator->() { return &list_; }
    const T* operator->() const { return &list_; }
    T& operator*() { return list_; }
    const T& operator*() const { return list_; }
    // The header a filler writes into; what it held before is released.
    T* out()
    {
        reset();
        return &list_;
    }
    void reset()
    {
        Free(&list_);
        list_ = T{};
    }

private:
    T list_{};
};
