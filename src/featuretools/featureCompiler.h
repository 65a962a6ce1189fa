// The glue to the feature compiler. The compiler (fontTools' feaLib) runs as
// a separate process through a small script that ships inside the program;
// it compiles a feature file for a font it never reads, resolving the glyph
// names through the name-to-GID table, and writes a stub font that holds only
// the 'BASE', 'GDEF', 'GPOS' and 'GSUB' tables the feature file produced.
//
// Every message of the compiler reaches the host callback: kind 0 with one
// complete line, kind 1 with a piece of running output.
#pragma once

#include <cstdint>
#include <functional>

using FeatureHostCallback = int (*)(int kind, const char* text);

// Called about every 50 ms while the compiler runs, so that the host can
// paint and show progress; false stops the compiler, and the entry then
// returns 1 after the note "The feature compile was cancelled.". Stays set
// until replaced (an empty function for none).
using FeatureProgressCallback = std::function<bool()>;
void FeatureSetProgressCallback(FeatureProgressCallback callback);

// What one compile may use: the compiler's address space and processor
// time (set on its process), and the time the glue waits for it. A bound
// reached ends the compile with an error line that says which; 0 for none.
struct FeatureCompilerBounds {
    uint64_t memoryBytes = uint64_t(4) << 30;
    uint32_t cpuSeconds = 20 * 60;
    int wallMs = 30 * 60 * 1000;
};
// Sets the bounds of later compiles; the former bounds.
FeatureCompilerBounds FeatureSetCompilerBounds(const FeatureCompilerBounds& bounds);

// Compiles featureFile into directory + "features.otf"; paths of any length.
// 0 done; 1 a missing argument, a feature file or name-to-GID file that cannot
// be read, a compiler that cannot be run, or a failed compile. Only a run that
// returns 0 leaves a stub font behind.
int FeatureStubCompile(const char* programName, const char* directory, const char* featureFile,
                       const char* glyphAliasDatabase, const char* nameToGidFile, FeatureHostCallback callback);

// Compiles featureFile into the whole font directory + sourceFont and writes
// the result to directory + outputFont. CMap files, a font menu name database
// and a glyph alias database have no counterpart in fontTools' compiler: they
// are noted and ignored, as are the conversion flags. 0 done; 1 as for
// FeatureStubCompile. Only a run that returns 0 leaves an output font behind.
int FeatureFontConvert(const char* programName, const char* directory, const char* featureFile, const char* cmapFile1,
                       const char* cmapFile2, const char* cmapFile3, const char* fontMenuNameDatabase,
                       const char* glyphAliasDatabase, const char* sourceFont, const char* outputFont,
                       uint16_t conversionFlags, uint16_t extraFlags, FeatureHostCallback callback);

// The message line of a kind (0 note, 1 warning, 2 error, 3 fatal) as the host
// receives it: the program name, the kind's prefix and the text, cut to 255
// characters.
void FeatureMessage(const char* programName, int kind, const char* text);

// Environment variable naming the Python interpreter that runs the compiler.
inline constexpr const char* kFeatureCompilerPythonVariable = "VORNA_FEATURE_PYTHON";
