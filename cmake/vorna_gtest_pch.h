// The plain test programs' precompiled header: GoogleTest and the standard
// headers nearly every test includes.
#include <gtest/gtest.h>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>
