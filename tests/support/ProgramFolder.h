// Test programs write their pictures and scratch files into the working
// folder. ctest starts them in their own folder of the build tree; started by
// hand from anywhere else (the checkout, say) they move there first, so that
// nothing they write lands outside the build folder. Temporary files and
// folders (std::filesystem's, QTemporaryDir's, and those of the processes a
// test starts) go to a "scratch" folder beside the program for the same
// reason.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace vorna::test {

inline void enterProgramFolder()
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return;
    std::filesystem::current_path(program.parent_path(), error);
    const std::filesystem::path scratch = program.parent_path() / "scratch";
    std::filesystem::create_directories(scratch, error);
    if (error)
        return;
    ::setenv("TMPDIR", scratch.c_str(), 1);
    // GoogleTest's own temporary folder (testing::TempDir()).
    ::setenv("TEST_TMPDIR", (scratch.string() + "/").c_str(), 1);
}

} // namespace vorna::test
