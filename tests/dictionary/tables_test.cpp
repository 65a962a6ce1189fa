// The dictionary's nine tables: sizes, rows that must read letter for letter,
// exact-key matching, the fallbacks of the name-ID and language texts, and the
// path description with its normalisation and its miss rule.
#include "dictionary/QZEBffOTFNodeDict.h"

#include "datatree/QZEBffNode.h"
#include "tree_kit.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Table = QZEBffOTFNodeDict::Table;

// Each test gets a dictionary fresh from its constructor. This matters because a path that is not
// found adds an entry, which would otherwise upset the sizes checked in other tests.
class Tables : public ::testing::Test
{
protected:
    QZEBffOTFNodeDict dictionary;
};

// A null QString stands for "no entry".
struct Row {
    // Converts to a plain number, which is what a failure message shows for the table.
    Table table;
    // Taken letter for letter, so trailing spaces belong to the key: "lao " and "lao" are
    // different keys.
    const char* key;
    // A null pointer demands that the key is missing; any other value is the full text, trailing
    // spaces included.
    const char* text;
};

// Goes on after a mismatch, so one run reports all wrong rows of a list.
void expectRows(const QZEBffOTFNodeDict& dictionary, std::initializer_list<Row> rows)
{
    for (const Row& row : rows) {
        const QString found = dictionary.tableText(row.table, QString::fromLatin1(row.key));
        // Tests for null and not for empty, because an entry whose text is empty would still be an
        // entry. The EXPECT macros are built to stand in an if/else without braces.
        if (!row.text)
            EXPECT_TRUE(found.isNull()) << row.table << " '" << row.key << "' gives " << found.toStdString();
        else
            EXPECT_EQ(found, QLatin1String(row.text)) << row.table << " '" << row.key << "'";
    }
}

TEST_F(Tables, SizesAfterConstruction)
{
    // In the order of the Table enum, with the first table at index 0. The 603 belongs to the path
    // descriptions and the closing 21 to the name IDs 0 to 20. Whoever adds or removes a row in
    // the dictionary has to change the number here too.
    const int sizes[] = {7, 603, 125, 376, 39, 45, 118, 204, 21};
    // Relies on the enum running without gaps from BaselineTags, which is 1, to NameIds, which is
    // 9. A table inserted between them shifts all later sizes.
    for (int table = Table::BaselineTags; table <= Table::NameIds; ++table)
        EXPECT_EQ(dictionary.tableSize(Table(table)), sizes[table - 1]) << "table " << table;
}

TEST_F(Tables, ScriptBaselineAndLookupRows)
{
    // Pairs of near misses show that a key has to match exactly: "DFLT" is a script but "dflt" is
    // not, and "yi  " needs both spaces. A tag also counts only in its own table, so "latn" is a
    // script and no baseline. Lookup keys join the table name, the type and, where wanted, the
    // format: "GPOSLut2Fmt2" is format 2 of positioning type 2, while "GPOSLut4" names the type
    // alone.
    expectRows(dictionary, {
        {Table::ScriptTags, "kana", "Katakana"},
        {Table::ScriptTags, "lao ", "Lao"},
        {Table::ScriptTags, "lao", nullptr},
        {Table::ScriptTags, "latn", "Latin"},
        {Table::ScriptTags, "LATN", nullptr},
        {Table::ScriptTags, "DFLT", "Default"},
        {Table::ScriptTags, "dflt", nullptr},
        {Table::ScriptTags, "yi  ", "Yi"},
        {Table::ScriptTags, "yi ", nullptr},
        {Table::ScriptTags, "hani", "CJK Ideographic"},
        {Table::ScriptTags, "jamo", "Hangul Jamo"},
        {Table::ScriptTags, "hang", "Hangul"},
        {Table::ScriptTags, "byzm", "Byzantine Music"},
        {Table::ScriptTags, "cans", "Canadian Syllabics"},
        {Table::BaselineTags, "hang", "hang"},
        {Table::BaselineTags, "icfb", "icfb"},
        {Table::BaselineTags, "romn", "romn"},
        {Table::BaselineTags, "latn", nullptr},
        {Table::LookupTypes, "GPOSLut9Fmt1", "extension lookup for 32 bit offset subtables"},
        {Table::LookupTypes, "GSUBLut7", "extension lookup for 32 bit offset subtables"},
        {Table::LookupTypes, "GSUBLut7Fmt1", "extension lookup for 32 bit offset subtables"},
        {Table::LookupTypes, "GPOSLut1Fmt2", "single adjustment, all glyphs individually"},
        {Table::LookupTypes, "GPOSLut2Fmt2", "pair adjustment, glyph class based"},
        {Table::LookupTypes, "GPOSLut3Fmt1", "cursive attachment by exit/entry points"},
        {Table::LookupTypes, "GPOSLut4", "mark to base attachment"},
        {Table::LookupTypes, "GPOSLut8Fmt3", "chaining contextual adjustment, glyph coverage based"},
        {Table::LookupTypes, "GSUBLut1Fmt1", "single substitution by delta glyph index"},
        {Table::LookupTypes, "GSUBLut6Fmt2", "chaining contextual substitution, glyph class based"},
        {Table::LookupTypes, "GSUBLut8Fmt1", "reversed chaining contextual substitution"},
        {Table::LookupTypes, "GPOSLut10", nullptr},
        {Table::LookupTypes, "GSUBLut9", nullptr},
        {Table::LookupTypes, "GPOSLut3Fmt2", nullptr},
        {Table::LookupTypes, "GSUBLut1Fmt3", nullptr},
        {Table::LookupTypes, "gposlut1", nullptr},
    });
    // The structured look-up agrees with the key form.
    EXPECT_EQ(dictionary.lookupTypeText(true, 2, 1), "pair adjustment, glyph index based");
    // The flag chooses between positioning (true) and substitution (false). Left without a format,
    // the call gives the text of the type alone, as the key "GSUBLut5" would.
    EXPECT_EQ(dictionary.lookupTypeText(false, 5), "contextual substitution");
    // A format that has no row gives a null string; the look-up does not fall back to the text of
    // type 5, which the line above shows to exist.
    EXPECT_TRUE(dictionary.lookupTypeText(false, 5, 4).isNull());
    // The tag goes in as kit::tag() makes it from the four letters, and the answer must be the one
    // the string key "kana" gives.
    EXPECT_EQ(dictionary.tagText(Table::ScriptTags, kit::tag("kana")), "Katakana");
    EXPECT_EQ(dictionary.tagText(Table::BaselineTags, kit::tag("hang")), "hang");
    // Name IDs are looked up by number, not by tag, so asking that table for a tag gives null.
    EXPECT_TRUE(dictionary.tagText(Table::NameIds, kit::tag("hang")).isNull());
}

TEST_F(Tables, FeatureRows)
{
    // Tags that are easily confused stand together, such as "pref", "pres", "pstf" and "psts", so
    // texts that slipped by a row are noticed. The text of "dist" ends in a space that is part of
    // the comparison, whereas a space in the key makes the look-up fail, as the row with "dist "
    // shows.
    expectRows(dictionary, {
        {Table::FeatureTags, "aalt", "Access All Alternates"},
        {Table::FeatureTags, "abvf", "Above-base Forms"},
        {Table::FeatureTags, "abvm", "Above-base Mark Positioning"},
        {Table::FeatureTags, "blwf", "Below-base Forms"},
        {Table::FeatureTags, "afrc", "Alternative Fractions"},
        {Table::FeatureTags, "akhn", "Akhands"},
        {Table::FeatureTags, "case", "Case-Sensitive Forms"},
        {Table::FeatureTags, "ccmp", "Glyph Composition / Decomposition"},
        {Table::FeatureTags, "c2sc", "Small Capitals From Capitals"},
        {Table::FeatureTags, "c2pc", "Petite Capitals From Capitals"},
        {Table::FeatureTags, "dist", "Distances "},
        {Table::FeatureTags, "falt", "Final Glyph on Line Alternates"},
        {Table::FeatureTags, "fin2", "Terminal Forms #2"},
        {Table::FeatureTags, "fin3", "Terminal Forms #3"},
        {Table::FeatureTags, "fina", "Terminal Forms"},
        {Table::FeatureTags, "halt", "Alternate Half Widths"},
        {Table::FeatureTags, "hngl", "Hangul"},
        {Table::FeatureTags, "hojo", "Hojo Kanji Forms (JIS X 0212-1990 Kanji Forms)"},
        {Table::FeatureTags, "ital", "Italics"},
        {Table::FeatureTags, "jp04", "JIS2004 Forms"},
        {Table::FeatureTags, "liga", "Standard Ligatures"},
        {Table::FeatureTags, "locl", "Localized Forms"},
        {Table::FeatureTags, "med2", "Medial Forms #2"},
        {Table::FeatureTags, "mkmk", "Mark to Mark Positioning"},
        {Table::FeatureTags, "mset", "Mark Positioning via Substitution"},
        {Table::FeatureTags, "nalt", "Alternate Annotation Forms"},
        {Table::FeatureTags, "nlck", "NLC Kanji Forms"},
        {Table::FeatureTags, "palt", "Proportional Alternate Widths"},
        {Table::FeatureTags, "pref", "Pre-Base Forms"},
        {Table::FeatureTags, "pres", "Pre-base Substitutions"},
        {Table::FeatureTags, "pstf", "Post-base Forms"},
        {Table::FeatureTags, "psts", "Post-base Substitutions"},
        {Table::FeatureTags, "rand", "Randomize"},
        {Table::FeatureTags, "rphf", "Reph Forms"},
        {Table::FeatureTags, "rtla", "Right-to-left alternates"},
        {Table::FeatureTags, "size", "Optical size"},
        {Table::FeatureTags, "tnam", "Traditional Name Forms"},
        {Table::FeatureTags, "valt", "Alternate Vertical Metrics"},
        {Table::FeatureTags, "vert", "Vertical Writing"},
        {Table::FeatureTags, "vhal", "Alternate Vertical Half Metrics"},
        {Table::FeatureTags, "vpal", "Proportional Alternate Vertical Metrics"},
        {Table::FeatureTags, "vrt2", "Vertical Alternates and Rotation"},
        {Table::FeatureTags, "zero", "Slashed Zero"},
        {Table::FeatureTags, "dist ", nullptr},
        {Table::FeatureTags, "LIGA", nullptr},
    });
    // The stylistic sets run from 1 to 20 and differ only in their number, so both key and text
    // are computed here.
    for (int set = 1; set <= 20; ++set) {
        // Pads the number to two digits with a zero: set 3 gives the key "ss03" and set 12 gives
        // "ss12".
        const QString key = QStringLiteral("ss%1").arg(set, 2, 10, QLatin1Char('0'));
        // The text carries the number without padding, so "ss03" must read "Stylistic Set 3".
        EXPECT_EQ(dictionary.tableText(Table::FeatureTags, key), QStringLiteral("Stylistic Set %1").arg(set));
    }
}

TEST_F(Tables, LanguageSystemRows)
{
    // Language tags are in capitals and filled up with spaces to four characters, so "HO  " is
    // found but "HO " and "HO" are not. "DFLT" is known as a script and must stay unknown here.
    // Tags that differ only in the order of their letters, such as "TNG " for Tonga and "TGN " for
    // Tongan, would show two rows that were swapped. The spelling of each text is part of the
    // check.
    expectRows(dictionary, {
        {Table::LanguageTags, "ABA ", "Abaza"},
        {Table::LanguageTags, "ENG ", "English"},
        {Table::LanguageTags, "ZUL ", "Zulu"},
        {Table::LanguageTags, "JAN ", "Japanese"},
        {Table::LanguageTags, "JII ", "Yiddish"},
        {Table::LanguageTags, "RBU ", "Russian Buriat"},
        {Table::LanguageTags, "RCR ", "R-Cree"},
        {Table::LanguageTags, "HO  ", "Ho"},
        {Table::LanguageTags, "WA  ", "Wa"},
        {Table::LanguageTags, "HO ", nullptr},
        {Table::LanguageTags, "HO", nullptr},
        {Table::LanguageTags, "eng ", nullptr},
        {Table::LanguageTags, "ENG", nullptr},
        {Table::LanguageTags, "DFLT", nullptr},
        {Table::LanguageTags, "DEU ", "German (Standard)"},
        {Table::LanguageTags, "FRA ", "French (Standard)"},
        {Table::LanguageTags, "FAN ", "French Antillean"},
        {Table::LanguageTags, "PGR ", "Polytonic Greek"},
        {Table::LanguageTags, "MLR ", "Malayalam Reformed"},
        {Table::LanguageTags, "ZHT ", "Chinese Traditional"},
        {Table::LanguageTags, "CSL ", "Church Slavonic"},
        {Table::LanguageTags, "DCR ", "Woods Cree"},
        {Table::LanguageTags, "LCR ", "L-Cree"},
        {Table::LanguageTags, "NHC ", "Norway House Cree"},
        {Table::LanguageTags, "OCR ", "Oji-Cree"},
        {Table::LanguageTags, "TCR ", "TH-Cree"},
        {Table::LanguageTags, "WCR ", "West-Cree"},
        {Table::LanguageTags, "GEZ ", "Ge'ez"},
        {Table::LanguageTags, "MEN ", "Me'en"},
        {Table::LanguageTags, "BEL ", "Belarussian"},
        {Table::LanguageTags, "HAW ", "Hawaiin"},
        {Table::LanguageTags, "PRO ", "Provencal"},
        {Table::LanguageTags, "RMS ", "Rhaeto-Romanic"},
        {Table::LanguageTags, "SXT ", "Sutu"},
        {Table::LanguageTags, "ELL ", "Greek"},
        {Table::LanguageTags, "GAD ", "Ga"},
        {Table::LanguageTags, "NTO ", "Esperanto"},
        {Table::LanguageTags, "QIN ", "Chin"},
        {Table::LanguageTags, "TNG ", "Tonga"},
        {Table::LanguageTags, "TGN ", "Tongan"},
    });
}

TEST_F(Tables, NameIdsLanguagesAndTheirFallbacks)
{
    // The position in the array is the name ID, so an entry added or dropped in the middle would
    // move all names after it.
    const char* const nameIds[] = {
        "Copyright notice", "Font Family name", "Font Subfamily name", "Unique font identifier", "Full font name",
        "Version string", "Postscript name", "Trademark", "Manufacturer Name", "Designer", "Description",
        "URL Vendor", "URL Designer", "License Description", "License Info URL", "Reserved", "Preferred Family",
        "Preferred Subfamily", "Compatible Full", "Sample text", "PostScript CID findfont name",
    };
    // Uses the form of tableText() that takes a number. The bound 20 is the last index of the
    // array above.
    for (int id = 0; id <= 20; ++id)
        EXPECT_EQ(dictionary.tableText(Table::NameIds, id), QLatin1String(nameIds[id])) << id;

    // IDs at the edges of each range. 15 has a row of its own in the table, whereas 21 to 255 have
    // none and get the same word from the fallback. From 256 on a name belongs to the font, up to
    // and including 65535, and a negative ID is invalid.
    const struct {
        int nameId;
        const char* text;
    } names[] = {
        {15, "Reserved"},           {21, "Reserved"},           {255, "Reserved"},
        {256, "font-specific name"}, {32767, "font-specific name"}, {32768, "font-specific name"},
        {65535, "font-specific name"}, {-1, "invalid name ID"},
    };
    for (const auto& name : names) {
        // Begins with some text to show that nameIdText() appends to the string it is given and
        // keeps what is already there.
        QString text = QStringLiteral("x: ");
        dictionary.nameIdText(text, name.nameId);
        EXPECT_EQ(text, QStringLiteral("x: ") + QLatin1String(name.text)) << name.nameId;
    }

    // The same number means different things on different platforms: 0 is English on platform 1
    // and unknown on platform 3, while 0x0409 is the other way round. On platform 1 the codes 94,
    // 95, 127, 128, 150 and 151 mark both sides of each gap. On platform 3 the whole number has to
    // match: 0x0009 carries the primary language of 0x0409 without its region and is unknown.
    // Platforms 0, 2 and 4 have no language for code 0.
    const struct {
        int platform;
        int language;
        const char* text;
    } languages[] = {
        {1, 0, "English"},
        {1, 19, "Chinese (Traditional)"},
        {1, 31, "Farsi/Persian"},
        {1, 94, "Esperanto"},
        {1, 128, "Welsh"},
        {1, 146, "Irish Gaelic (with dot above)"},
        {1, 150, "Azerbaijani (Roman script)"},
        {1, 95, "unknown language"},
        {1, 127, "unknown language"},
        {1, 151, "unknown language"},
        {1, 0x0409, "unknown language"},
        {3, 0x0409, "English (United States)"},
        {3, 1033, "English (United States)"},
        {3, 0x0448, "Oriya (India)"},
        {3, 0x0488, "Wolof (Senegal)"},
        {3, 0x540A, "Spanish (United States)"},
        {3, 0x040C, "French  (France)"},
        {3, 0x180C, "French (Principality of Monoco)"},
        {3, 0x081D, "Sweden (Finland)"},
        {3, 0x041D, "Swedish (Sweden)"},
        {3, 0x042D, "Basque (Basque)"},
        {3, 0x042F, "Macedonian (FYROM) (Former Yugoslav Republic of Macedonia)"},
        {3, 0x0804, "Chinese (People's Republic of China)"},
        {3, 0x0451, "Tibetan (PRC)"},
        {3, 0x3801, "Arabic (U.A.E.)"},
        {3, 0x0000, "unknown language"},
        {3, 0x0009, "unknown language"},
        {3, 0, "unknown language"},
        {0, 0, "unknown language"},
        {2, 0, "unknown language"},
        {4, 0, "unknown language"},
    };
    for (const auto& language : languages) {
        // Starts empty for each row, so the comparison sees only what languageText() put in.
        QString text;
        dictionary.languageText(text, language.platform, language.language);
        EXPECT_EQ(text, QLatin1String(language.text)) << language.platform << " " << language.language;
    }
}

TEST_F(Tables, PathDescriptionNormalisesAndFindsTheQuotedTexts)
{
    // The part in front of the table is removed, "/OTF/" or "/TTC/OTF2/" alike, and so is every
    // row number: "/OTF/glyf/List#5/glyphData" is looked up as "glyf/List/glyphData". A doubled
    // slash at the start does no harm. The spaces in "CFF " and "cvt " stay, since they belong to
    // the table name. The paths without a table behind them, such as "/", "/TTC" and "/TTC/OTF12",
    // have texts of their own.
    const struct {
        const char* path;
        const char* text;
    } paths[] = {
        {"/", "File Format Root"},
        {"/OTF", "OpenType font format."},
        {"/TTC", "TrueType font collection."},
        {"/TTC/OTF1", "OpenType font."},
        {"/TTC/OTF12", "OpenType font."},
        {"/TTC/OTF", "OpenType font."},
        {"/TTC/TTCHeader", "TTC Header table."},
        {"/TTC/TTCHeader/Version", "Version of the TTC Header, 0x00010000 for version 1.0."},
        {"/TTC/TTCHeader/numFonts", "Number of fonts in TTC."},
        {"/TTC/OTF2/head", "Font Header Table."},
        {"/TTC/OTF2/TDHeader/numTables", "Number of tables."},
        {"/OTF/TDHeader", "Sfnt directory header."},
        {"/OTF/TDHeader/searchRange", "(Maximum power of 2 <= numTables) x 16."},
        {"/OTF/TDHeader/rangeShift", "NumTables x 16-searchRange."},
        {"/OTF/TDEntry#3", "Sfnt directory entries."},
        {"/OTF/TDEntry#3/tag", "TDEntry/tag"},
        {"/OTF/head/Struct/unitsPerEm", "A power of 2 for TrueType outlines, 16 - 16384."},
        {"//OTF/head/Struct/magicNumber", "Set to 0x5F0F3CF5."},
        {"/OTF/head/Struct/checkSumAdjustment", "0xB1B0AFBA - (sum of entire font as ULONG)."},
        {"/OTF/GPOS", "Glyph Positioning Table"},
        {"/OTF/GSUB", "Glyph Substitution Table."},
        {"/OTF/OS2", "OS/2 and Windows specific metrics table."},
        {"/OTF/OS2/Struct/version", "OS/2 table version number."},
        {"/OTF/OS2/Struct", "'OS/2' entries"},
        {"/OTF/CFF ", "Compact Font Format Table."},
        {"/OTF/CFF /Encoding", "'CFF ' encoding vector"},
        {"/OTF/CFF /GlyphInfo", "'CFF ' glyph list"},
        {"/OTF/CFF /FontInfo", "'CFF ' top dictionary"},
        {"/OTF/CFF /FontInfo/Weight", "PostScript font weight."},
        {"/OTF/CFF /FontInfo/PaintType", "0 = fill, 2 = stroke."},
        {"/OTF/cvt ", "Control Value Table."},
        {"/OTF/cvt /List", "'cvt ' value list"},
        {"/OTF/CID ", "CID"},
        {"/OTF/mvt ", "mvt"},
        {"/OTF/TSI0", "TSI0"},
        {"/OTF/Zapf", "Zapf"},
        {"/OTF/prep", "CVT Program table."},
        {"/OTF/vmtx", "Vertical Metrics table."},
        {"/OTF/name/List#4/nameId", "name/List/nameId"},
        {"/OTF/name/List#4/nameString", "name/List/nameString"},
        {"/OTF/hhea/Struct/slopRatio", "unknown"},
        {"/OTF/hhea/Struct/numberLongMetrics", "Number of hMetric entries in 'hmtx' table."},
        {"/OTF/glyf/List#5/glyphData", "Glyph Outline"},
        {"/OTF/glyf/List#5/glyphData/Points#2", "List of x/y coordinates, first relative to 0/0, next relative to last one."},
        {"/OTF/GPOS/LookupList#4/SubTable#0/Positioning/Coverage", "Coverage table listing all glyphs affected."},
        {"/OTF/GPOS/LookupList#4/SubTable#0/Positioning/Backtrack", "Coverage based backtrack sequence."},
        {"/OTF/GPOS/LookupList#1/SubTable#0/Positioning/ClassRules#2/ChainContextRule#0/Backtrack",
         "Class based backtrack sequence."},
        {"/OTF/GPOS/LookupList#1/SubTable#0/Positioning/EntryAnchor/AnchorFormat",
         "1  = coordinates only, 2 = with anchor point, 3 = with device tables"},
        {"/OTF/GPOS/LookupList#2/SubTable#0/Positioning/Mark2Array#0/Mark2Anchor#1/XDevTab",
         "Device table for X coordinate."},
        {"/OTF/GPOS/LookupList#2/SubTable#0/Positioning/BaseArray#0/BaseAnchor#1/YDevTab",
         "Device table for Y coordinate."},
        {"/OTF/GPOS/LookupList#2/SubTable#0/Positioning/ExitAnchor/YDevTab", "Device table for Y coordinate."},
        {"/OTF/GPOS/ScriptList#0/DefaultLangSys/ReqFeatureIndex",
         "Index of feature required for GPOS default language system (=0xffff if none)."},
        {"/OTF/GSUB/LookupList#0/SubTable#1/Substitution/Substitute", "GID to SUB list"},
        {"/OTF/GSUB/LookupList#0/SubTable#1/Substitution/Backtrack/Coverage", "backtrack GID list"},
        {"/OTF/GDEF/LigCaretList#0/LigGlyph#1/DeviceTable", "Caret position device table."},
        {"/OTF/PCLT/Struct/CharacterComplement1", "Symbol collections provided (Bit 56 - 63 )"},
        {"/OTF/VORG/Header/defaultVerticalOrigin", "Vertical origin for glyphs with no entry in 'VORG' table."},
        {"/OTF/bloc/bitmapSizeTable#1/strike", "Flat glyph list matching the index subtable array."},
        {"/OTF/gasp/Header/version", "Version number (0 = without, 1 = with ClearType)."},
        {"/OTF/maxp/Struct/maxZones", "1 if instructions do not use the twilight zone (Z0), else 2."},
        {"/OTF/loca/List/Length", "Glyph data length in Bytes."},
        {"/OTF/kern/List#0/KerningPairs#7", "Kerning Pair List"},
        {"/OTF/cmap/List#0/GlyphMapping#9", "Code to GID list"},
    };
    // Needed because the text alone cannot tell a hit from a miss. "TDEntry/tag" is described by
    // its own path, which is also what a missing key would give; only the silence of the log shows
    // that the entry exists.
    kit::WarningCapture warnings;
    for (const auto& path : paths)
        EXPECT_EQ(dictionary.pathDescription(QLatin1String(path.path)), QLatin1String(path.text)) << path.path;
    EXPECT_TRUE(warnings.lines.isEmpty()) << warnings.lines.join('\n').toStdString();
    // A miss would also have added an entry, so the unchanged size confirms that every path above
    // was found.
    EXPECT_EQ(dictionary.tableSize(Table::PathDescriptions), 603);
}

TEST_F(Tables, UnknownPathWarnsOnceAndDescribesItself)
{
    kit::WarningCapture warnings;
    // The row numbers have one and two digits, and the "%s" checks that the path is never used as
    // a format string: it must come out unchanged in the description and in the message.
    const QString path = QStringLiteral("/OTF/a#1/b#22/c%s");
    // Dropping "/OTF/", "#1" and "#22" leaves "a/b/c%s", which has no entry and so becomes its own
    // description.
    EXPECT_EQ(dictionary.pathDescription(path), "a/b/c%s");
    // Another font and other row numbers lead to the same shortened path, so this call finds the
    // entry that the first one left behind.
    EXPECT_EQ(dictionary.pathDescription(QStringLiteral("/TTC/OTF3/a/b#0/c%s")), "a/b/c%s");
    // One line for two calls: the second did not warn again. The message shows the shortened path,
    // not the one passed in.
    EXPECT_EQ(warnings.lines, QStringList{"MISSING_DESCRIPTION_ENTRY {a/b/c%s}"});
    // The 603 entries of a new dictionary plus the one for "a/b/c%s"; the second call added
    // nothing.
    EXPECT_EQ(dictionary.tableSize(Table::PathDescriptions), 604);
    EXPECT_EQ(dictionary.tableText(Table::PathDescriptions, QStringLiteral("a/b/c%s")), "a/b/c%s");

    // A ligature anchor's device table has no key of its own.
    EXPECT_EQ(dictionary.pathDescription(QStringLiteral(
                  "/OTF/GPOS/LookupList#3/SubTable#0/Positioning/LigatureArray#0/Component#1/LigatureAnchor#0/XDevTab")),
              "GPOS/LookupList/SubTable/Positioning/LigatureArray/Component/LigatureAnchor/XDevTab");
    // One line from the first path and one from the anchor. A different unknown path brings a
    // warning of its own, so the limit of one holds per shortened path and not for the whole
    // dictionary.
    EXPECT_EQ(warnings.lines.size(), 2);
}

TEST_F(Tables, BaseClassDefaults)
{
    // The plain base class has no font tables, so its answers are the bare ones that the OpenType
    // dictionary refines.
    QZEBffNodeDictionary base;
    kit::File file;
    // Hung below the file so that the path of the "head" node is "/OTF/head", which the last two
    // checks depend on.
    auto* node = new kit::Struct(&file, "OTF", 0);
    auto* head = new kit::Struct(node, "head", 0);
    EXPECT_EQ(base.caption(nullptr), "void");
    EXPECT_EQ(base.caption(head), "head");
    EXPECT_EQ(base.description(nullptr), "node is empty");
    EXPECT_EQ(base.information(nullptr), "node is empty");
    // A node without special information still gets a sentence, distinct from the "node is empty"
    // of a null node.
    EXPECT_EQ(base.information(head), "no further information");
    EXPECT_EQ(base.typeName(nullptr), "void");
    // The base class answers with a class name, where the OpenType dictionary says "struct" for
    // such a node.
    EXPECT_EQ(base.typeName(head), "QZEBffStruct");
    // The base path description hands the full path back as it is, without removing "/OTF/" and
    // without a look-up.
    EXPECT_EQ(base.description(head), "/OTF/head");
    // The base description goes through the subclass's path description.
    EXPECT_EQ(dictionary.QZEBffNodeDictionary::description(head), "Font Header Table.");
}

} // namespace
