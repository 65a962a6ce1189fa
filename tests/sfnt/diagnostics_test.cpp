// The diagnostics sink: the library's texts reach the installed sink whole,
// the scope puts the previous sink back, and the default one is restored by
// installing null.
#include "sfnt/sfnt_diagnostics.h"
#include "sfnt/sfnt_layout.h"

#include <gtest/gtest.h>

#include <string>

namespace {

void collect(void* context, const char* text)
{
    *static_cast<std::string*>(context) += text;
}

} // namespace

TEST(Diagnostics, SinkReceivesTheLibrarysTextsAndScopesNest)
{
    std::string outer, inner;
    {
        SfntDiagnosticScope scope(collect, &outer);
        CoverageTable bad{};
        bad.CoverageFormat = 9;
        int count = -1;
        GetNumberOfCoverageValues(&bad, &count);
        {
            SfntDiagnosticScope quiet(collect, &inner);
            SfntDiagnostic("%s %d\n", "inner", 1);
            // Longer than any fixed buffer a formatter might use.
            SfntDiagnostic("%s\n", std::string(2000, 'x').c_str());
        }
        SfntDiagnostic("back %d\n", 2);
    }
    EXPECT_EQ(outer, "GetNumberOfCoverageValues: bad CoverageFormat !\nback 2\n");
    EXPECT_EQ(inner, "inner 1\n" + std::string(2000, 'x') + "\n");

    void* context = &outer;
    EXPECT_EQ(SfntSetDiagnosticSink(SfntDiscardDiagnostic, nullptr, &context), SfntPrintDiagnostic);
    EXPECT_EQ(context, nullptr);
    EXPECT_EQ(SfntSetDiagnosticSink(nullptr, nullptr), SfntDiscardDiagnostic);
}
