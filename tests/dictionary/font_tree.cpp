/*
 * Builds an OpenType-like font as a tree of nodes with fixed values, so that code working on such
 * trees can be tried without a real font. Both public file builders create the root and pass each
 * font node to one function that adds the tables, with 'GPOS' and 'GSUB' filled by two helpers
 * over a shared layout skeleton. A list takes its rows' fields as data and, where rows have
 * children, a callback that receives the row's node and its index from 0. Row order and the index
 * tests in callbacks therefore belong together and must change together. Many lists mix known
 * values with unknown tags, undefined formats or indices that lead nowhere.
 */
#include "font_tree.h"

#include <vector>

using kit::rows;
using kit::tag;
using kit::value;
using Fields = std::vector<std::pair<const char*, int>>;
using Rows = std::vector<Fields>;

namespace {

// Gives a bare node whose name is one step of a path, so blanks count: "cvt " and "CFF " need
// their fourth character.
QZEBffNode* table(QZEBffNode* font, const char* name)
{
    return new kit::Struct(font, name, 0);
}

// Adds the fields in the order given and returns the node so that callers can hang further
// children on it. Without fields it is an empty holder.
kit::Struct* structure(QZEBffNode* parent, const char* name, const Fields& fields = {})
{
    auto* node = new kit::Struct(parent, name, 0);
    for (const auto& [field, number] : fields)
        value(node, field, number);
    return node;
}

// Children of an element built inside its load: structures whose fields are
// values made at once.
kit::Struct* elementStruct(QZEBffNode* element, const char* name, const Fields& fields = {})
{
    return structure(element, name, fields);
}

// Script, feature and lookup lists shared by 'GPOS' and 'GSUB'.
void addLayoutLists(QZEBffNode* layout, kit::Build subtables, Rows lookups)
{
    structure(layout, "Header", {{"Version", 0x10000}, {"ScriptCount", 2}, {"FeatureCount", 2}, {"LookupCount", 2}});
    // One registered script tag and one unknown one; the same pairing returns for the languages
    // and features below. Tags are cast because a field's number is an int.
    rows(layout, "ScriptList", {{{"ScriptTag", int(tag("latn"))}}, {{"ScriptTag", int(tag("xxxx"))}}},
         [](QZEBffNode* script, unsigned) {
             // 0xffff is OpenType's mark for no required feature, not an index into the feature
             // list.
             elementStruct(script, "DefaultLangSys", {{"LookupOrder", 0}, {"ReqFeatureIndex", 0xffff}, {"FeatureCount", 1}});
             rows(script, "LangSysList", {{{"LangSysTag", int(tag("DEU "))}}, {{"LangSysTag", int(tag("QQQ "))}}},
                  [](QZEBffNode* language, unsigned) {
                      // The feature list below has rows 0 to 2, so index 1 leads to 'liga' and
                      // index 7 leads nowhere.
                      rows(language, "FeatureIndex", {{{"Index", 1}}, {{"Index", 7}}});
                  });
         });
    rows(layout, "FeatureList", {{{"FeatureTag", int(tag("kern"))}}, {{"FeatureTag", int(tag("liga"))}}, {{"FeatureTag", int(tag("zzzz"))}}},
         [](QZEBffNode* feature, unsigned) {
             // Lookups 0 and 3 exist in both tables, which have eight and six; 99 is past the end
             // of either.
             rows(feature, "LookupIndex", {{{"Index", 0}}, {{"Index", 3}}, {{"Index", 99}}});
         });
    // The builder is captured by copy because a row's children are made when the row loads, which
    // can be after this function has returned.
    rows(layout, "LookupList", std::move(lookups), [subtables](QZEBffNode* lookup, unsigned index) {
        subtables(lookup, index);
    });
}

// Adds 'GPOS' with one lookup for each subtable shape. The callback builds the subtables and the
// row list at the end supplies the matching lookup types.
void addPositioning(QZEBffNode* font)
{
    QZEBffNode* gpos = table(font, "GPOS");
    auto coverage = [](QZEBffNode* parent, const char* name, Rows glyphs) { rows(parent, name, std::move(glyphs)); };
    // Gives the node one X and one Y device row. Their sizes and deltas differ (12 and 1 against
    // 13 and -1), so a mix-up of the axes shows.
    auto device = [](QZEBffNode* parent) {
        rows(parent, "XDevTab", {{{"Size", 12}, {"Delta", 1}}});
        rows(parent, "YDevTab", {{{"Size", 13}, {"Delta", -1}}});
    };
    // Lookup n holds the subtables of lookup type types[n].
    addLayoutLists(gpos, [coverage, device](QZEBffNode* lookup, unsigned index) {
        // The index is the lookup's row, not its type: row 5 has type 8, row 6 type 6 and row 7
        // type 10. Inserting a case means inserting its type at the same place in the list below.
        switch (index) {
        case 0: // single adjustment
            rows(lookup, "SubTable", {{{"PosFormat", 1}}}, [coverage](QZEBffNode* sub, unsigned) {
                // Value format 4 is the X advance bit, which is why the value row below carries
                // only XAdv beside its glyph.
                auto* positioning = elementStruct(sub, "Positioning", {{"ValueFormat", 4}});
                coverage(positioning, "Coverage", {{{"GID", 5}}, {{"GID", 6}}});
                rows(positioning, "GIDValues", {{{"GID", 5}, {"XAdv", 10}}});
            });
            break;
        case 1: // pair adjustment by class, then by glyph, then of no format (0 and none)
            // The callback ignores the row index, so all four subtables get the same children,
            // class pairs and glyph pairs alike. Only PosFormat tells them apart, and the last row
            // lacks even that field.
            rows(lookup, "SubTable", {{{"PosFormat", 2}}, {{"PosFormat", 3}}, {{"PosFormat", 0}}, {}}, [coverage](QZEBffNode* sub, unsigned) {
                auto* positioning = elementStruct(sub, "Positioning", {{"ValueFormat1", 4}, {"ValueFormat2", 0}});
                coverage(positioning, "Coverage", {{{"GID", 7}}});
                // Four classes without fields of their own; a class is known by its row number
                // alone, and each lists glyphs 20 and 21.
                rows(positioning, "ClassDef1", {{}, {}, {}, {}}, [](QZEBffNode* cls, unsigned) {
                    rows(cls, "ClassGIDList", {{{"GID", 20}}, {{"GID", 21}}});
                });
                rows(positioning, "ClassPairValues", {{{"Class1", 1}, {"Class2", 2}, {"XAdv", -30}}});
                rows(positioning, "GIDPairValues", {{{"GID1", 3}, {"GID2", 4}, {"XAdv", -5}}});
            });
            break;
        case 2: // cursive attachment: the subtable's entries are a list of glyphs with anchors
            rows(lookup, "SubTable", {{{"PosFormat", 1}}}, [device](QZEBffNode* sub, unsigned) {
                // Positioning is a list here, while the other cases make it a structure, so paths
                // below it need a row number.
                rows(sub, "Positioning", {{{"GID", 9}}}, [device](QZEBffNode* entry, unsigned) {
                    // Anchor format 3 is the one that carries device tables, so they are added to
                    // the entry anchor and not to the exit anchor of format 1.
                    auto* anchor = elementStruct(entry, "EntryAnchor", {{"AnchorFormat", 3}, {"XCoord", 100}, {"YCoord", -20}, {"AnchPnt", 65535}});
                    device(anchor);
                    elementStruct(entry, "ExitAnchor", {{"AnchorFormat", 1}, {"XCoord", 300}, {"YCoord", 40}});
                });
            });
            break;
        case 3: // mark to base
            rows(lookup, "SubTable", {{{"PosFormat", 1}}}, [device](QZEBffNode* sub, unsigned) {
                auto* positioning = elementStruct(sub, "Positioning");
                // The device rows sit directly on the mark's row, whereas for the base glyph they
                // sit one level lower, on each of its two class anchors.
                rows(positioning, "MarkArray", {{{"GID", 30}, {"Class", 0}}}, [device](QZEBffNode* mark, unsigned) { device(mark); });
                rows(positioning, "BaseArray", {{{"GID", 31}}}, [device](QZEBffNode* base, unsigned) {
                    rows(base, "BaseAnchor", {{{"Class", 0}}, {{"Class", 1}}}, [device](QZEBffNode* anchor, unsigned) { device(anchor); });
                });
            });
            break;
        case 4: // mark to ligature
            rows(lookup, "SubTable", {{{"PosFormat", 1}}}, [device](QZEBffNode* sub, unsigned) {
                auto* positioning = elementStruct(sub, "Positioning");
                rows(positioning, "LigatureArray", {{{"GID", 40}}}, [device](QZEBffNode* ligature, unsigned) {
                    // Two components without fields, told apart by row number. Each holds one
                    // anchor, of class 2, so the anchor's row 0 and its class differ.
                    rows(ligature, "Component", {{}, {}}, [device](QZEBffNode* component, unsigned) {
                        rows(component, "LigatureAnchor", {{{"Class", 2}}}, [device](QZEBffNode* anchor, unsigned) { device(anchor); });
                    });
                });
            });
            break;
        case 5: // chaining context, by coverage and by class
            // The second parameter is the row index despite its name: 0 is the subtable with
            // PosFormat 3 and 1 the one with PosFormat 2.
            rows(lookup, "SubTable", {{{"PosFormat", 3}}, {{"PosFormat", 2}}}, [coverage](QZEBffNode* sub, unsigned format) {
                auto* positioning = elementStruct(sub, "Positioning");
                if (format == 0) {
                    coverage(positioning, "Coverage", {{{"GID", 50}}});
                    // The three sequences have different lengths, three positions before, one
                    // input and none after, so an empty list is covered and a swap would show.
                    rows(positioning, "Backtrack", {{}, {}, {}}, [coverage](QZEBffNode* position, unsigned) {
                        coverage(position, "Coverage", {{{"GID", 51}}, {{"GID", 52}}});
                    });
                    rows(positioning, "Input", {{}}, [coverage](QZEBffNode* position, unsigned) {
                        coverage(position, "Coverage", {{{"GID", 53}}});
                    });
                    rows(positioning, "Lookahead", {});
                    rows(positioning, "Lookup", {{{"SequenceIndex", 0}, {"LookupListIndex", 1}}});
                } else {
                    coverage(positioning, "Coverage", {{{"GID", 60}}});
                    rows(positioning, "InputClassDef", {{}, {}}, [](QZEBffNode* cls, unsigned) {
                        rows(cls, "ClassGIDList", {{{"GID", 61}}});
                    });
                    // The class form names classes instead of glyphs and nests one level deeper:
                    // two rule sets, each with one rule that has its own sequences and lookup
                    // records.
                    rows(positioning, "ClassRules", {{}, {}}, [](QZEBffNode* rules, unsigned) {
                        rows(rules, "ChainContextRule", {{}}, [](QZEBffNode* rule, unsigned) {
                            rows(rule, "Backtrack", {{{"Class", 3}}});
                            rows(rule, "Input", {{{"Class", 1}}});
                            rows(rule, "Lookahead", {{{"Class", 2}}});
                            rows(rule, "Lookup", {{{"SequenceIndex", 1}, {"LookupListIndex", 0}}});
                        });
                    });
                }
            });
            break;
        case 6: // mark to mark
            rows(lookup, "SubTable", {{{"PosFormat", 1}}}, [device](QZEBffNode* sub, unsigned) {
                auto* positioning = elementStruct(sub, "Positioning");
                // The first mark array has no device rows; only the anchors of the second do.
                rows(positioning, "Mark1Array", {{{"GID", 70}, {"Class", 0}}});
                rows(positioning, "Mark2Array", {{{"GID", 71}}}, [device](QZEBffNode* mark, unsigned) {
                    rows(mark, "Mark2Anchor", {{{"Class", 0}}}, [device](QZEBffNode* anchor, unsigned) { device(anchor); });
                });
            });
            break;
        // Reached by row 7, whose type 10 is not a defined 'GPOS' type. The SubTable list exists
        // but has no rows.
        default:
            rows(lookup, "SubTable", {});
            break;
        }
    },
    {{{"LookupType", 1}}, {{"LookupType", 2}}, {{"LookupType", 3}}, {{"LookupType", 4}}, {{"LookupType", 5}},
     {{"LookupType", 8}}, {{"LookupType", 6}}, {{"LookupType", 10}}});
}

// Adds 'GSUB' in the same way: the row index picks the shape. Rows 0 to 3 have types 1 to 4, row 4
// has type 6, and row 5 has the undefined type 9 and falls to the default.
void addSubstitution(QZEBffNode* font)
{
    QZEBffNode* gsub = table(font, "GSUB");
    addLayoutLists(gsub, [](QZEBffNode* lookup, unsigned index) {
        switch (index) {
        case 0: // a single substitution, then one of format 0
            // Both subtables hold the same pair, glyph 68 to 300, so SubstFormat is all that
            // differs between them.
            rows(lookup, "SubTable", {{{"SubstFormat", 2}}, {{"SubstFormat", 0}}}, [](QZEBffNode* sub, unsigned) {
                rows(sub, "Substitution", {{{"GID", 68}, {"SUB", 300}}});
            });
            break;
        case 1:
            rows(lookup, "SubTable", {{{"SubstFormat", 1}}}, [](QZEBffNode* sub, unsigned) {
                rows(sub, "Substitution", {{{"GID", 80}}}, [](QZEBffNode* item, unsigned) {
                    rows(item, "Sequence", {{{"GID", 81}}, {{"GID", 82}}});
                });
            });
            break;
        case 2:
            rows(lookup, "SubTable", {{{"SubstFormat", 1}}}, [](QZEBffNode* sub, unsigned) {
                rows(sub, "Substitution", {{{"GID", 90}}}, [](QZEBffNode* item, unsigned) {
                    Rows many;
                    // Twenty alternates, glyphs 1000 to 1019, make a list much longer than the
                    // others in this table.
                    for (int glyph = 1000; glyph < 1020; ++glyph)
                        many.push_back({{"GID", glyph}});
                    rows(item, "Alternate", many);
                });
            });
            break;
        case 3:
            rows(lookup, "SubTable", {{{"SubstFormat", 1}}}, [](QZEBffNode* sub, unsigned) {
                // The row is keyed by the resulting ligature glyph, 100, and its components are
                // listed below it; the other substitutions are keyed by the input glyph.
                rows(sub, "Substitution", {{{"LigGlyph", 100}}}, [](QZEBffNode* item, unsigned) {
                    rows(item, "Component", {{{"GID", 101}}, {{"GID", 102}}});
                });
            });
            break;
        case 4:
            rows(lookup, "SubTable", {{{"SubstFormat", 3}}}, [](QZEBffNode* sub, unsigned) {
                // Substitution is a structure here and a list in the cases above, because a
                // context has one set of sequences instead of one row per glyph.
                auto* substitution = new kit::Struct(sub, "Substitution", 0);
                rows(substitution, "Coverage", {{{"GID", 110}}});
                rows(substitution, "Backtrack", {{}}, [](QZEBffNode* position, unsigned) {
                    rows(position, "Coverage", {{{"GID", 111}}});
                });
                rows(substitution, "Input", {});
                rows(substitution, "Lookahead", {});
                // Refers to row 2 of this table's own lookup list, the alternates.
                rows(substitution, "Lookup", {{{"SequenceIndex", 0}, {"LookupListIndex", 2}}});
            });
            break;
        default:
            rows(lookup, "SubTable", {});
            break;
        }
    },
    {{{"LookupType", 1}}, {{"LookupType", 2}}, {{"LookupType", 3}}, {{"LookupType", 4}}, {{"LookupType", 6}},
     {{"LookupType", 9}}});
}

} // namespace

namespace fonttree {

// Fills one font node with all tables. It depends on nothing but that node, so a collection can
// call it once per font.
void addTables(QZEBffNode* font)
{
    // The search fields follow from 20 tables: the largest power of two not above 20 is 16, so
    // searchRange is 16 * 16 = 256, entrySelector is 4 and rangeShift is 20 * 16 - 256 = 64. They
    // do not size the entry list, which has three rows.
    structure(font, "TDHeader", {{"version", 0x10000}, {"numTables", 20}, {"searchRange", 256}, {"entrySelector", 4}, {"rangeShift", 64}});
    // The row count must not exceed the number of tags in the callback, as the row index reads
    // that array directly.
    new kit::List(font, "TDEntry", 3, [](QZEBffNode* entry, unsigned index) {
        const char* const tags[] = {"'OS/2'", "'head'", "'cvt '"};
        entry->updateTextValue("tag", QString::fromLatin1(tags[index]), 0);
        entry->updateIntValue("checkSum", 17, 1234, true, 0);
        entry->updateIntValue("offset", 17, 0x100, false, 0);
        entry->updateIntValue("length", 17, 54, false, 0);
    });

    structure(table(font, "head"), "Struct", {{"version", 0x10000}, {"unitsPerEm", 2048}, {"magicNumber", 0x5F0F3CF5}, {"indexToLocFormat", 1}});
    structure(table(font, "hhea"), "Struct", {{"ascender", 1900}, {"numberLongMetrics", 3}});
    structure(table(font, "maxp"), "Struct", {{"numGlyphs", 3}, {"maxZones", 2}});
    // The node is called OS2 although the directory entry reads 'OS/2', since a slash separates
    // the steps of a node path.
    structure(table(font, "OS2"), "Struct", {{"version", 4}, {"usWeightClass", 400}});
    rows(table(font, "hmtx"), "List", {{{"advanceWidth", 500}, {"leftSideBearing", 10}}, {{"advanceWidth", 600}, {"leftSideBearing", 20}}});
    rows(table(font, "cvt "), "List", {{{"Value", 20}}, {{"Value", 40}}});
    rows(table(font, "fpgm"), "Instructions", {{{"opcode", 0}}, {{"opcode", 1}}});
    // A table node with no children at all.
    table(font, "TSI0");

    QZEBffNode* cmap = table(font, "cmap");
    structure(cmap, "Header", {{"version", 0}, {"NumTables", 4}});
    // Platforms 0, 3 and 2 are defined by OpenType, while 7 is not. Each subtable maps the same
    // code, 65, to glyph 36.
    rows(cmap, "List",
         {{{"platformID", 0}, {"encodingID", 5}}, {{"platformID", 3}, {"encodingID", 10}},
          {{"platformID", 2}, {"encodingID", 1}}, {{"platformID", 7}, {"encodingID", 0}}},
         [](QZEBffNode* subtable, unsigned) { rows(subtable, "GlyphMapping", {{{"Code", 65}, {"GID", 36}}}); });

    QZEBffNode* name = table(font, "name");
    structure(name, "Header", {{"format", 0}, {"numberOfRecords", 4}});
    // Every record carries the same string, so only the ids tell them apart. Name ids 1 and 4 are
    // the family and full name, and 300 lies in the font-specific range above 255.
    rows(name, "List",
         {{{"platformID", 3}, {"encodingID", 1}, {"languageID", 1033}, {"nameID", 1}},
          {{"platformID", 1}, {"encodingID", 0}, {"languageID", 0}, {"nameID", 4}},
          {{"platformID", 3}, {"encodingID", 1}, {"languageID", 1033}, {"nameID", 300}},
          {{"platformID", 3}, {"encodingID", 1}, {"languageID", 1033}, {"nameID", 23}}},
         [](QZEBffNode* record, unsigned) { record->updateTextValue("nameString", QStringLiteral("Vorna"), 0); });

    QZEBffNode* post = table(font, "post");
    structure(post, "Header", {{"formatType", 0x20000}, {"italicAngle", 0}});
    // The standard Macintosh names take indices 0 to 257, so 257 is the last of them and 258 the
    // first name stored in the font itself. 0xFFFF is the largest value the field can have.
    rows(post, "List", {{{"glyphNameIndex", 258}}, {{"glyphNameIndex", 257}}, {{"glyphNameIndex", 0xFFFF}}});

    QZEBffNode* gasp = table(font, "gasp");
    structure(gasp, "Header", {{"version", 1}, {"numRanges", 4}});
    // Three rows share the limit 8 so that only the behaviour varies: no flag, the two lowest
    // flags, and 0x10, a bit outside the four defined ones. The last row sets all four, 0xF, and
    // its limit 65535 closes the table.
    rows(gasp, "List",
         {{{"rangeMaxPPEM", 8}, {"rangeGaspBehaviour", 0}}, {{"rangeMaxPPEM", 8}, {"rangeGaspBehaviour", 3}},
          {{"rangeMaxPPEM", 8}, {"rangeGaspBehaviour", 0x10}}, {{"rangeMaxPPEM", 65535}, {"rangeGaspBehaviour", 0xF}}});

    QZEBffNode* glyf = table(font, "glyf");
    rows(glyf, "List", {{{"numberOfContours", 1}, {"xMin", 0}}, {{"numberOfContours", -1}, {"xMin", 0}}},
         [](QZEBffNode* glyph, unsigned index) {
             // Row 0 is a simple glyph and row 1, with -1 contours, a composite one, so the
             // children must follow the same order.
             if (index == 0) {
                 auto* data = elementStruct(glyph, "glyphData", {{"numberOfContours", 1}, {"numberOfPoints", 2}});
                 // Bit 0 of the flags marks a point on the curve, so the first point is on it and
                 // the second is off. The single contour below runs from point 0 to point 1.
                 rows(data, "Points", {{{"flags", 1}, {"xoff", 0}, {"yoff", 0}}, {{"flags", 0}, {"xoff", 10}, {"yoff", 0}}});
                 rows(data, "Contours", {{{"first", 0}, {"last", 1}}});
                 rows(data, "Instructions", {{{"opcode", 0x30}}});
             } else {
                 auto* data = new kit::Struct(glyph, "glyphData", 0);
                 value(data, "numberOfParts", 2);
                 // The first component refers to the simple glyph in row 0; the second refers to
                 // glyph 2, for which this list has no row.
                 rows(data, "Components", {{{"flags", 0}, {"glyphindex", 0}}, {{"flags", 0}, {"glyphindex", 2}}});
             }
         });
    rows(table(font, "loca"), "List", {{{"Offset", 0}, {"Length", 12}}});

    QZEBffNode* kern = table(font, "kern");
    structure(kern, "Header", {{"version", 0}, {"nTables", 1}});
    rows(kern, "List", {{{"coverage", 1}}}, [](QZEBffNode* subtable, unsigned) {
        rows(subtable, "KerningPairs", {{{"left", 36}, {"right", 57}, {"value", -80}}});
    });

    QZEBffNode* eblc = table(font, "EBLC");
    structure(eblc, "Header", {{"version", 0x20000}, {"numSizes", 2}});
    rows(eblc, "bitmapSizeTable", {{{"ppemX", 12}}, {{"ppemX", 16}}}, [](QZEBffNode* size, unsigned index) {
        elementStruct(size, "hori", {{"ascender", 10}, {"pad1", 0}});
        elementStruct(size, "vert", {{"ascender", 6}});
        Rows glyphs;
        // Only the first size gets glyphs; the second keeps an empty strike. Glyph ids 3, 4 and 9
        // differ from the row numbers, so row 2 is glyph 9.
        if (index == 0)
            glyphs = {{{"GID", 3}}, {{"GID", 4}}, {{"GID", 9}}};
        rows(size, "strike", glyphs, [](QZEBffNode* glyph, unsigned) {
            elementStruct(glyph, "metrics", {{"height", 12}, {"width", 8}});
        });
    });
    QZEBffNode* ebdt = table(font, "EBDT");
    structure(ebdt, "Header", {{"version", 0x20000}});
    rows(ebdt, "Data", {{{"bitmaps", 3}}});

    QZEBffNode* vorg = table(font, "VORG");
    structure(vorg, "Header", {{"majorVersion", 1}, {"defaultVerticalOrigin", 880}});
    // Glyph 7 has its own origin, 900; for other glyphs the header's default of 880 applies.
    rows(vorg, "vertOriginYMetrics", {{{"GID", 7}, {"Y", 900}}});

    QZEBffNode* cff = table(font, "CFF ");
    // A row's fields hold only ints, so the glyph name is added as text in the callback: .notdef
    // for row 0 and A for row 1.
    rows(cff, "GlyphInfo", {{{"hAdv", 500}, {"left", 0}, {"bottom", 0}, {"right", 400}, {"top", 700}},
                            {{"hAdv", 600}, {"left", 10}, {"bottom", -10}, {"right", 500}, {"top", 710}}},
         [](QZEBffNode* glyph, unsigned index) { glyph->updateTextValue("id", index ? QStringLiteral("A") : QStringLiteral(".notdef"), 0); });
    auto* fontInfo = structure(cff, "FontInfo", {{"isFixedPitch", 0}});
    kit::text(fontInfo, "Weight", QStringLiteral("Regular"));
    structure(fontInfo, "Private", {{"BlueScale", 0}});
    // The row number is the character code. 301 rows make code 300 exist, beyond the 256 codes of
    // a one-byte encoding. Code 33 holds exclamsmall, the Expert Encoding's name there, where the
    // Standard Encoding has exclam; codes not named here give .notdef.
    new kit::List(cff, "Encoding", 301, [](QZEBffNode* entry, unsigned code) {
        const char* name = code == 32 ? "space" : code == 65 ? "A" : code == 44 ? "comma" : code == 33 ? "exclamsmall"
                                               : code == 300 ? "x" : ".notdef";
        entry->updateTextValue("id", QString::fromLatin1(name), 0);
    });

    QZEBffNode* gdef = table(font, "GDEF");
    structure(gdef, "Header", {{"version", 0x10000}});
    // Classes 1 and 3 are base and mark glyphs; 9 is outside the defined classes 1 to 4.
    rows(gdef, "GlyphClassDef", {{{"GID", 5}, {"ClassValue", 1}}, {{"GID", 6}, {"ClassValue", 3}}, {{"GID", 7}, {"ClassValue", 9}}});
    rows(gdef, "AttachList", {{{"GID", 8}}, {{"GID", 9}}}, [](QZEBffNode* entry, unsigned index) {
        Rows points;
        // The first glyph gets three points, 100 to 102, and the second thirty, 100 to 129, giving
        // a short and a long list.
        for (int point = 0; point < (index == 0 ? 3 : 30); ++point)
            points.push_back({{"PointIndex", 100 + point}});
        rows(entry, "AttachPoint", points);
    });
    rows(gdef, "LigCaretList", {{{"GID", 10}}}, [](QZEBffNode* ligature, unsigned) {
        // Caret formats 1 and 3 are defined and 5 is not.
        rows(ligature, "LigGlyph", {{{"CaretValueFormat", 1}}, {{"CaretValueFormat", 3}}, {{"CaretValueFormat", 5}}});
    });
    rows(gdef, "MarkAttachClassDef", {{{"GID", 11}, {"ClassValue", 1}}});

    QZEBffNode* base = table(font, "BASE");
    structure(base, "Header", {{"Version", 0x10000}});
    rows(base, "HorizAxis",
         {{{"BaseScriptTag", int(tag("latn"))}, {"DefaultBaselineTag", int(tag("romn"))}},
          {{"BaseScriptTag", int(tag("qqqq"))}, {"DefaultBaselineTag", int(tag("qqqq"))}}},
         [](QZEBffNode* record, unsigned) {
             rows(record, "BaseValues", {{{"BaselineTag", int(tag("ideo"))}}, {{"BaselineTag", int(tag("abcd"))}}});
             // The first row has tag 0 in both fields, meaning no language and no feature; the
             // second has known tags and the third unknown ones.
             rows(record, "MinMax",
                  {{{"BaseLangSysTag", 0}, {"FeatureTableTag", 0}},
                   {{"BaseLangSysTag", int(tag("DEU "))}, {"FeatureTableTag", int(tag("kern"))}},
                   {{"BaseLangSysTag", int(tag("QQQ "))}, {"FeatureTableTag", int(tag("qqqq"))}}});
         });

    addPositioning(font);
    addSubstitution(font);
}

// Returns a file whose only font sits under /OTF. The root has no parent here, so the caller takes
// it over.
kit::File* singleFontFile()
{
    auto* file = new kit::File;
    addTables(new kit::Struct(file, "OTF", 0));
    return file;
}

// Returns a collection with three fonts of identical content, so a difference between them can
// come only from the path. The caller takes over the file.
kit::File* collectionFile()
{
    auto* file = new kit::File;
    auto* ttc = new kit::Struct(file, "TTC", 0);
    structure(ttc, "TTCHeader", {{"Version", 0x10000}, {"numFonts", 3}});
    // The names count from 1, and their number has to agree with numFonts in the header above.
    for (const char* name : {"OTF1", "OTF2", "OTF3"}) {
        auto* font = new kit::Struct(ttc, name, 0);
        addTables(font);
    }
    return file;
}

} // namespace fonttree
