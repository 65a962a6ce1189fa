// Turns the kerning pairs of an AFM file into a feature file block, scaled
// to the units per em of the font that is to take them.
#pragma once

// Result codes of AfmKernToFeature.
inline constexpr int kAfmKernDone = 0;
inline constexpr int kAfmKernNoInput = 1;    // the AFM file cannot be opened; the output is still written
inline constexpr int kAfmKernNoOutput = 2;   // the feature file cannot be created; nothing is written

// Writes "feature kern { pos A B v; ... } kern;" for every KPX line of
// afmFile (or "# no kerning data available" without any), each value scaled
// from the AFM's units per em to targetUnitsPerEm (0 or less counts as 1000)
// and rounded half away from zero. afmFile may be null.
int AfmKernToFeature(const char* afmFile, const char* featureFile, int targetUnitsPerEm);
