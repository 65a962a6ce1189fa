// What the outline tools leave in a glyph: no result of Contouring, Hidden
// Lines (its four operations) or the T-disconnector keeps a contour that
// encloses less than half a square unit (coincident points, a line out and
// back), on the glyphs of TrueType fonts as the glyph editor hands them over
// (quadratic buffers) and on cubic buffers. Measured here by flattening the
// result, independently of the glue's own measure.
#include "outline/pxb_build.h"
#include "outline/pxb_contour.h"
#include "outline/pxb_tool_glue.h"
#include "support/TestFonts.h"
#include "editor_glyphs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

using algorithms_test::EditorBuffer;

// The enclosed area of every contour of a buffer, quadratic or cubic steps
// flattened in 32 steps each.
std::vector<double> contourAreas(const PXB_BUFFER* b)
{
    const bool quadratic = pxb_outline_kind(b) == PXB_OUTLINE_QUADRATIC;
    std::vector<std::vector<std::pair<double, double>>> rings;
    std::vector<std::pair<double, double>> controls;
    for (int i = 0; i < b->point_count; ++i) {
        const int16_t kind = b->kinds[i];
        const double x = b->x[i], y = b->y[i];
        if (kind == PXB_KIND_START) {
            rings.push_back({{x, y}});
            controls.clear();
            continue;
        }
        if (rings.empty())
            continue;
        if (kind == PXB_KIND_CONTROL) {
            controls.push_back({x, y});
            continue;
        }
        auto& ring = rings.back();
        const auto [px, py] = ring.back();
        if (controls.empty()) {
            ring.push_back({x, y});
        } else if (quadratic && controls.size() == 1) {
            const auto [qx, qy] = controls[0];
            for (int s = 1; s <= 32; ++s) {
                const double t = s / 32.0, u = 1 - t;
                ring.push_back({u * u * px + 2 * u * t * qx + t * t * x, u * u * py + 2 * u * t * qy + t * t * y});
            }
        } else if (!quadratic && controls.size() == 2) {
            const auto [ax, ay] = controls[0];
            const auto [cx, cy] = controls[1];
            for (int s = 1; s <= 32; ++s) {
                const double t = s / 32.0, u = 1 - t;
                ring.push_back({u * u * u * px + 3 * u * u * t * ax + 3 * u * t * t * cx + t * t * t * x,
                                u * u * u * py + 3 * u * u * t * ay + 3 * u * t * t * cy + t * t * t * y});
            }
        } else {
            // Controls the tools never leave (two quadratic ones in a
            // row): taken as a polygon.
            for (const auto& c : controls)
                ring.push_back(c);
            ring.push_back({x, y});
        }
        controls.clear();
    }
    std::vector<double> areas;
    for (const auto& ring : rings) {
        double twice = 0;
        for (size_t i = 0; i < ring.size(); ++i) {
            const auto& [x0, y0] = ring[i];
            const auto& [x1, y1] = ring[(i + 1) % ring.size()];
            twice += x0 * y1 - x1 * y0;
        }
        areas.push_back(std::fabs(twice) / 2);
    }
    return areas;
}

// The contours of a result that enclose less than half a square unit, as
// "contour n: area a" lines; empty when there is none.
std::string contoursWithoutInside(const PXB_BUFFER* b)
{
    std::string found;
    const std::vector<double> areas = contourAreas(b);
    for (size_t c = 0; c < areas.size(); ++c)
        if (areas[c] < 0.5)
            found += "contour " + std::to_string(c + 1) + ": area " + std::to_string(areas[c]) + "\n";
    return found;
}


// Pairs of anchor points for the T-disconnector where a stem meets a bar:
// inner corners (the contour turns against its run there) at one height,
// less than half an em apart, nearest pairs first; at most `most` of them.
std::vector<std::pair<int, int>> innerCornerPairs(const PXB_BUFFER* b, int upm, size_t most)
{
    struct Corner {
        int index;
        float x, y;
    };
    std::vector<Corner> corners;
    for (int c = 0; c < pxb_contour_count(b); ++c) {
        int first = 0, count = 0;
        pxb_contour_info(const_cast<PXB_BUFFER*>(b), c, false, nullptr, nullptr, nullptr, &count, &first);
        // The contour's last point repeats its start.
        const int points = count - 1;
        if (points < 3)
            continue;
        double twice = 0;
        for (int i = 0; i < points; ++i) {
            const int j = first + (i + 1) % points;
            twice += double(b->x[first + i]) * b->y[j] - double(b->x[j]) * b->y[first + i];
        }
        for (int i = 0; i < points; ++i) {
            const int at = first + i, before = first + (i + points - 1) % points, after = first + (i + 1) % points;
            if (b->kinds[at] == PXB_KIND_CONTROL)
                continue;
            const double ux = b->x[at] - b->x[before], uy = b->y[at] - b->y[before];
            const double vx = b->x[after] - b->x[at], vy = b->y[after] - b->y[at];
            const double turn = ux * vy - uy * vx;
            if (turn * twice < 0 && std::fabs(turn) > 1e-3 * std::hypot(ux, uy) * std::hypot(vx, vy))
                corners.push_back({at, b->x[at], b->y[at]});
        }
    }
    std::vector<std::pair<float, std::pair<int, int>>> pairs;
    for (size_t i = 0; i < corners.size(); ++i)
        for (size_t j = i + 1; j < corners.size(); ++j) {
            const float dx = std::fabs(corners[i].x - corners[j].x);
            if (std::fabs(corners[i].y - corners[j].y) <= 1.0f && dx > 0 && dx < 0.5f * float(upm))
                pairs.push_back({dx, {corners[i].index, corners[j].index}});
        }
    std::sort(pairs.begin(), pairs.end());
    std::vector<std::pair<int, int>> chosen;
    for (size_t i = 0; i < pairs.size() && i < most; ++i)
        chosen.push_back(pairs[i].second);
    return chosen;
}

// Each tool run on a glyph and what it left: empty when every result
// contour has an inside, else the runs and their contours without one.
// Runs that fail are no concern here (their tests are elsewhere).
struct ToolRuns {
    std::string faults;
    int runs = 0;

    void check(const std::string& run, const PXB_BUFFER* result)
    {
        ++runs;
        const std::string found = contoursWithoutInside(result);
        if (!found.empty())
            faults += run + ":\n" + found;
    }

    // The T-disconnector at the given overlaps on each pair of anchors.
    void disconnect(const std::string& name, const PXB_BUFFER* glyph, int upm, std::initializer_list<int> overlaps,
                    size_t pairs)
    {
        for (const auto& [a, b] : innerCornerPairs(glyph, upm, pairs))
            for (int overlap : overlaps) {
                EditorBuffer copy(pxb_clone(glyph));
                const int capacity = std::max(30000, 20 * copy->point_count);
                ASSERT_EQ(pxb_grow(copy.get(), PXB_GROW_UP, capacity), PXB_OK);
                std::vector<int32_t> flags(size_t(capacity), 0);
                flags[size_t(a)] = flags[size_t(b)] = 1;
                int count = copy->point_count;
                const int cap = copy->capacity;
                if (pxb_t_disconnector(pxb_outline_kind(copy.get()), &count, copy->kinds, copy->x, copy->y, &cap,
                                       flags.data(), overlap)
                    != 0)
                    continue;
                copy->point_count = count;
                check(name + " T-disconnector at (" + std::to_string(glyph->x[a]) + ", " + std::to_string(glyph->y[a])
                          + ") and (" + std::to_string(glyph->x[b]) + ", " + std::to_string(glyph->y[b]) + "), overlap "
                          + std::to_string(overlap),
                      copy.get());
            }
    }

    // Hidden Lines' four operations on the glyph over a copy moved by 40%
    // of its width and 15 units up.
    void hiddenLines(const std::string& name, const PXB_BUFFER* glyph)
    {
        const double width = pxb_xmax(glyph) - pxb_xmin(glyph);
        static const char* const names[] = {"union", "intersection", "1 - 2", "2 - 1"};
        for (int op : {HL_TOOL_UNION, HL_TOOL_INTERSECTION, HL_TOOL_ONE_MINUS_TWO, HL_TOOL_TWO_MINUS_ONE}) {
            EditorBuffer b = algorithms_test::glyphOverCopy(glyph, 0.4 * width, 15);
            if (pxb_hidden_lines(b.get(), op) == 0)
                check(name + " Hidden Lines " + names[op], b.get());
        }
    }

    // Contouring of every contour at each distance, round and mitred, with
    // and without the original kept.
    void contouring(const std::string& name, const PXB_BUFFER* glyph, std::initializer_list<double> distances)
    {
        for (double d : distances)
            for (bool mitred : {false, true})
                for (int keep : {0, 1}) {
                    EditorBuffer b(pxb_clone(glyph));
                    CN_PARAM p{};
                    p.distance_x[0] = p.distance_y[0] = float(d);
                    p.factor_x = p.factor_y = 1;
                    p.keep_original = keep;
                    p.cut_corners = mitred ? 0 : 1;
                    p.remove_overlaps = 1;
                    std::vector<int32_t> all(size_t(pxb_contour_count(b.get())), 1);
                    if (pxb_contouring(b.get(), pxb_units_per_em(b.get(), 1000), &p, all.data()) == 0)
                        check(name + " Contouring " + std::to_string(d) + (mitred ? " mitred" : " round")
                                  + (keep ? ", original kept" : ""),
                              b.get());
                }
    }
};

// The first of the names the font has, as the editor loads it.
const algorithms_test::EditorGlyph* firstOf(const std::map<std::string, algorithms_test::EditorGlyph>& glyphs,
                                            std::initializer_list<const char*> names)
{
    for (const char* name : names)
        if (const auto at = glyphs.find(name); at != glyphs.end() && at->second.buffer)
            return &at->second;
    return nullptr;
}

// Every tool on the tau and the T of one font of a font file.
std::string runToolsOn(const std::string& path, int index, int* runs)
{
    int upm = 0;
    const auto glyphs = algorithms_test::editorGlyphBuffers(path, {"tau", "uni03C4", "T", "uni0054"}, &upm, index);
    ToolRuns tools;
    const std::string font = std::filesystem::path(path).filename().string() + "#" + std::to_string(index);
    if (const auto* tau = firstOf(glyphs, {"tau", "uni03C4"})) {
        tools.disconnect(font + " tau", tau->buffer.get(), upm, {0, 20, 40}, 4);
        tools.hiddenLines(font + " tau", tau->buffer.get());
        tools.contouring(font + " tau", tau->buffer.get(), {20, -20});
    }
    if (const auto* tee = firstOf(glyphs, {"T", "uni0054"})) {
        tools.disconnect(font + " T", tee->buffer.get(), upm, {0, 20, 40}, 2);
        tools.hiddenLines(font + " T", tee->buffer.get());
        tools.contouring(font + " T", tee->buffer.get(), {20, -20});
    }
    *runs += tools.runs;
    return tools.faults;
}

} // namespace

// The tau and the T of a TrueType CJK collection's fonts (straight-cut
// strokes whose ends line up with the shifted copy's): each tool's results
// keep no contour without an inside.
TEST(ToolResults, EditorGlyphsOfACjkCollectionKeepNoContourWithoutAnInside)
{
    if (!algorithms_test::haveEditorGlyphs())
        GTEST_SKIP() << "this build does not load glyphs as the editor does";
    const std::string path = vorna::test::fontPath("wqy-microhei.ttc");
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
    int runs = 0;
    for (int index : {0, 1})
        EXPECT_EQ(runToolsOn(path, index, &runs), "");
    EXPECT_GT(runs, 50);
}

// Every installed font's tau and T through every tool, as the glyph editor
// hands them over (TrueType glyphs as quadratic buffers, CFF ones as cubic
// buffers), run by hand when a tool's result handling changes:
// VORNA_TOOL_RESULTS_SCAN=1 (or a folder to scan in place of
// /usr/share/fonts).
TEST(ToolResults, DISABLED_ScanOfInstalledFonts)
{
    const char* scan = std::getenv("VORNA_TOOL_RESULTS_SCAN");
    if (!scan || !algorithms_test::haveEditorGlyphs())
        GTEST_SKIP() << "set VORNA_TOOL_RESULTS_SCAN=1; the build must load glyphs as the editor does";
    const std::string folder = std::string(scan) == "1" ? "/usr/share/fonts" : scan;
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        const std::string ext = entry.path().extension().string();
        if (ext == ".ttf" || ext == ".ttc" || ext == ".otf")
            files.insert(entry.path().string());
    }
    int runs = 0, fonts = 0;
    for (const std::string& file : files)
        for (int index = 0; index < (file.ends_with(".ttc") ? 8 : 1); ++index) {
            int upm = 0;
            if (algorithms_test::editorGlyphBuffers(file, {".notdef"}, &upm, index).empty() && index > 0)
                break;
            ++fonts;
            const std::string faults = runToolsOn(file, index, &runs);
            EXPECT_EQ(faults, "") << file << " #" << index;
        }
    std::printf("%d fonts, %d tool runs\n", fonts, runs);
}

// A T beside contours that enclose nothing (three coincident points, as a
// cut once left beside the pieces of a tau; a line out and back), on a
// cubic and a quadratic buffer: whichever tool runs on them, Contouring
// with the original kept too, the result keeps none of them.
TEST(ToolResults, ContoursWithoutAnInsideLeaveEveryTool)
{
    for (int kind : {PXB_OUTLINE_CUBIC, PXB_OUTLINE_QUADRATIC}) {
        EditorBuffer b(pxb_new());
        std::vector<int16_t> k;
        std::vector<float> x, y;
        auto add = [&](std::initializer_list<std::pair<float, float>> points) {
            bool first = true;
            for (const auto& [px, py] : points) {
                k.push_back(first ? PXB_KIND_START : PXB_KIND_ON);
                x.push_back(px);
                y.push_back(py);
                first = false;
            }
        };
        add({{400, 0}, {400, 800}, {0, 800}, {0, 1000}, {1000, 1000}, {1000, 800}, {600, 800}, {600, 0}, {400, 0}});
        add({{1200, 500}, {1200, 485}, {1200, 485}, {1200, 500}});
        add({{1400, 500}, {1400, 300}, {1400, 500}});
        pxb_set_points(b.get(), int(k.size()), k.data(), x.data(), y.data());
        pxb_set_units_per_em(b.get(), 1000);
        pxb_set_outline_kind(b.get(), kind);
        pxb_build_contour_table(b.get());
        ToolRuns tools;
        const std::string name = kind == PXB_OUTLINE_QUADRATIC ? "quadratic" : "cubic";
        tools.disconnect(name, b.get(), 1000, {0, 20, 40}, 1);
        tools.hiddenLines(name, b.get());
        tools.contouring(name, b.get(), {20, -20, 3});
        EXPECT_EQ(tools.faults, "");
        EXPECT_EQ(tools.runs, 3 + 4 + 12) << "every run succeeded";
    }
}
