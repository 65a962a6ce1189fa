// Where the codec library and the dumper send their diagnostic texts (a
// subtable format they do not know, a count that does not match). By default
// they go to the standard output as they are; a program or test installs its
// own sink to capture them, or the discarding one to keep quiet.
#pragma once

#include <cstdarg>

// Receives one diagnostic text, line ends included as the writer gave them.
typedef void (*SfntDiagnosticSink)(void* context, const char* text);

// Installs the sink (null: the default one) and returns the one it replaces;
// its context through previousContext when that is given. Not meant for
// changing while other threads read fonts.
SfntDiagnosticSink SfntSetDiagnosticSink(SfntDiagnosticSink sink, void* context, void** previousContext = nullptr);

// The default sink: the text to the standard output.
void SfntPrintDiagnostic(void* context, const char* text);
// A sink that drops every text.
void SfntDiscardDiagnostic(void* context, const char* text);

// Formats like printf and hands the text to the sink.
void SfntDiagnostic(const char* format, ...) __attribute__((format(printf, 1, 2)));
void SfntDiagnosticV(const char* format, va_list args);

// Installs a sink for the lifetime of the scope, then puts the previous one
// back.
class SfntDiagnosticScope {
public:
    SfntDiagnosticScope(SfntDiagnosticSink sink, void* context) { previous_ = SfntSetDiagnosticSink(sink, context, &previousContext_); }
    ~SfntDiagnosticScope() { SfntSetDiagnosticSink(previous_, previousContext_); }
    SfntDiagnosticScope(const SfntDiagnosticScope&) = delete;
    SfntDiagnosticScope& operator=(const SfntDiagnosticScope&) = delete;

private:
    SfntDiagnosticSink previous_ = nullptr;
    void* previousContext_ = nullptr;
};
