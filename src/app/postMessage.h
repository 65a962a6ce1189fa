// The global message function: every subsystem reports through it. Lines
// begin with "[ERROR] ", "[WARNING] " or "[NOTE] "; the running application
// fans them out to its sinks by message level.
#pragma once

class QString;

// Hands the text to the running application, or writes it to the standard
// output when there is none.
void postMessage(const QString& text, bool newline);

// 8-bit form for procedural code: drops a trailing "\n" when newline is set.
// Always returns 0.
int printMessage(const char* text, int newline);

// Message callback of the feature-file compiler: a non-zero `more` continues
// the current line, zero ends it.
int featureCompilerMessage(int more, char* text);

// Bracket glyph painting: while suppressed, messages reach only the log
// device and the log file.
void suppressMessageWindows();
void restoreMessageWindows();

// Closes and reopens every attached sink of the running application.
void reattachMessageSinks();
