// Formatting of printf-style texts without a cut or an overrun: ordinary
// texts through a stack buffer, longer ones (a long name string) through the
// heap.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <vector>

// Formats like vsnprintf and hands the text and its length to use(text, n).
// Nothing is handed over when the format fails.
template <class Use>
void SfntFormatV(const char* format, va_list args, Use use)
{
    char buffer[512];
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    if (n >= 0 && static_cast<size_t>(n) < sizeof buffer) {
        use(static_cast<const char*>(buffer), static_cast<size_t>(n));
    } else if (n >= 0) {
        std::vector<char> big(static_cast<size_t>(n) + 1);
        std::vsnprintf(big.data(), big.size(), format, copy);
        use(static_cast<const char*>(big.data()), static_cast<size_t>(n));
    }
    va_end(copy);
}
