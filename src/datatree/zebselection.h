// A set of element indices kept as sorted, merged, closed ranges, with the
// short text form "3 - 7, 12". Used as zebselection<unsigned long>; whatever
// the width of long on the platform, the indices are 32-bit (so -1 is
// 0xffffffff and the binary form has 8 bytes per range).
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

template <typename T>
class zebselection {
public:
    // unsigned long stands for the 32-bit index of the stored data.
    using index_type = std::conditional_t<std::is_same_v<T, unsigned long>, uint32_t, T>;
    using range_type = std::pair<index_type, index_type>;

    zebselection();
    explicit zebselection(const std::vector<range_type>& ranges);
    zebselection(const zebselection& other) = default;
    zebselection& operator=(const zebselection& other) = default;
    virtual ~zebselection() = default;

    void add(const zebselection& other);
    void add(index_type a, index_type b);
    void invert();
    void clear() { ranges_.clear(); }

    // Text form; width < 0 unsigned decimal, 0 as 4, 1..4 hexadecimal of that
    // many bytes. The result stays valid until the next call.
    const char* toString(int width);
    // Adds the ranges of a text form; malformed items are dropped. With
    // `unread`, each dropped item's text (blanks trimmed) is appended to it,
    // so that a caller can name what it left out.
    void fromString(const char* text);
    void fromString(const char* text, std::vector<std::string>* unread);

    // Binary form: (first, last) pairs of 32-bit values in machine order.
    virtual void getRanges(index_type* destination, unsigned* bytes) const;
    virtual void setRanges(const index_type* source, const unsigned* bytes);

    bool isEmpty() const { return ranges_.empty(); }
    const std::vector<range_type>& ranges() const { return ranges_; }
    index_type lowerBound() const { return lower_; }
    index_type upperBound() const { return upper_; }
    bool contains(index_type index) const;

    bool operator==(const zebselection& other) const { return ranges_ == other.ranges_; }

protected:
    void normalize();

    std::vector<range_type> ranges_;
    index_type lower_;
    index_type upper_;
    std::string text_;
};

extern template class zebselection<unsigned long>;
