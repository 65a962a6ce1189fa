/*
 * Turns CFF glyphs into plain point lists, so that different readers of one font can be held
 * against each other, and builds the fonts to do it with. Reader opens a font and passes the
 * collector callbacks to the CFF reader; these fill an Outline, which normalise() and compare()
 * hold against what freetypeOutline() copied out of FreeType. rewrite() joins a Reader to a
 * CffWriter by handing the writer's callbacks to the reader. In the other direction cs() assembles
 * charstrings from text and CffBuilder::build() lays them out as a font. External tools run
 * through the shell on scratch files.
 */
#include "cff_testutil.h"

#include "cff/cff_format.h"
#include "sfnt/sfnt_base.h"
#include "support/TestFonts.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <unistd.h>

namespace cfftest {

namespace {

// The cast holds only for blocks made by collector(), which stores the Outline in direct_ctx.
Outline* outlineOf(CffGlyphCallbacks* cb) { return static_cast<Outline*>(cb->direct_ctx); }

// Answers "continue" so that the whole glyph is delivered. The info pointer stays in the block
// until end() clears it.
int begin(CffGlyphCallbacks* cb, CffGlyphInfo* info)
{
    cb->info = info;
    return CFF_GLYPH_CONTINUE;
}
void width(CffGlyphCallbacks* cb, double w) { outlineOf(cb)->width = w; }
// Opens a contour with the start as its first on-curve point, so a contour of one line holds two
// points.
void move(CffGlyphCallbacks* cb, double x, double y)
{
    Outline* o = outlineOf(cb);
    ++o->moves;
    o->contours.push_back({{x, y, true}});
}
void line(CffGlyphCallbacks* cb, double x, double y)
{
    Outline* o = outlineOf(cb);
    // back() on an empty vector is undefined, so drawing without a move before it opens a contour
    // of its own, which then lacks a start point.
    if (o->contours.empty())
        o->contours.emplace_back();
    o->contours.back().push_back({x, y, true});
}
// A cubic adds three points, the two controls marked off and the end marked on. Its start is the
// point already last in the contour.
void curve(CffGlyphCallbacks* cb, double x1, double y1, double x2, double y2, double x3, double y3)
{
    Outline* o = outlineOf(cb);
    if (o->contours.empty())
        o->contours.emplace_back();
    auto& c = o->contours.back();
    c.push_back({x1, y1, false});
    c.push_back({x2, y2, false});
    c.push_back({x3, y3, true});
}
// Counts the flex, then stores it as two ordinary curves, so an outline has the same points
// whether or not the flex entry is set. The unnamed number is ignored.
void flex(CffGlyphCallbacks* cb, double, double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
          double x5, double y5, double x6, double y6)
{
    ++outlineOf(cb)->flexes;
    curve(cb, x1, y1, x2, y2, x3, y3);
    curve(cb, x4, y4, x5, y5, x6, y6);
}
// Edges are narrowed to float, which lets a test compare them exactly with float values.
void stem(CffGlyphCallbacks* cb, int flags, double e0, double e1) { outlineOf(cb)->stems.push_back({float(flags), float(e0), float(e1)}); }
void seac(CffGlyphCallbacks* cb, double adx, double ady, int bchar, int achar)
{
    // Any fraction of the offsets is cut off here.
    outlineOf(cb)->seac = {int(adx), int(ady), bchar, achar};
}
void end(CffGlyphCallbacks* cb) { cb->info = nullptr; }

std::string point(const Point& p)
{
    char text[80];
    std::snprintf(text, sizeof(text), "(%g,%g,%s)", p.x, p.y, p.on ? "on" : "off");
    return text;
}

} // namespace

// The block is filled by position, so the values have to stay in the field order of
// CffGlyphCallbacks. With a null flex entry the reader delivers a flex as two curve calls instead.
CffGlyphCallbacks collector(Outline* outline, bool withFlex)
{
    return CffGlyphCallbacks{outline, nullptr, nullptr, begin, width, move, line, curve, stem,
                             withFlex ? flex : nullptr, nullptr, seac, end};
}

// Rebuilds the contours in three steps: merge repeated points, drop the closing point, drop what
// is too short. For example (0,0) (0,0) (5,5) (0,0), all on the curve, becomes (0,0) (5,5).
void normalise(Outline& o)
{
    std::vector<std::vector<Point>> kept;
    for (auto& c : o.contours) {
        // Lines of no length are dropped (FreeType's CFF engine skips them).
        std::vector<Point> pts;
        for (const Point& p : c) {
            // Both points have to be on the curve. A control point that coincides with its
            // neighbour still belongs to a cubic, and dropping it would break the groups of three.
            if (!pts.empty() && p.on && pts.back().on && pts.back().x == p.x && pts.back().y == p.y)
                continue;
            pts.push_back(p);
        }
        // The loop has already merged repeats, so removing a single closing point is enough.
        if (pts.size() > 1 && pts.back().on && pts.back().x == pts.front().x && pts.back().y == pts.front().y)
            pts.pop_back();
        // Tested last because the steps above can shrink a contour to its start: (3,3) (3,3) ends
        // as one point and is dropped.
        if (pts.size() > 1)
            kept.push_back(pts);
    }
    o.contours = kept;
}

// Counts are checked before points, which keeps the indexing in range for both outlines. Widths
// have to match exactly, points within half a unit: 95.5 against a rounded 96 still passes. Stems,
// seac and the move and flex counts are not looked at, so a test that cares about them has to
// check them itself.
std::string compare(const Outline& a, const Outline& b)
{
    if (a.width != b.width)
        return "width " + std::to_string(a.width) + " != " + std::to_string(b.width);
    if (a.contours.size() != b.contours.size())
        return "contours " + std::to_string(a.contours.size()) + " != " + std::to_string(b.contours.size());
    for (size_t c = 0; c < a.contours.size(); ++c) {
        const auto& p = a.contours[c];
        const auto& q = b.contours[c];
        if (p.size() != q.size())
            return "contour " + std::to_string(c) + " points " + std::to_string(p.size()) + " != " +
                   std::to_string(q.size());
        for (size_t i = 0; i < p.size(); ++i)
            if (std::fabs(p[i].x - q[i].x) > 0.5 || std::fabs(p[i].y - q[i].y) > 0.5 || p[i].on != q[i].on)
                return "contour " + std::to_string(c) + " point " + std::to_string(i) + " " + point(p[i]) +
                       " != " + point(q[i]);
    }
    return {};
}

std::string describe(const Outline& o)
{
    std::string text = "width " + std::to_string(o.width);
    for (const auto& c : o.contours) {
        text += "\n ";
        for (const Point& p : c)
            text += " " + point(p);
    }
    return text;
}

// Returns false on a FreeType error, with the outline already emptied. The points are copied
// because the next load on the same face overwrites its glyph slot.
bool freetypeOutline(FT_Face face, unsigned glyph, Outline* o)
{
    *o = Outline();
    if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING))
        return false;
    const FT_Outline& ol = face->glyph->outline;
    int start = 0;
    // contours[c] is the index of the contour's last point, inclusive: ends of 3 and 7 give points
    // 0 to 3 and 4 to 7, hence the new start at the end plus one. Bit 0 of a tag marks a point on
    // the curve.
    for (int c = 0; c < ol.n_contours; ++c) {
        std::vector<Point> pts;
        for (int i = start; i <= ol.contours[c]; ++i)
            pts.push_back({double(ol.points[i].x), double(ol.points[i].y), (ol.tags[i] & 1) != 0});
        start = ol.contours[c] + 1;
        o->contours.push_back(pts);
    }
    // Without scaling the advance is in font units, so it compares directly with a charstring's
    // width.
    o->width = double(face->glyph->advance.x);
    return true;
}

// Leaves owned empty and builds the streams on the caller's bytes. Status is -1 when no reader
// could be made, else the answer of CffReadBeginFont, so check it before using top.
Reader::Reader(const uint8_t* bytes, size_t length)
    : streams(std::make_unique<CffMemStreams>(bytes, length))
{
    reader = CffReadNew(nullptr, &streams->callbacks, CFF_READ_VERSION);
    status = reader ? CffReadBeginFont(reader, 0, 0, &top) : -1;
}

// owned is declared before streams and is therefore filled first; the streams are built on that
// copy, so a temporary vector may be passed. Swapping the two members would call data() on a
// vector not yet constructed.
Reader::Reader(const std::vector<uint8_t>& bytes)
    : owned(bytes), streams(std::make_unique<CffMemStreams>(owned.data(), owned.size()))
{
    reader = CffReadNew(nullptr, &streams->callbacks, CFF_READ_VERSION);
    status = reader ? CffReadBeginFont(reader, 0, 0, &top) : -1;
}

// Ends the font only if it was begun. The reader is freed in the body, while streams and owned
// still exist, since members are destroyed after it.
Reader::~Reader()
{
    if (reader) {
        if (status == CFF_OK)
            CffReadEndFont(reader);
        CffReadFree(reader);
    }
}

// Clears the outline first, so one Outline can serve for several glyphs in turn. After an error it
// holds whatever was delivered before the stop.
int Reader::glyph(uint16_t tag, Outline* outline, bool withFlex)
{
    *outline = Outline();
    CffGlyphCallbacks cb = collector(outline, withFlex);
    return CffReadGetGlyphByTag(reader, tag, &cb);
}

// Pulls the glyphs in tag order straight into the writer, whose callbacks the reader calls with
// the CffWriter as direct context. The first failure stays in r and skips the remaining steps, but
// the writer is still freed, and bytes is filled only when all of them succeeded.
WriteResult rewrite(Reader& source, long options, GlyphSource edit, void* editCtx)
{
    WriteResult result;
    CffMemStreams streams(nullptr, 0);
    CffWriter* writer = CffWriteNew(nullptr, &streams.callbacks, CFF_WRITE_VERSION);
    if (!writer) {
        result.status = -1;
        return result;
    }
    CffGlyphCallbacks cb = CffWriteGlyphCallbacks;
    cb.direct_ctx = writer;
    int r = CffWriteBeginSet(writer, options);
    if (r == CFF_OK)
        r = CffWriteBeginFont(writer, nullptr);
    if (r == CFF_OK) {
        CffReadResetGlyphs(source.reader);
        uint32_t n = uint32_t(source.top->glyphCount);
        for (uint32_t g = 0; g < n && r == CFF_OK; ++g) {
            // An edit that returns 0 has dealt with the glyph itself, by calling the writer's
            // callbacks or by leaving it out. After another answer the source glyph is copied.
            if (edit && edit(editCtx, uint16_t(g), &cb) == 0)
                continue;
            r = CffReadGetGlyphByTag(source.reader, uint16_t(g), &cb);
        }
    }
    // Closing with the reader's own top record means that a change made to source.top beforehand
    // reaches the written font.
    if (r == CFF_OK)
        r = CffWriteEndFont(writer, source.top);
    if (r == CFF_OK)
        r = CffWriteEndSet(writer);
    // The output has to be copied out here because streams ends with this function.
    if (r == CFF_OK)
        result.bytes.assign(streams.output.data(), streams.output.data() + streams.output.length);
    result.status = r;
    CffWriteFree(writer);
    return result;
}

const SfntTableEntry* cffTable(const SfntFont* font)
{
    SfntTableEntry* entry = nullptr;
    return SfntFindTable(font, SfntStringToTag("CFF "), &entry) ? entry : nullptr;
}

// Works on copies of the directory, its entries and the cache, so the caller's font keeps its own
// table. The result is empty when the scratch file cannot be made or written.
std::vector<uint8_t> fontWithCff(const SfntFont* font, const std::vector<uint8_t>& cff)
{
    SfntDirectory dir = *font->directory;
    std::vector<SfntTableEntry> entries(font->directory->entries, font->directory->entries + dir.numTables);
    std::vector<uint8_t> padded(cff);
    // The buffer is filled with zeros up to a multiple of four, so 10 bytes become 12, while the
    // entry's length below keeps the true 10. padded has to live until SfntWrite has run, as the
    // entry only points at it.
    padded.resize((cff.size() + 3) & ~size_t(3), 0);
    for (SfntTableEntry& e : entries)
        if (e.tag == SfntStringToTag("CFF ")) {
            e.data = padded.data();
            e.length = uint32_t(cff.size());
        }
    dir.entries = entries.data();
    SfntCache cache{};
    if (font->cache)
        cache = *font->cache;
    SfntFont copy{nullptr, nullptr, &dir, font->cache ? &cache : nullptr};
    std::string name = (std::filesystem::temp_directory_path() / "cfftestXXXXXX").string();
    char* path = name.data();
    // mkstemp creates the file to reserve a unique name. The descriptor is closed at once because
    // SfntWrite takes a path.
    int fd = mkstemp(path);
    if (fd < 0)
        return {};
    ::close(fd);
    std::vector<uint8_t> bytes;
    if (SfntWrite(&copy, path) == SFNT_OK) {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::remove(path);
    return bytes;
}

FT_Library freetype()
{
    // Initialised on the first call and shared by later ones. It is not released here, so faces
    // may be opened at any time during the run.
    static FT_Library library = [] {
        FT_Library l = nullptr;
        FT_Init_FreeType(&l);
        return l;
    }();
    return library;
}

namespace {

using vorna::test::pythonWithFontTools;

bool haveOts()
{
    // The shell is asked once and the answer is kept for the rest of the program.
    static const bool found = std::system("command -v ots-sanitize >/dev/null 2>&1") == 0;
    return found;
}

// The command's output and whether it exited with 0.
std::string run(const std::string& command, bool* ok)
{
    std::string out;
    *ok = false;
    // Error output is merged into the captured text, so a failing tool's message reaches the
    // test's report.
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return "cannot run " + command;
    char buffer[4096];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        out.append(buffer, n);
    *ok = pclose(pipe) == 0;
    return out;
}

// A scratch file that is removed with its owner.
struct ScratchFile {
    // Empty when no complete file could be written, which callers test before they start a tool.
    std::string path;
    explicit ScratchFile(const std::vector<uint8_t>& bytes)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "cff_written_XXXXXX").string();
        char* name = pattern.data();
        int fd = mkstemp(name);
        if (fd < 0)
            return;
        // A short write counts as failure and the file is removed, so a tool is not run on a
        // truncated font.
        bool whole = write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size());
        close(fd);
        path = name;
        if (!whole) {
            unlink(name);
            path.clear();
        }
    }
    ~ScratchFile()
    {
        if (!path.empty())
            unlink(path.c_str());
    }
};

} // namespace

std::string toolMissing()
{
    if (!haveOts())
        return "ots-sanitize";
    if (pythonWithFontTools().empty())
        return "python3 with fontTools";
    return {};
}

std::string otsSanitize(const std::vector<uint8_t>& file)
{
    ScratchFile written(file);
    if (written.path.empty())
        return "cannot write a scratch file";
    bool ok = false;
    // The exit status decides, not the text: what an accepting run prints is dropped. The tool's
    // own output font goes to /dev/null.
    std::string out = run("ots-sanitize '" + written.path + "' /dev/null", &ok);
    return ok ? std::string() : "OTS: " + out;
}

std::string fontToolsCompare(const std::string& originalPath, const std::vector<uint8_t>& written, int step, int skip)
{
    ScratchFile file(written);
    if (file.path.empty())
        return "cannot write a scratch file";
    const std::string script = vorna::test::sourcePath("tests/cff/cff_fonttools_compare.py");
    bool ok = false;
    std::string out = run(pythonWithFontTools() + " '" + script + "' '" + originalPath + "' '" + file.path + "' " +
                              std::to_string(step) + " " + std::to_string(skip),
                          &ok);
    return ok ? std::string() : "fontTools: " + out;
}

std::vector<std::vector<std::vector<Point>>> fontToolsClosedContours(const std::string& path)
{
    std::vector<std::vector<std::vector<Point>>> glyphs;
    const std::string script = vorna::test::sourcePath("tests/cff/cff_fonttools_points.py");
    bool ok = false;
    std::string out = run(pythonWithFontTools() + " '" + script + "' '" + path + "'", &ok);
    if (!ok)
        return {};
    std::istringstream lines(out);
    std::string line;
    // A "G" line opens a glyph and a "C" line adds a contour to the latest one, as triples of x, y
    // and an on flag. A glyph without contours still takes its place, which keeps indices equal to
    // the order of the "G" lines.
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        if (kind == "G") {
            glyphs.emplace_back();
        } else if (kind == "C" && !glyphs.empty()) {
            std::vector<Point>& contour = glyphs.back().emplace_back();
            Point p{};
            int on = 0;
            // Stops at the first incomplete triple, so "C 0 0 1 50 0 1" gives two on-curve points.
            while (words >> p.x >> p.y >> on) {
                p.on = on != 0;
                contour.push_back(p);
            }
        }
    }
    return glyphs;
}

// Looks among the standard strings first, then among those already added, so asking twice gives
// the same number. The first custom string gets 391, the next 392; the strings vector must
// therefore not be reordered once a number is in use.
uint16_t CffBuilder::sid(const std::string& s)
{
    int standard = CffStandardSid(s.c_str());
    if (standard >= 0)
        return uint16_t(standard);
    for (size_t i = 0; i < strings.size(); ++i)
        if (strings[i] == s)
            return uint16_t(391 + i);
    strings.push_back(s);
    return uint16_t(391 + strings.size() - 1);
}

namespace {

// CffPutIndex takes strings, so the bytes are repacked. Zero bytes survive because the length
// comes from the range.
std::vector<std::string> asItems(const std::vector<std::vector<uint8_t>>& v)
{
    std::vector<std::string> items;
    for (auto& b : v)
        items.emplace_back(b.begin(), b.end());
    return items;
}

} // namespace

// Assembles the parts first and computes their offsets afterwards, since the Top DICT near the
// front has to name positions behind itself.
std::vector<uint8_t> CffBuilder::build() const
{
    std::vector<uint8_t> priv;
    if (defaultWidthX != 0) {
        CffPutDictNumber(priv, defaultWidthX);
        CffPutDictOp(priv, 20);
    }
    if (nominalWidthX != 0) {
        CffPutDictNumber(priv, nominalWidthX);
        CffPutDictOp(priv, 21);
    }
    priv.insert(priv.end(), privateExtra.begin(), privateExtra.end());
    std::vector<uint8_t> subrIndex;
    if (!localSubrs.empty()) {
        // The Subrs offset counts from the start of the Private DICT. The operand takes 5 bytes
        // and the operator 1, so with 20 bytes before them the offset is 26, the DICT's final
        // size. Nothing may be added to priv after this.
        CffPutDictInt5(priv, int32_t(priv.size() + 6));  // Subrs right after this DICT
        CffPutDictOp(priv, 19);
        CffPutIndex(subrIndex, asItems(localSubrs));
    }
    std::vector<uint8_t> nameIndex, stringIndex, gsubrIndex, csIndex;
    CffPutIndex(nameIndex, {name});
    CffPutIndex(stringIndex, strings);
    CffPutIndex(gsubrIndex, asItems(globalSubrs));
    CffPutIndex(csIndex, asItems(charstrings));
    // Five-byte integers keep the DICT the same length whatever the offsets are, which lets it be
    // measured before they are known.
    auto top = [&](uint32_t charsetAt, uint32_t encodingAt, uint32_t csAt, uint32_t privAt) {
        std::vector<uint8_t> d(topExtra);
        CffPutDictInt5(d, int32_t(charsetAt));
        CffPutDictOp(d, 15);
        CffPutDictInt5(d, int32_t(encodingAt));
        CffPutDictOp(d, 16);
        CffPutDictInt5(d, int32_t(csAt));
        CffPutDictOp(d, 17);
        CffPutDictInt5(d, int32_t(priv.size()));
        CffPutDictInt5(d, int32_t(privAt));
        CffPutDictOp(d, 18);
        return d;
    };
    std::vector<uint8_t> topIndex;
    // Blanks of the right length stand in for the Top DICT, to learn how large its INDEX will be.
    CffPutIndex(topIndex, {std::string(top(0, 0, 0, 0).size(), ' ')});
    // The leading 4 is the header's size. From here pos has to advance in the order of parts
    // below, or the offsets point at the wrong data.
    uint32_t pos = uint32_t(4 + nameIndex.size() + topIndex.size() + stringIndex.size() + gsubrIndex.size());
    // Without custom bytes the offset field carries the predefined charset's number instead of a
    // position; the encoding works the same way.
    uint32_t charsetAt = charset.empty() ? uint32_t(predefinedCharset) : pos;
    pos += uint32_t(charset.size());
    uint32_t encodingAt = encoding.empty() ? uint32_t(predefinedEncoding) : pos;
    pos += uint32_t(encoding.size());
    uint32_t csAt = pos;
    pos += uint32_t(csIndex.size());
    uint32_t privAt = pos;
    auto t = top(charsetAt, encodingAt, csAt, privAt);
    topIndex.clear();
    CffPutIndex(topIndex, {std::string(t.begin(), t.end())});
    std::vector<uint8_t> out{1, 0, 4, 4};
    const std::vector<uint8_t>* parts[] = {&nameIndex, &topIndex, &stringIndex, &gsubrIndex, &charset,
                                           &encoding,  &csIndex,  &priv,        &subrIndex};
    for (const std::vector<uint8_t>* part : parts)
        out.insert(out.end(), part->begin(), part->end());
    return out;
}

void addBasicDictEntries(CffBuilder& b)
{
    CffPutDictNumber(b.topExtra, -12.5);
    CffPutDictOp(b.topExtra, CffEscaped(2));
    CffPutDictNumber(b.topExtra, b.sid("/FSType 8 def"));
    CffPutDictOp(b.topExtra, CffEscaped(21));
    CffPutDictNumber(b.topExtra, b.sid("Basic Test"));
    CffPutDictOp(b.topExtra, 2);
    CffPutDictNumber(b.privateExtra, 0.039625);
    CffPutDictOp(b.privateExtra, CffEscaped(9));
    CffPutDictNumber(b.privateExtra, 0.06);
    CffPutDictOp(b.privateExtra, CffEscaped(18));
    // BlueValues are stored as differences from the previous value: -15, then +15 gives 0, +485
    // gives 485, +15 gives 500.
    for (double v : {-15, 15, 485, 15, 200, 20})  // absolute -15 0 485 500 700 720
        CffPutDictNumber(b.privateExtra, v);
    CffPutDictOp(b.privateExtra, 6);
}

std::vector<uint8_t> callTreeFont(int glyphCount)
{
    CffBuilder b;
    b.charset.push_back(0);
    b.charstrings.push_back(cs("endchar"));
    // Custom names are numbered by sid() as they are met, and the charset lists them high byte
    // first. It starts with glyph 1, as .notdef is implied.
    for (int g = 1; g < glyphCount; ++g) {
        uint16_t sid = b.sid("g" + std::to_string(g));
        b.charset.insert(b.charset.end(), {uint8_t(sid >> 8), uint8_t(sid)});
        b.charstrings.push_back(cs("0 0 rmoveto -107 callsubr endchar"));
    }
    // A call operand is the subroutine's index minus the bias, 107 for a list this short. Level 0
    // therefore calls index 1 with -106, and the glyphs reach index 0 with -107. The last level
    // draws a line instead of calling on.
    constexpr int kDepth = 10, kFanOut = 20, kBias = 107;
    for (int level = 0; level < kDepth; ++level) {
        std::string body;
        if (level + 1 < kDepth)
            for (int k = 0; k < kFanOut; ++k)
                body += std::to_string(level + 1 - kBias) + " callsubr ";
        else
            body = "1 0 rlineto ";
        b.localSubrs.push_back(cs(body + "return"));
    }
    b.encoding = {0, 3, 65, 66, 67};
    return b.build();
}

// Splits the text at white space and encodes token by token without checking operand counts. A
// word that is neither in the table nor a number comes out as the operand 0, so an operator has to
// be added to the table before it is used.
std::vector<uint8_t> cs(const std::string& text)
{
    static const std::map<std::string, int> ops = {
        {"hstem", 1}, {"vstem", 3}, {"vmoveto", 4}, {"rlineto", 5}, {"hlineto", 6}, {"vlineto", 7},
        {"rrcurveto", 8}, {"callsubr", 10}, {"return", 11}, {"endchar", 14}, {"hstemhm", 18}, {"hintmask", 19},
        {"cntrmask", 20}, {"rmoveto", 21}, {"hmoveto", 22}, {"vstemhm", 23}, {"rcurveline", 24},
        {"rlinecurve", 25}, {"vvcurveto", 26}, {"hhcurveto", 27}, {"callgsubr", 29}, {"vhcurveto", 30},
        {"hvcurveto", 31}, {"and", 1203}, {"or", 1204}, {"not", 1205}, {"abs", 1209}, {"add", 1210},
        {"sub", 1211}, {"div", 1212}, {"neg", 1214}, {"eq", 1215}, {"drop", 1218}, {"put", 1220}, {"get", 1221},
        {"ifelse", 1222}, {"random", 1223}, {"mul", 1224}, {"sqrt", 1226}, {"dup", 1227}, {"exch", 1228},
        {"index", 1229}, {"roll", 1230}, {"hflex", 1234}, {"flex", 1235}, {"hflex1", 1236}, {"flex1", 1237},
    };
    std::vector<uint8_t> out;
    std::istringstream in(text);
    std::string token;
    while (in >> token) {
        auto it = ops.find(token);
        if (it != ops.end()) {
            // Entries from 1200 on are two-byte operators: 1235 is written as 12 35.
            if (it->second >= 1200) {
                out.push_back(12);
                out.push_back(uint8_t(it->second - 1200));
            } else {
                out.push_back(uint8_t(it->second));
            }
        } else if (token[0] == '#') {
            out.push_back(uint8_t(std::strtoul(token.c_str() + 1, nullptr, 16)));  // raw byte (masks)
        } else {
            double v = std::strtod(token.c_str(), nullptr);
            // Whole numbers take the shortest form. One byte covers -107 to 107, and two bytes
            // reach 1131 either way: 500 becomes 248 136, and -400 becomes 252 36.
            if (v == std::floor(v) && v >= -1131 && v <= 1131) {
                int i = int(v);
                if (i >= -107 && i <= 107) {
                    out.push_back(uint8_t(i + 139));
                } else if (i > 0) {
                    out.push_back(uint8_t(((i - 108) >> 8) + 247));
                    out.push_back(uint8_t((i - 108) & 0xff));
                } else {
                    out.push_back(uint8_t(((-i - 108) >> 8) + 251));
                    out.push_back(uint8_t((-i - 108) & 0xff));
                }
            } else if (v == std::floor(v) && v >= -32768 && v <= 32767) {
                int i = int(v);
                out.insert(out.end(), {28, uint8_t(uint32_t(i) >> 8), uint8_t(i)});
            } else {
                // Fractions are written as 16.16 fixed point: 450.5 becomes 255 followed by 01 C2
                // 80 00 in hex.
                uint32_t f = uint32_t(int32_t(std::lround(v * 65536)));
                out.insert(out.end(), {255, uint8_t(f >> 24), uint8_t(f >> 16), uint8_t(f >> 8), uint8_t(f)});
            }
        }
    }
    return out;
}

} // namespace cfftest
