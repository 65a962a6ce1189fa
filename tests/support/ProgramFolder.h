// Test programs write their pictures and scratch files into the working
// folder. ctest starts them in their own folder of the build tree; started by
// hand from anywhere else (the checkout, say) they move there first, so that
// nothing they write lands outside the build folder.
#pragma once

#include <filesystem>
#include <system_error>

namespace vorna::test {

inline void enterProgramFolder()
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error)
        std::filesystem::current_path(program.parent_path(), error);
}

} // namespace vorna::test
