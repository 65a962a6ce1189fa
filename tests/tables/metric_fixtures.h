// Helpers of the metric, 'cmap', 'name' and 'post' node tests: small fonts
// of given glyph metrics and what fontTools reads from a saved font.
#pragma once

#include "tables_fixtures.h"

#include "support/MessageCapture.h"
#include "support/TestFonts.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace tables_test {

// head, hhea (numberOfHMetrics), maxp (numGlyphs), 'hmtx' of the long records
// and trailing bearings of the rows given, and further tables.
inline std::vector<uint8_t> metricFont(const std::vector<std::pair<int, int>>& rows, uint16_t longMetrics,
                                       const std::vector<vorna::test::SfntTable>& extra = {})
{
    vorna::test::Bytes hmtx;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i < longMetrics)
            hmtx.u16(uint16_t(rows[i].first));
        hmtx.s16(rows[i].second);
    }
    vorna::test::SfntBuilder b;
    b.add("head", vorna::test::SfntBuilder::minimalHead());
    b.add("hhea", vorna::test::SfntBuilder::minimalHhea(longMetrics));
    b.add("maxp", vorna::test::SfntBuilder::minimalMaxp(uint16_t(rows.size())));
    b.add("hmtx", hmtx.data());
    for (const auto& t : extra)
        b.add(t.tag, t.data);
    return b.sortTags(true).build();
}

// A Python interpreter with fontTools, or empty.
inline std::string pythonWithFontTools()
{
    static const std::string found = [] {
        for (const char* python : {"python3", "/usr/bin/python3"}) {
            const std::string probe = std::string(python) + " -c 'import fontTools.ttLib' >/dev/null 2>&1";
            if (std::system(probe.c_str()) == 0)
                return std::string(python);
        }
        return std::string();
    }();
    return found;
}

// What fontTools prints for expression (the font as f), or "<failed>".
inline std::string fontTools(const QString& path, const std::string& expression, int fontNumber = 0)
{
    const std::string script = vorna::test::sourcePath("tests/tables/fonttools_read.py");
    const std::string command = pythonWithFontTools() + " '" + script + "' '" + path.toStdString() + "' " +
                                std::to_string(fontNumber) + " \"" + expression + "\"";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return "<failed>";
    std::string out;
    char buffer[4096];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        out.append(buffer, n);
    const int status = pclose(pipe);
    if (status != 0)
        return "<failed>";
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

#define SKIP_WITHOUT_FONTTOOLS()                                                                                      \
    if (pythonWithFontTools().empty())                                                                                \
    GTEST_SKIP() << "no python3 with fontTools"

} // namespace tables_test
