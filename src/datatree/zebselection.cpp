/*
 * Holds a selection of indices as closed ranges and converts it to and from text and a flat array
 * of pairs. Every way of adding ranges first puts the smaller bound in front and then calls
 * normalize, which sorts and merges. The other methods build on that result: invert computes the
 * gaps between neighbours, and comparing two selections reduces to comparing their range lists.
 */
#include "datatree/zebselection.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// The bounds span the whole index type, 0 to 4294967295 for 32 bits; normalize and invert use them
// as the ends of the index space.
template <typename T>
zebselection<T>::zebselection() : lower_(0), upper_(static_cast<index_type>(~index_type(0)))
{
}

template <typename T>
zebselection<T>::zebselection(const std::vector<range_type>& ranges) : zebselection()
{
    for (const range_type& r : ranges)
        ranges_.emplace_back(std::min(r.first, r.second), std::max(r.first, r.second));
    normalize();
}

// Afterwards the ranges are ascending, and at least one unselected index lies between neighbours.
// Touching ranges are joined too: 3 - 5 and 6 - 9 become 3 - 9, because 5 + 1 is not less than 6.
template <typename T>
void zebselection<T>::normalize()
{
    if (ranges_.size() <= 1)
        return;
    std::sort(ranges_.begin(), ranges_.end(),
              [](const range_type& a, const range_type& b) { return a.first < b.first; });
    std::vector<range_type> merged;
    merged.reserve(ranges_.size());
    range_type current = ranges_.front();
    for (size_t i = 1; i < ranges_.size(); ++i) {
        const range_type& next = ranges_[i];
        // The upper-bound test keeps last + 1 from wrapping: a range reaching
        // the end of the index space absorbs everything after it.
        if (current.second != upper_ && current.second + 1 < next.first) {
            merged.push_back(current);
            current = next;
        } else if (next.second > current.second) {
            // A range lying inside the current one, such as 4 - 5 after 3 - 9, changes nothing.
            current.second = next.second;
        }
    }
    merged.push_back(current);
    ranges_.swap(merged);
}

template <typename T>
void zebselection<T>::add(const zebselection& other)
{
    ranges_.insert(ranges_.end(), other.ranges_.begin(), other.ranges_.end());
    normalize();
}

template <typename T>
void zebselection<T>::add(index_type a, index_type b)
{
    ranges_.emplace_back(std::min(a, b), std::max(a, b));
    normalize();
}

template <typename T>
bool zebselection<T>::contains(index_type index) const
{
    for (const range_type& r : ranges_)
        if (index >= r.first && index <= r.second)
            return true;
    return false;
}

// Replaces the selection by its complement over the full index space, not over the length of some
// list: 3 - 7, 12 becomes 0 - 2, 8 - 11, 13 - 4294967295. An empty selection becomes the full
// range and the full range becomes empty.
template <typename T>
void zebselection<T>::invert()
{
    std::vector<range_type> gaps;
    if (ranges_.empty()) {
        gaps.emplace_back(std::min(lower_, upper_), std::max(lower_, upper_));
    } else {
        if (lower_ < ranges_.front().first)
            gaps.emplace_back(lower_, ranges_.front().first - 1);
        // Neither the + 1 nor the - 1 can wrap or cross here, since normalized neighbours leave a
        // gap of at least one index.
        for (size_t i = 1; i < ranges_.size(); ++i)
            gaps.emplace_back(ranges_[i - 1].second + 1, ranges_[i].first - 1);
        if (ranges_.back().second < upper_)
            gaps.emplace_back(ranges_.back().second + 1, upper_);
    }
    ranges_.swap(gaps);
}

template <typename T>
const char* zebselection<T>::toString(int width)
{
    const char* format;
    // The hexadecimal widths are minimum digit counts, so a larger value is written in full rather
    // than cut.
    if (width < 0)
        format = "%u";
    else if (width == 1)
        format = "0x%02x";
    else if (width == 2)
        format = "0x%04x";
    else if (width == 3)
        format = "0x%06x";
    else
        format = "0x%08x"; // 0 is taken as 4
    text_.clear();
    char number[32];
    for (size_t i = 0; i < ranges_.size(); ++i) {
        if (i > 0)
            text_ += ", ";
        std::snprintf(number, sizeof number, format, static_cast<unsigned>(ranges_[i].first));
        text_ += number;
        if (ranges_[i].second != ranges_[i].first) {
            text_ += " - ";
            std::snprintf(number, sizeof number, format, static_cast<unsigned>(ranges_[i].second));
            text_ += number;
        }
    }
    return text_.c_str();
}

namespace {

// Reads one number at *p with automatic base (decimal, 0x hexadecimal, 0
// octal). It must start with a decimal or hexadecimal digit and fit a signed
// 32-bit integer.
bool readNumber(const char*& p, uint32_t& value)
{
    // This test also refuses the blanks and signs that strtoll would accept by itself. A leading
    // letter such as the f of "ff" passes it but is refused below, because strtoll consumes
    // nothing without 0x.
    if (!std::isxdigit(static_cast<unsigned char>(*p)))
        return false;
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(p, &end, 0);
    if (end == p || errno == ERANGE || v < 0 || v > 2147483647LL)
        return false;
    p = end;
    value = static_cast<uint32_t>(v);
    return true;
}

void skipBlanks(const char*& p)
{
    while (*p && std::isspace(static_cast<unsigned char>(*p)))
        ++p;
}

} // namespace

template <typename T>
void zebselection<T>::fromString(const char* text)
{
    fromString(text, nullptr);
}

template <typename T>
void zebselection<T>::fromString(const char* text, std::vector<std::string>* unread)
{
    if (!text)
        return;
    const char* p = text;
    // Anything up to the last colon is taken as a label and skipped, so "Glyphs: 3 - 7" reads as 3
    // - 7.
    if (const char* colon = std::strrchr(text, ':'))
        p = colon + 1;

    for (;;) {
        // One item: number, or number '-' number, closed by ',' or the end.
        skipBlanks(p);
        const char* itemStart = p;
        int numbers = 0;
        bool dash = false;
        bool malformed = false;
        uint32_t first = 0, second = 0;
        for (;;) {
            skipBlanks(p);
            if (*p == ',' || *p == '\0')
                break;
            if (*p == '-') {
                // A dash is accepted once, directly after the first number; "-5" and "3 - 4 - 5"
                // are malformed.
                if (numbers != 1 || dash) {
                    malformed = true;
                    break;
                }
                dash = true;
                ++p;
                continue;
            }
            if (numbers == 0) {
                if (!readNumber(p, first)) {
                    malformed = true;
                    break;
                }
                numbers = 1;
            } else if (numbers == 1 && dash) {
                if (!readNumber(p, second)) {
                    malformed = true;
                    break;
                }
                numbers = 2;
            } else {
                malformed = true;
                break;
            }
        }
        if (malformed) {
            // p still stands inside the bad item, so the next comma closes that item and reading
            // resumes behind it. From "3, x1 , 5" the ranges 3 and 5 are added and "x1" is
            // reported.
            const char* itemEnd = std::strchr(p, ',');
            if (unread) {
                const char* last = itemEnd ? itemEnd : p + std::strlen(p);
                while (last > itemStart && std::isspace(static_cast<unsigned char>(last[-1])))
                    --last;
                unread->emplace_back(itemStart, last);
            }
            if (!itemEnd)
                break;
            p = itemEnd + 1;
            continue;
        }
        // An empty item has no number and adds nothing, and bounds given in reverse, as in "7 -
        // 3", are swapped.
        if (numbers == 1)
            ranges_.emplace_back(first, first);
        else if (numbers == 2)
            ranges_.emplace_back(std::min(first, second), std::max(first, second));
        if (*p == '\0')
            break;
        ++p; // the ','
    }
    normalize();
}

template <typename T>
void zebselection<T>::getRanges(index_type* destination, unsigned* bytes) const
{
    if (!bytes)
        return;
    const uint64_t size = uint64_t(ranges_.size()) * 2 * sizeof(index_type);
    // Callers can ask for the size first by passing no destination: two ranges need 16 bytes. A
    // buffer that is too small is left untouched and reported by a size of 0.
    if (!destination) {
        *bytes = static_cast<unsigned>(size);
        return;
    }
    if (*bytes < size) {
        *bytes = 0;
        return;
    }
    for (const range_type& r : ranges_) {
        *destination++ = r.first;
        *destination++ = r.second;
    }
    *bytes = static_cast<unsigned>(size);
}

template <typename T>
void zebselection<T>::setRanges(const index_type* source, const unsigned* bytes)
{
    // Cleared before the checks, so a missing source or size leaves an empty selection.
    ranges_.clear();
    if (!source || !bytes)
        return;
    // Bytes that do not fill a whole pair are ignored: 20 bytes give two ranges.
    const unsigned pairs = *bytes / (2 * sizeof(index_type));
    for (unsigned i = 0; i < pairs; ++i) {
        index_type a = source[2 * i], b = source[2 * i + 1];
        ranges_.emplace_back(std::min(a, b), std::max(a, b));
    }
    normalize();
}

// The member definitions are visible in this source alone, so another element type needs its own
// instantiation line here.
template class zebselection<unsigned long>;
