#include "sfnt/sfnt_diagnostics.h"

#include <cstdio>
#include <vector>

namespace {

SfntDiagnosticSink gSink = SfntPrintDiagnostic;
void* gContext = nullptr;

} // namespace

SfntDiagnosticSink SfntSetDiagnosticSink(SfntDiagnosticSink sink, void* context, void** previousContext)
{
    SfntDiagnosticSink previous = gSink;
    if (previousContext)
        *previousContext = gContext;
    gSink = sink ? sink : SfntPrintDiagnostic;
    gContext = sink ? context : nullptr;
    return previous;
}

void SfntPrintDiagnostic(void*, const char* text)
{
    std::fputs(text, stdout);
}

void SfntDiscardDiagnostic(void*, const char*) {}

void SfntDiagnosticV(const char* format, va_list args)
{
    char small[512];
    va_list again;
    va_copy(again, args);
    const int n = std::vsnprintf(small, sizeof small, format, args);
    if (n < 0) {
        va_end(again);
        return;
    }
    if (size_t(n) < sizeof small) {
        gSink(gContext, small);
    } else {
        std::vector<char> text(size_t(n) + 1);
        std::vsnprintf(text.data(), text.size(), format, again);
        gSink(gContext, text.data());
    }
    va_end(again);
}

void SfntDiagnostic(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    SfntDiagnosticV(format, args);
    va_end(args);
}
