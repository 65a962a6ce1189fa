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

using vorna::test::pythonWithFontTools;

// What fontTools prints for expression (the font as f), or "<failed>".
inline std::string fontTools(const QString& path, const std::string& expression, int fontNumber = 0)
{
    return vorna::test::fontToolsValue(path.toStdString(), expression, fontNumber);
}

#define SKIP_WITHOUT_FONTTOOLS()                                                                                      \
    if (pythonWithFontTools().empty())                                                                                \
    GTEST_SKIP() << "no python3 with fontTools"

} // namespace tables_test
