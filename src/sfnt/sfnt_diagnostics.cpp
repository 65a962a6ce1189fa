/*
 * Formats diagnostic texts and passes them to one process-wide sink, which is replaced together
 * with its context so that a caller can save the pair and restore it later.
 */
#include "sfnt/sfnt_diagnostics.h"

#include "sfnt/sfnt_format.h"

#include <cstdio>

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
    // The default sink takes no context, so one given along with a null sink is dropped.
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
    // The sink and context are read at the moment of the call.
    SfntFormatV(format, args, [](const char* text, size_t) { gSink(gContext, text); });
}

void SfntDiagnostic(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    SfntDiagnosticV(format, args);
    va_end(args);
}
