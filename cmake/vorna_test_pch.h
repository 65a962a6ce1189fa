// The Qt test programs' precompiled header: the program's, and GoogleTest.
#include "vorna_pch.h"
#include <gtest/gtest.h>
