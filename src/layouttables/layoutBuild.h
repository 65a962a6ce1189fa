// Reports of the codec's list builders, which layout nodes run when they are
// bound: a failed build leaves its list empty and is told once, in the
// builder's own words.
#pragma once

#include "sfnt/sfnt_base.h"

namespace layoutbuild {

// How a message spells the out-of-memory note: builders of plain glyph and
// pair lists put it in parentheses, the class and rule list builders do not.
enum class MemoryNote { Parenthesized, Plain };

// True when the low 16 bits of rc are 0. Otherwise posts message (translated
// in context, "%1" the code in decimal, "%2" the out-of-memory note for 7002
// and empty otherwise) and answers false.
bool succeeded(SfntResult rc, const char* context, const char* message, MemoryNote note);

} // namespace layoutbuild
