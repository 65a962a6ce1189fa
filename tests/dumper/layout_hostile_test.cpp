// Damaged layout tables and records: every listing finishes without reading
// outside what the records hold, whatever the bytes say.
#include "layout_support.h"

#include "dumper/dump_basetab.h"
#include "dumper/dump_gdef.h"
#include "dumper/dump_gpos.h"
#include "dumper/dump_gsub.h"
#include "dumper/dump_otl.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

using namespace layouttest;

namespace {

// Builds an anchor in one of its three formats, all at x 10, y -10. Format 2 adds contour point 4.
// Format 3 adds two offsets, x and y, that both name the same device table. That device covers
// sizes 9 to 12 with 4-bit deltas, so its one word 0x1234 holds exactly the four deltas 1, 2, 3
// and 4.
PieceP anchor(int format)
{
    auto device = piece();
    device->u16s({9, 12, 2, 0x1234});
    auto p = piece();
    p->u16(format).s16(10).s16(-10);
    if (format == 2)
        p->u16(4);
    if (format == 3)
        p->off(device).off(device);
    return p;
}

// Format 2, two ranges: glyphs 5 to 6 are class 1 and glyphs 7 to 9 are class 2. Glyphs 5 and 6,
// which the fixtures' main coverage holds, therefore both fall in class 1.
PieceP classDef2()
{
    auto p = piece();
    p->u16s({2, 2, 5, 6, 1, 7, 9, 2});
    return p;
}

// A class-based context subtable and a class-based chaining context subtable
// over the coverage; 'GSUB' and 'GPOS' lay them out alike.
std::pair<PieceP, PieceP> classContextSubtables(const PieceP& cov)
{
    auto rule = piece();
    // Two glyphs, one lookup record: the glyph count includes the covered first glyph, so a single
    // class value (1) follows, then the record (position 0, lookup 0).
    rule->u16s({2, 1, 1, 0, 0});
    auto set = piece();
    set->u16(1).off(rule);
    auto context = piece();
    // Two class sets are counted but the second is a null offset, so the intact table already
    // takes the reader through a class without rules.
    context->u16(2).off(cov).off(classDef2()).u16(2).off(set).off(nullptr);
    auto chainRule = piece();
    // Read in order: one backtrack class (2), two input glyphs of which only the second is stored
    // (class 1), one lookahead class (2), then one lookup record (0, 0).
    chainRule->u16s({1, 2, 2, 1, 1, 2, 1, 0, 0});
    auto chainSet = piece();
    chainSet->u16(1).off(chainRule);
    auto chain2 = piece();
    // The lookahead class definition is null although the rule above has a lookahead class, which
    // makes the listing meet an absent class definition.
    chain2->u16(2).off(cov).off(classDef2()).off(classDef2()).off(nullptr).u16(1).off(chainSet);
    return {context, chain2};
}

std::vector<uint8_t> gsubFixture()
{
    auto cov = coverageFormat1({5, 6});
    auto single2 = piece();
    single2->u16(2).off(cov).u16s({2, 8, 9});
    auto lig = piece();
    // Ligature glyph 9 is made of three components; only 6 and 7 are stored, because the first one
    // is the covered glyph.
    lig->u16s({9, 3, 6, 7});
    auto ligSet = piece();
    ligSet->u16(1).off(lig);
    auto ligature = piece();
    ligature->u16(1).off(cov).u16(2).off(ligSet).off(ligSet);
    auto altSet = piece();
    altSet->u16s({2, 20, 21});
    auto alternate = piece();
    // One alternate set for a coverage of two glyphs, so the counts disagree even before a byte is
    // damaged.
    alternate->u16(1).off(cov).u16(1).off(altSet);
    auto seq = piece();
    seq->u16s({2, 6, 7});
    auto multiple = piece();
    multiple->u16(1).off(cov).u16(2).off(seq).off(seq);
    auto [context, chain2] = classContextSubtables(cov);
    auto chain3 = piece();
    chain3->u16s({3, 1}).off(cov).u16(2).off(cov).off(cov).u16(1).off(cov).u16s({1, 0, 0});
    auto extension = piece();
    // The extension's type field must name the type of the subtable behind the 32-bit offset: 4 is
    // ligature substitution, and the same ligature subtable is also listed directly by its own
    // lookup.
    extension->u16(1).u16(4).off32(ligature);
    auto scripts = piece();
    auto script = piece();
    auto langSys = piece();
    // No lookup order, 0xFFFF for no required feature, then two feature indices, 0 and 1. The
    // feature list below holds one feature, so index 1 lies past its end.
    langSys->u16s({0, 0xFFFF, 2, 0, 1});
    script->off(langSys).u16(1).tag("DEU ").off(langSys);
    scripts->u16(1).tag("latn").off(script);
    auto feature = piece();
    feature->u16s({0, 2, 0, 1});
    auto features = piece();
    features->u16(1).tag("liga").off(feature);
    // Each entry is lookup type, flag and subtables. Types 1 to 7 each appear once, and the
    // chaining lookup carries both its class-based and its coverage-based form.
    return layoutTable(scripts, features,
                       lookupList({{1, 0, {single2}}, {4, 0, {ligature}}, {3, 0, {alternate}}, {2, 0, {multiple}},
                                   {5, 0, {context}}, {6, 0, {chain2, chain3}}, {7, 0, {extension}}}));
}

std::vector<uint8_t> gposFixture()
{
    auto cov = coverageFormat1({5, 6});
    auto single2 = piece();
    // Value format 0x0F has four bits set, so each of the two glyphs takes four values and eight
    // words follow: 1 to 4 for glyph 5, 5 to 8 for glyph 6.
    single2->u16(2).off(cov).u16(0x0F).u16(2).u16s({1, 2, 3, 4, 5, 6, 7, 8});
    auto pairSet = piece();
    pairSet->u16(1).u16(7).s16(-5).s16(3);
    auto pair1 = piece();
    // Value formats 4 and 1 have one bit each, so a pair record is three words: the second glyph,
    // one value for the left glyph and one for the right. The pair set above matches this with 7,
    // -5 and 3.
    pair1->u16(1).off(cov).u16s({4, 1, 2}).off(pairSet).off(pairSet);
    auto pair2 = piece();
    // Two first classes by one second class give a matrix of two values, -10 and -20. The class
    // definitions also assign class 2, which is beyond both counts.
    pair2->u16(2).off(cov).u16s({4, 0}).off(classDef2()).off(classDef2()).u16s({2, 1}).s16(-10).s16(-20);
    auto cursive = piece();
    cursive->u16(1).off(cov).u16(2).off(anchor(1)).off(anchor(3)).off(nullptr).off(anchor(2));
    auto markArray = piece();
    markArray->u16(2).u16(0).off(anchor(2)).u16(1).off(anchor(3));
    auto baseArray = piece();
    // Two base glyphs with two mark classes each need four anchors, stored base by base; the null
    // one is a base without an anchor for that class.
    baseArray->u16(2).off(anchor(1)).off(anchor(3)).off(nullptr).off(anchor(2));
    auto markBase = piece();
    markBase->u16(1).off(cov).off(cov).u16(2).off(markArray).off(baseArray);
    auto attach = piece();
    // One component with two mark classes gives two anchor slots, the second one null.
    attach->u16(1).off(anchor(1)).off(nullptr);
    auto ligArray = piece();
    ligArray->u16(1).off(attach);
    auto markLig = piece();
    markLig->u16(1).off(cov).off(cov).u16(2).off(markArray).off(ligArray);
    auto [context, chain2] = classContextSubtables(cov);
    auto chain3 = piece();
    chain3->u16s({3, 1}).off(cov).u16(1).off(cov).u16(1).off(cov).u16s({1, 0, 0});
    auto extension = piece();
    // Type 6, mark to mark, has the same layout as mark to base, so the one subtable serves
    // lookups 4 and 6 and this extension.
    extension->u16(1).u16(6).off32(markBase);
    auto feature = piece();
    // Names all ten lookups, 0 to 9, so that a listing that walks from features to lookups reaches
    // each of them. Adding a lookup below means raising the count and adding its index here.
    feature->u16s({0, 10, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    auto features = piece();
    features->u16(1).tag("kern").off(feature);
    return layoutTable(emptyList(), features,
                       lookupList({{1, 0, {single2}}, {2, 0, {pair1, pair2}}, {3, 0, {cursive}}, {4, 0, {markBase}},
                                   {5, 0, {markLig}}, {6, 0, {markBase}}, {7, 0, {context}}, {8, 0, {chain2}},
                                   {8, 0, {chain3}}, {9, 0, {extension}}}));
}

std::vector<uint8_t> gdefFixture()
{
    auto point = piece();
    point->u16s({2, 1, 2});
    auto attach = piece();
    attach->off(coverageFormat1({7, 8})).u16(2).off(point).off(point);
    auto device = piece();
    // Sizes 10 and 11 with 2-bit deltas: the top four bits of 0x5000 are 01 01, a delta of 1 for
    // both sizes.
    device->u16s({10, 11, 1, 0x5000});
    auto caret3 = piece();
    caret3->u16(3).s16(-7).off(device);
    auto caret1 = piece();
    caret1->u16s({1, 100});
    auto ligGlyph = piece();
    ligGlyph->u16(2).off(caret1).off(caret3);
    auto carets = piece();
    carets->off(coverageFormat1({9})).u16(1).off(ligGlyph);
    auto header = piece();
    // Version 1.0, followed by the four offsets in fixed order: glyph classes, attachment points,
    // ligature carets and mark attachment classes.
    header->u32(0x00010000).off(classDef2()).off(attach).off(carets).off(classDef2());
    return header->build();
}

std::vector<uint8_t> baseFixture()
{
    auto tags = piece();
    tags->u16(2).tag("ideo").tag("romn");
    auto c1 = piece();
    c1->u16(1).s16(-120);
    auto c2 = piece();
    c2->u16(2).s16(700).u16s({5, 3});
    auto values = piece();
    // The default baseline index is 1, which selects the second tag, and the count of 2 agrees
    // with the tag list.
    values->u16s({1, 2}).off(c1).off(c2);
    auto minMax = piece();
    minMax->off(c1).off(c2).u16(1).tag("kern").off(c1).off(c2);
    auto script = piece();
    script->off(values).off(minMax).u16(1).tag("DEU ").off(minMax);
    auto scripts = piece();
    scripts->u16(1).tag("latn").off(script);
    auto axis = piece();
    axis->off(tags).off(scripts);
    auto header = piece();
    // The horizontal and vertical axis offsets name the same axis, so one description drives the
    // listing of both directions.
    header->u32(0x00010000).off(axis).off(axis);
    return header->build();
}

typedef DumpResult (*Listing)(SfntFont*, const char*);

// Lists damaged forms of a table: each byte set to 0x00 and to 0xFF in turn
// (offsets and counts pointing outside or at the start of the table), and the
// table cut short at every third length.
void listDamagedForms(const char* tag, const std::vector<uint8_t>& table, Listing listing)
{
    SCOPED_TRACE(tag);
    // Keeps the glyph-name table filled for all the runs below and releases it when the function
    // returns.
    GlyphNames names;
    std::string path = dumpPath("hostile.txt");
    // Each run wraps the bytes in a new in-memory font holding just this table and deletes the
    // previous listing first, so no run depends on an earlier one.
    auto run = [&](const std::vector<uint8_t>& bytes) {
        MemFont mem;
        mem.add(tag, bytes);
        std::remove(path.c_str());
        DumpResult result = listing(mem.font(), path.c_str());
        // The readers keep what they can read; only running out of memory
        // fails them.
        EXPECT_TRUE(result == 0 || result == 7002) << result;
    };
    // The intact table goes first, so a broken fixture or reader shows up before any damage is
    // involved.
    run(table);
    // A table of n bytes gives 1 run intact, 2n with one byte changed and one for each third
    // length. For 9 bytes that is 1 + 18 + 3 = 22 runs, the cuts being 0, 3 and 6 bytes long.
    for (size_t at = 0; at < table.size(); ++at) {
        for (uint8_t value : {0x00, 0xFF}) {
            // Damage is applied to a new copy each time, so exactly one byte differs from the
            // fixture. 0xFF in the high byte of a 16-bit offset gives at least 0xFF00, far past
            // the end of these small tables.
            std::vector<uint8_t> damaged = table;
            damaged[at] = value;
            run(damaged);
        }
        if (at % 3 == 0)
            run(std::vector<uint8_t>(table.begin(), table.begin() + at));
    }
}

} // namespace

TEST(LayoutHostileInput, DamagedTablesListWithoutFault)
{
    // Silence the readers' diagnostics for the thousands of damaged forms.
    std::fflush(stdout);
    // Keeps a second descriptor for the real standard output, so that it can be put back at the
    // end. The flush before it lets earlier output reach its proper target.
    int saved = dup(STDOUT_FILENO);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    // After dup2 the standard output descriptor refers to the null device by itself, so this one
    // is no longer needed.
    close(null);
    listDamagedForms("GSUB", gsubFixture(), dumpGSUBTable);
    listDamagedForms("GPOS", gposFixture(), dumpGPOSTable);
    listDamagedForms("GDEF", gdefFixture(), dumpGDEFTable);
    listDamagedForms("BASE", baseFixture(), dumpBASETable);
    // Flush before switching back; otherwise diagnostics still in the buffer would appear on the
    // restored output.
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
}

TEST(LayoutHostileInput, RecordsWithMissingParts)
{
    GlyphNames names;
    // A subtable whose reader made no record lists as empty.
    SubTableStruct single{10, 2, nullptr};
    EXPECT_EQ(capture([&](FILE* fp) { dumpSingleSubstSubtable(&single, fp); }),
              lines({" ", "                List of the SingleSubstitutionTable",
                     "                -----------------------------------",
                     "                Number of GlyphIDs in the Substitute array: 0", "", ""}));

    // Counts without their arrays list the counts and no entries.
    ChainContextSubstFormat3Subtable chain{};
    // The remaining fields are zeroed, so the backtrack and lookahead counts are 0 and each array
    // pointer is null. Just these two counts claim entries that do not exist.
    chain.InputGlyphCount = 1;
    chain.SubstCount = 2;
    SubTableStruct chainSub{0, 3, &chain};
    std::string text = capture([&](FILE* fp) { dumpChainContextSubstSubtable(&chainSub, fp); });
    EXPECT_NE(text.find(lines({"        so now 1 Input CoverageTable(s) follow:", "",
                               "        dumpCoverageTable: List of the Coverage Table",
                               "        --------------------------------------------",
                               "        Pointer to Coverage Table is NULL, returning. ", ""})),
              std::string::npos)
        << text;
    // The count is printed as stored, and blank lines follow it where the two lookup records would
    // be.
    EXPECT_NE(text.find("        SubstCount 2\n\n\n"), std::string::npos) << text;

    // More pair sets than covered glyphs: the surplus sets have no left
    // glyph, which prints as -1 with the placeholder name.
    std::vector<uint16_t> glyphs = {5};
    CoverageFormat1Table f1{1, glyphs.data()};
    CoverageTable cov{1, &f1};
    // Value format 4 has a single bit, X advance, so one int16 is the whole value array of a pair.
    // The second value pointer stays null because the second value format is 0.
    int16_t adv = -40;
    int16_t* advArray = &adv;
    PairValueRecord rec{7, &advArray, nullptr};
    PairSetTable sets[2] = {{1, &rec, {}, nullptr, 0}, {1, &rec, {}, nullptr, 0}};
    PairPosFormat1Subtable pair{};
    pair.Coverage = &cov;
    pair.ValueFormat1 = 4;
    // Two sets against one covered glyph: set 0 gets left glyph 5, while set 1 asks for coverage
    // entry 1, which does not exist, and gets -1.
    pair.PairSetCount = 2;
    pair.PairSets = sets;
    SubTableStruct pairSub{0, 1, &pair};
    text = capture([&](FILE* fp) { dumpPairPosSubtable(&pairSub, fp); });
    EXPECT_NE(text.find(lines({"            Pair # 2: Left char. -1 <?> / Right char. 7 <GID7>",
                               "                Position left char:  Xadvance -40"})),
              std::string::npos)
        << text;

    // An extension whose wrapped subtable was not read.
    ExtensionFormat1Subtable extension{2, 8, nullptr};
    SubTableStruct extensionSub{0, 1, &extension};
    // Wrapped type 2 chooses the pair adjustment heading. With no record behind it, an error line
    // takes the place of the pair listing.
    text = capture([&](FILE* fp) { dumpExtensionPosSubtable(&extensionSub, fp); });
    EXPECT_NE(text.find(lines({"        (This extension points to a GPOS_LOOKUP_TYPE_PAIR_ADJUSTMENT)", "",
                               "Error: GPOS pSubTableStruct->SubstFormat == 1/2 expected !"})),
              std::string::npos)
        << text;
}
