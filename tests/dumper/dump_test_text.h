// Text helpers shared by the dumper test fixtures: reading a dump back and
// writing expected listings line by line.
#pragma once

#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>

namespace vorna::test {

// The whole file as bytes; empty when it cannot be read.
inline std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Lines joined with "\n", each ended by one.
inline std::string lines(std::initializer_list<std::string> list)
{
    std::string text;
    for (const auto& line : list)
        text += line + "\n";
    return text;
}

} // namespace vorna::test
