#include "algorithms/outline_algorithms.h"

// The entries live beside their packages: contouring in contouring.cpp,
// hidden lines in hidden_lines.cpp, the T-disconnector in t_disconnector.cpp.
