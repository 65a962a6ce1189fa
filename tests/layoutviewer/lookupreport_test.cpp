// The lookup report on fixture tables: texts from the font are escaped, and
// chaining lookups that lead back into themselves end their expansion.
#include "../layouttables/substitution_fixtures.h"

#include "datatree/QZEBffXNode.h"
#include "layoutviewer/lookupReport.h"

#include <gtest/gtest.h>

using namespace layout_test;

namespace {

struct ReportFixture {
    LayoutFont font;
    QZEBffXNode main{font.file->findNode("/OTF")};
    QZEBffXNode scripts{font.file->findNode("/OTF/GSUB/ScriptList")};
    QZEBffXNode features{font.file->findNode("/OTF/GSUB/FeatureList")};
    QZEBffXNode lookups{font.file->findNode("/OTF/GSUB/LookupList")};
    QZEBffXNode langSystems;

    explicit ReportFixture(const std::vector<uint8_t>& gsub) : font({{"GSUB", gsub}}) {}

    QString report(int lookup, int feature = -1)
    {
        QString html;
        makeLookupReport(html, "GSUB", main, scripts, features, lookups, langSystems, -1, feature, lookup, -1);
        return html;
    }
};

TEST(LookupReport, TextsFromTheFontAreEscaped)
{
    LayoutShape shape;
    shape.featureTag = "a<&b";
    ReportFixture f(layoutTable({{1, 0, {singleSubstArray({10}, {20})}}}, shape));
    const QString html = f.report(0, 0);
    EXPECT_FALSE(html.contains("a<&b")) << html.toStdString();
    EXPECT_TRUE(html.contains("a&lt;&amp;b")) << html.toStdString();
    EXPECT_TRUE(html.contains("refered to by features: (0) ")) << html.toStdString();
    EXPECT_TRUE(html.contains("<td><b>0</b></td><td>(10) ")) << html.toStdString();
}

TEST(LookupReport, ChainingExpansionStopsAtALookupOnItsPath)
{
    // 0 applies 1, 1 applies 0 and 2, 2 applies itself; 3 is a single
    // substitution that 2 also applies.
    ReportFixture f(layoutTable({
        {6, 0, {chainCoverageContext({}, {{10}}, {}, {{0, 1}})}},
        {6, 0, {chainCoverageContext({}, {{10}}, {}, {{0, 0}, {0, 2}})}},
        {6, 0, {chainCoverageContext({}, {{10}}, {}, {{0, 2}, {0, 3}})}},
        {1, 0, {singleSubstArray({10}, {20})}},
    }));
    const QString html = f.report(0);
    EXPECT_EQ(html.count("is already being expanded above"), 2) << html.toStdString();
    EXPECT_TRUE(html.contains("lookup 0 is already being expanded above")) << html.toStdString();
    EXPECT_TRUE(html.contains("lookup 2 is already being expanded above")) << html.toStdString();
    // Lookup 3's table is shown inside the expansion of lookup 2.
    EXPECT_TRUE(html.contains("<td><b>replace glyph</b></td>")) << html.toStdString();
    EXPECT_EQ(html.count("<ul>"), html.count("</ul>"));
}

TEST(LookupReport, DeepChainsStopAtTheDepthLimit)
{
    std::vector<Lookup> chain;
    for (uint16_t i = 0; i < 20; ++i)
        chain.push_back({6, 0, {chainCoverageContext({}, {{10}}, {}, {{0, uint16_t(i + 1)}})}});
    chain.push_back({1, 0, {singleSubstArray({10}, {20})}});
    ReportFixture f(layoutTable(chain));
    const QString html = f.report(0);
    EXPECT_EQ(html.count("are not expanded"), 1) << html.toStdString();
    EXPECT_FALSE(html.contains("replace glyph"));
}

TEST(LookupReport, NoTableAndNothingSelected)
{
    ReportFixture f(layoutTable({{1, 0, {singleSubstArray({10}, {20})}}}));
    QString html;
    makeLookupReport(html, nullptr, f.main, f.scripts, f.features, f.lookups, f.langSystems, -1, -1, -1, -1);
    EXPECT_EQ(html, "<html>\n<head>\n<title>no layout table selected</title>\n</head>\n<body>\n<h1>no layout table "
                    "selected</h1>\n</body>\n</html>\n");
    html = f.report(-1);
    EXPECT_EQ(html.count("<i>not specified</i>"), 4);
}

} // namespace
