/*
 * Copies one glyph row from a font into the same or another font, replacing a row or appending
 * one, and keeps names, character mappings and font-wide values in step. CopyGlyph starts
 * copyGlyph with an empty chain. copyGlyph checks everything it can before changing the target,
 * takes the row through a clipboard, first appends the components when the target is another glyph
 * list, then pastes the row. The code mapping and recalculation come last and only in the
 * outermost call. Functions that return a QString give an empty one on success and a message for
 * the user on failure.
 */
#include "featuretools/glyphCopy.h"

#include "app/postMessage.h"
#include "datatree/QZEBClipboard.h"
#include "datatree/QZEBff.h"
#include "datatree/QZEBffList.h"
#include "datatree/QZEBffSelection.h"
#include "datatree/QZEBffXNode.h"
#include "fontfile/QZEBffOTF.h"
#include "fontfile/QZEBffOTFMainNode.h"
#include "glyphrepo/QZEBffKGLNode.h"
#include "glyphrepo/fontWideValues.h"
#include "glyphrepo/kgl_glyphs.h"
#include "sfnt/sfnt_cmap.h"
#include "sfnt/sfnt_fieldpaths.h"
#include "sfnt/sfnt_font.h"
#include "sfnt/sfnt_glyf.h"
#include "sfnt/sfnt_post.h"
#include "sfnt/sfnt_recalc.h"
#include "tables/QZEBffCmapCodeList.h"
#include "tables/QZEBffPostNameList.h"

#include <QObject>
#include <QRegularExpression>
#include <QSet>
#include <QSignalBlocker>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Outline kinds of QZEBffOTFMainNode::outlineFormat.
constexpr uint32_t kOutlineTrueType = 0x1;
// Tested on the target font only: it decides how the id of a new CFF row is formed and whether the
// font dict number is carried over.
constexpr uint32_t kOutlineCidKeyed = 0x4;
// Glyph indices are 16-bit: a font holds at most this many glyphs.
constexpr unsigned kMaxGlyphs = 0xFFFF;
// Composite nesting followed by the copy; real fonts nest a few levels.
constexpr int kMaxComponentDepth = 32;
// Clipboard entries of a TrueType glyph row.
enum { EntryRecord = 0, EntryLoca = 1, EntryGlyf = 2, EntryName = 3, TrueTypeEntries = 4 };
// The write bit of QZEBffNode::access.
constexpr int kAccessWrite = 2;
// The length byte of a 'post' name entry.
constexpr int kMaxPostName = 255;

// Rows are addressed by text path, so row 7 of "glyf/List" with child "glyphData" gives
// "glyf/List#7/glyphData".
QByteArray rowPath(const QByteArray& list, unsigned row, const char* child)
{
    return list + '#' + QByteArray::number(row) + '/' + child;
}

// Looks the list up again through its handle on each call, so the result follows rows added
// meanwhile. A missing node, or one that is not a list, counts as 0 rows.
unsigned rowCount(QZEBffXNode& list)
{
    auto* l = qobject_cast<QZEBffList*>(list.validate());
    return l ? l->count() : 0;
}

// Component glyph indices of a TrueType glyph row, in component order.
std::vector<int> componentsOf(QZEBffNode* file, const QByteArray& list, unsigned glyph)
{
    std::vector<int> components;
    const QByteArray path = rowPath(list, glyph, "glyphData/Components");
    // A simple glyph has no component list; the cast then gives null and the result is empty,
    // which ends the recursion of the callers.
    auto* rows = qobject_cast<QZEBffList*>(file->findNode(path.constData()));
    const unsigned count = rows ? rows->count() : 0;
    for (unsigned i = 0; i < count; ++i) {
        bool ok = false;
        const int g = QZEBff::integerAt(file, rowPath(path, i, "glyphindex").constData(), &ok);
        if (ok)
            components.push_back(g);
    }
    return components;
}

// Whether glyph uses component, directly or through nested composites.
enum class ComponentUse { No, Yes, Cycle };

ComponentUse usesComponent(QZEBffNode* file, const QByteArray& list, int glyph, int component, std::vector<int>& chain)
{
    // A glyph that is, through its components, its own component (or a
    // nesting deeper than any real font's) is hostile input.
    if (std::find(chain.begin(), chain.end(), glyph) != chain.end() || int(chain.size()) > kMaxComponentDepth)
        return ComponentUse::Cycle;
    // The chain holds the path from the first glyph down to this one, not every glyph seen. Each
    // call takes its own entry off again, so a part shared by two branches is not mistaken for a
    // cycle.
    chain.push_back(glyph);
    ComponentUse use = ComponentUse::No;
    for (int c : componentsOf(file, list, unsigned(glyph))) {
        // The direct match is tested before descending, so a component that is the wanted glyph
        // gives Yes even where following it further would run into a cycle.
        use = c == component ? ComponentUse::Yes : usesComponent(file, list, c, component, chain);
        if (use != ComponentUse::No)
            break;
    }
    chain.pop_back();
    return use;
}

// What copying a glyph with its components to another font meets.
enum class ComponentFault { None, Cycle, TooDeep };

// How many glyphs appending glyph to another font adds: the glyph itself
// and, for each component, what the copy of that component adds (a
// component used twice is copied twice). Counting stops past limit, so that
// composites sharing parts at many levels cannot make it expensive, and at
// a cycle or a nesting deeper than the copy follows, which fault reports,
// so that such a copy is refused before it has changed anything.
unsigned appendedGlyphs(QZEBffNode* file, const QByteArray& list, int glyph, unsigned limit, std::vector<int>& chain,
                        ComponentFault& fault)
{
    // The 1 returned here and below is only a filler: once fault is set, the callers stop and the
    // count is no longer used.
    if (std::find(chain.begin(), chain.end(), glyph) != chain.end()) {
        fault = ComponentFault::Cycle;
        return 1;
    }
    if (int(chain.size()) > kMaxComponentDepth) {
        fault = ComponentFault::TooDeep;
        return 1;
    }
    chain.push_back(glyph);
    unsigned count = 1;
    for (int c : componentsOf(file, list, unsigned(glyph))) {
        // Each component gets only the room that is left, and the min keeps the unsigned
        // subtraction from wrapping. With limit 10 and two simple components, the first is counted
        // with limit 9 and the second with limit 8, and the result is 3.
        count += appendedGlyphs(file, list, c, limit - std::min(count, limit), chain, fault);
        if (count > limit || fault != ComponentFault::None)
            break;
    }
    chain.pop_back();
    return count;
}

// Returns a copy of the entry's bytes, so the caller can edit them and store them back into the
// same clipboard. An entry without data gives an empty array.
QByteArray entryBytes(QZEBClipboard& clipboard, unsigned index)
{
    const char* bytes = nullptr;
    unsigned length = 0;
    clipboard.data(&bytes, &length, index);
    return bytes ? QByteArray(bytes, int(length)) : QByteArray();
}

void setEntry(QZEBClipboard& clipboard, unsigned index, const QByteArray& bytes)
{
    // The format is copied before setData replaces the entry it was read from; the new bytes keep
    // the old entry's format.
    const QByteArray format(clipboard.format(index));
    clipboard.setData(bytes.constData(), int(bytes.size()), format.constData(), index);
}

QByteArray bigEndian32(uint32_t value)
{
    QByteArray b(4, 0);
    for (int i = 0; i < 4; ++i)
        b[i] = char((value >> (24 - 8 * i)) & 0xFF);
    return b;
}

// Finds the glyph list of either outline kind, 'glyf' first. An empty result means that the font
// has neither; copyGlyph refuses such a font.
QByteArray glyphListPath(QZEBffXNode& main)
{
    for (const char* name : {"glyf/List", "CFF /GlyphInfo"}) {
        QZEBffXNode list = main.child(name);
        if (list.validate())
            return list.path();
    }
    return QByteArray();
}

// A 'post' name for a glyph appended to a font: the copied name when the
// font has no glyph of that name yet, else the first free "name.n". Glyph
// names must stay unique, or feature files and other tools that address
// glyphs by name would reach the wrong glyph.
QByteArray uniqueGlyphName(QZEBffOTFMainNode* main, const QByteArray& name)
{
    auto* list = qobject_cast<QZEBffPostNameList*>(main->findNode("post/List"));
    const auto* names = list ? static_cast<const SfntPostNames*>(list->intern()) : nullptr;
    const int32_t count = SfntPostNameCount(names);
    // The names are gathered once, so that trying many suffixes costs a lookup each and not a walk
    // through the list.
    QSet<QByteArray> taken;
    for (int32_t i = 0; i < count; ++i)
        if (const char* own = SfntPostGlyphName(names, i))
            taken.insert(QByteArray(own));
    if (!taken.contains(name))
        return name;
    for (unsigned n = 1;; ++n) {
        const QByteArray suffix = '.' + QByteArray::number(n);
        // The name is cut so that name and suffix together still fit the length byte: a name of
        // 255 bytes with suffix ".12" keeps its first 252. With "A" and "A.1" taken, "A" becomes
        // "A.2". The loop ends because only finitely many names are taken.
        const QByteArray candidate = name.left(kMaxPostName - int(suffix.size())) + suffix;
        if (!taken.contains(candidate))
            return candidate;
    }
}

// Does the work of CopyGlyph and calls itself for components. An empty chain marks the outermost
// call; otherwise it holds the composites being copied, outermost first. A targetGid of -1
// appends, and a code of 0 maps nothing.
QString copyGlyph(QZEBffXNode& sourceFile, unsigned sourceFontIndex, QZEBffXNode& targetFile,
                  unsigned targetFontIndex, int sourceGid, int targetGid, unsigned code, bool copyInstructions,
                  bool recalculate, std::vector<int>& chain)
{
    // Nodes are fetched from their handles afresh in each call, the recursive ones included,
    // because the calls before may have changed the target's tree.
    QZEBffNode* source = sourceFile.validate();
    if (!source)
        return QObject::tr("empty source file node");
    QZEBffNode* target = targetFile.validate();
    if (!target)
        return QObject::tr("empty target file node");
    if (!(target->access() & kAccessWrite))
        return QObject::tr("no write permission for target file node");
    QZEBffXNode sourceMainX = QZEBffOTF::mainXNodeOf(sourceFile, int(sourceFontIndex));
    QZEBffXNode targetMainX = QZEBffOTF::mainXNodeOf(targetFile, int(targetFontIndex));
    auto* sourceMain = qobject_cast<QZEBffOTFMainNode*>(sourceMainX.validate());
    auto* targetMain = qobject_cast<QZEBffOTFMainNode*>(targetMainX.validate());
    if (!sourceMain)
        return QObject::tr("missing source OTF main node");
    if (!targetMain)
        return QObject::tr("missing target OTF main node");
    const QByteArray sourceList = glyphListPath(sourceMainX);
    if (sourceList.isEmpty())
        return QObject::tr("missing source 'glyf' or 'CFF ' table");
    const QByteArray targetList = glyphListPath(targetMainX);
    if (targetList.isEmpty())
        return QObject::tr("missing target 'glyf' or 'CFF ' table");
    const bool sourceTrueType = sourceMain->outlineFormat() & kOutlineTrueType;
    const bool targetTrueType = targetMain->outlineFormat() & kOutlineTrueType;
    // Outlines are not converted between the two kinds. Past these two tests both fonts are of the
    // same kind, so sourceTrueType speaks for the target as well.
    if (!sourceTrueType && targetTrueType)
        return QObject::tr("cannot copy glyph from 'CFF ' table to 'glyf' table");
    if (sourceTrueType && !targetTrueType)
        return QObject::tr("cannot copy glyph from 'glyf' table to 'CFF ' table");
    QZEBffXNode sourceListX(source, sourceList.constData());
    QZEBffXNode targetListX(target, targetList.constData());
    const unsigned sourceCount = rowCount(sourceListX);
    const unsigned q = rowCount(targetListX);
    const bool append = targetGid == -1;
    // The cast turns a negative index into a very large number, so one comparison refuses both
    // negative indices and those past the end. The target test below relies on the same, with -1
    // set apart as the request to append.
    if (sourceGid == -1 || unsigned(sourceGid) >= sourceCount)
        return QObject::tr("invalid source glyph index %1").arg(sourceGid);
    if (!append && unsigned(targetGid) >= q)
        return QObject::tr("invalid target glyph index %1").arg(targetGid);
    // Within one list the component indices stay valid, so components are shared and not copied.
    // Between two lists they must be copied and renumbered.
    const bool sameList = source == target && sourceList == targetList;
    // Copying onto itself is let through when instructions are to be dropped, because for a
    // TrueType glyph that still changes the row.
    if (sameList && !append && sourceGid == targetGid && copyInstructions)
        return QObject::tr("refused to copy GID %1 to itself").arg(sourceGid);
    // Replacing a component with a composite that uses it would make the glyph its own component.
    // If glyph 10 uses 11 and 11 uses 12, copying 10 over 12 would leave 12 using 11 and 11 using
    // 12.
    if (sameList && !append && sourceTrueType) {
        std::vector<int> walk;
        const ComponentUse use = usesComponent(source, sourceList, sourceGid, targetGid, walk);
        if (use == ComponentUse::Cycle)
            return QObject::tr("cannot copy GID %1: its components refer back to it").arg(sourceGid);
        if (use == ComponentUse::Yes)
            return QObject::tr("cannot copy GID %1 to GID %2 which is a component of GID %1")
                .arg(sourceGid)
                .arg(targetGid);
    }
    // Sound limits: a glyph index has 16 bits, and a composite that is,
    // through its components, its own component would be copied forever.
    // The first call counts the components that go in with the glyph; the
    // calls for the components then find the room they were counted in. A
    // superseding glyph itself takes an existing place.
    std::vector<int> counted;
    ComponentFault fault = ComponentFault::None;
    // With 65535 glyphs in the target, an append has limit 0 and is refused, while a replacement
    // has limit 1 and passes if it brings no components. With 65530, an append may add 5 glyphs in
    // all.
    const unsigned limit = kMaxGlyphs - std::min(q, kMaxGlyphs) + (append ? 0 : 1);
    const bool withComponents = chain.empty() && !sameList && sourceTrueType;
    const unsigned needed =
        withComponents ? appendedGlyphs(source, sourceList, sourceGid, limit, counted, fault) : 1;
    // In a recursive call the glyph is looked for among the composites being copied. The message
    // names the front of the chain, which is the glyph the user asked for and not the part where
    // the copy stopped.
    if (fault == ComponentFault::Cycle || std::find(chain.begin(), chain.end(), sourceGid) != chain.end())
        return QObject::tr("cannot copy GID %1: its components refer back to it")
            .arg(chain.empty() ? sourceGid : chain.front());
    if (fault == ComponentFault::TooDeep || int(chain.size()) > kMaxComponentDepth)
        return QObject::tr("cannot copy GID %1: its components nest deeper than %2 levels")
            .arg(chain.empty() ? sourceGid : chain.front())
            .arg(kMaxComponentDepth);
    if (needed > limit)
        return QObject::tr("cannot copy GID %1: the target font would have more than %2 glyphs")
            .arg(sourceGid)
            .arg(kMaxGlyphs);

    // The new row's name in a CFF font.
    QString cffId;
    // A font dict number has meaning only within its own font, so it is read only when source and
    // target are the same list. 0 means that nothing is written after the paste.
    int cffFontDict = 0;
    const bool targetCid = targetMain->outlineFormat() & kOutlineCidKeyed;
    if (!sourceTrueType) {
        if (!append) {
            // A replaced CFF row keeps its own id, so that whatever refers to the glyph by it
            // still finds the row.
            cffId = QZEBff::textAt(target, rowPath(targetList, unsigned(targetGid), "id").constData());
        } else if (!targetCid) {
            // The new row's index is the current row count: in a font of 100 glyphs the appended
            // one is named "GID100".
            cffId = QStringLiteral("GID%1").arg(q);
        } else if (q > 0) {
            // In a CID-keyed font the number continues from the last row's id and not from the row
            // count, as CIDs can have gaps: after "CID120" comes "CID121", even at row 90.
            cffId = QZEBff::textAt(target, rowPath(targetList, q - 1, "id").constData());
            const QRegularExpressionMatch m =
                QRegularExpression(QRegularExpression::anchoredPattern(QStringLiteral("CID([0-9]+)"))).match(cffId);
            bool ok = false;
            const qulonglong n = m.hasMatch() ? m.captured(1).toULongLong(&ok) : 0;
            if (ok)
                cffId = QStringLiteral("CID%1").arg(n + 1);
        }
        // Also reached when appending to an empty CID-keyed list, where there is no last row to
        // count on from.
        if (cffId.isEmpty())
            return QObject::tr("missing target CFF glyph id");
        if (sameList && targetCid) {
            cffFontDict = QZEBff::integerAt(source, rowPath(sourceList, unsigned(sourceGid), "iFD").constData());
        }
    }

    QZEBClipboard clipboard;
    source->copy(&clipboard, QZEBffSelection(sourceList.constData(), unsigned(sourceGid), unsigned(sourceGid)));
    if (clipboard.count() == 0)
        return QObject::tr("copy source GID %1 to clipboard failed").arg(sourceGid);

    // The entries are addressed by fixed position below, so they are edited only when the
    // clipboard holds exactly the four of a TrueType row.
    if (sourceTrueType && clipboard.count() == TrueTypeEntries) {
        // A replaced glyph keeps its own name: the target's current name is written over the
        // copied one, as a length byte followed by the characters. If the name cannot be read or
        // is too long for that byte, the copied name stays.
        if (!append) {
            bool ok = false;
            const QString name = QZEBff::textAt(
                target, (targetMainX.path() + "/post/List#" + QByteArray::number(targetGid) + "/names").constData(), &ok);
            const QByteArray latin = name.toLatin1();
            if (ok && latin.size() <= kMaxPostName)
                setEntry(clipboard, EntryName, char(uint8_t(latin.size())) + latin);
        }
        QByteArray glyph = entryBytes(clipboard, EntryGlyf);
        if (!copyInstructions && !glyph.isEmpty()) {
            uint32_t length = uint32_t(glyph.size());
            // Works in place and reports the new size in length; the array is cut to it
            // afterwards, so that the entry and its 'loca' pair agree with the shortened glyph.
            if (SfntGlyfRemoveInstructions(reinterpret_cast<uint8_t*>(glyph.data()), &length) != SFNT_OK)
                return QObject::tr("remove instructions failed");
            glyph.truncate(int(length));
        }
        if (!sameList) {
            // The components go in before the glyph itself, since its records need their new
            // indices. The glyph stays on the chain meanwhile so that the calls below can detect a
            // cycle.
            chain.push_back(sourceGid);
            const std::vector<int> components = componentsOf(source, sourceList, unsigned(sourceGid));
            for (size_t i = 0; i < components.size(); ++i) {
                // Components are appended without a code and without recalculation; both are done
                // once, for the glyph the user asked for.
                const QString failed = copyGlyph(sourceFile, sourceFontIndex, targetFile, targetFontIndex,
                                                 components[i], -1, 0, copyInstructions, false, chain);
                if (!failed.isEmpty()) {
                    chain.pop_back();
                    return failed;
                }
                // An appended component is the last row, after any components of its own. Copying
                // a composite of two simple glyphs into a font of 200 puts them at 200 and 201 and
                // the composite at 202.
                const uint16_t newIndex = uint16_t(rowCount(targetListX) - 1);
                if (SfntGlyfSetComponentGlyph(reinterpret_cast<uint8_t*>(glyph.data()), uint32_t(glyph.size()),
                                              uint32_t(i), newIndex) != SFNT_OK) {
                    chain.pop_back();
                    return QObject::tr("update component %1 GID to %2 failed").arg(i).arg(newIndex);
                }
            }
            chain.pop_back();
        }
        setEntry(clipboard, EntryGlyf, glyph);
        // The row's 'loca' entry is a start and an end offset relative to the glyph itself, so it
        // must follow each change in size: 300 bytes give 0 and 0x12C.
        setEntry(clipboard, EntryLoca, bigEndian32(0) + bigEndian32(uint32_t(glyph.size())));
        // Checked after the components went in, whose names count as well.
        const QByteArray entry = entryBytes(clipboard, EntryName);
        // The first byte is the length of the name. An entry without bytes gives an empty name,
        // which is not made unique.
        const QByteArray name = entry.mid(1, entry.isEmpty() ? 0 : uint8_t(entry[0]));
        if (append && !name.isEmpty()) {
            const QByteArray unique = uniqueGlyphName(targetMain, name);
            if (unique != name)
                setEntry(clipboard, EntryName, char(uint8_t(unique.size())) + unique);
        }
    }

    // The components appended above moved the end of the target list.
    const unsigned before = rowCount(targetListX);
    const unsigned p = append ? before : unsigned(targetGid);
    const QZEBffSelection selection(targetList.constData(), p, p);
    if (sourceTrueType) {
        target->paste(&clipboard, selection, 5, true);
    } else {
        // A CFF row is pasted first and then gets its id and font dict number, with the target's
        // signals blocked so that nobody is told of a half-finished row. The fix-up follows on the
        // finished row.
        target->paste(&clipboard, selection, 1, false);
        {
            const QSignalBlocker blocker(target);
            QZEBff::setTextAt(target, rowPath(targetList, p, "id").constData(), cffId);
            if (cffFontDict != 0)
                QZEBff::setIntegerAt(target, rowPath(targetList, p, "iFD").constData(), cffFontDict);
        }
        target->fixup(selection, 5, true);
    }
    const unsigned after = rowCount(targetListX);
    // The row count is the proof that the paste worked: an append must add exactly one row, and a
    // replacement must leave the count as it was.
    if (after != (append ? before + 1 : before))
        return QObject::tr("copy clipboard to target GID %1 failed").arg(p);

    QString result;
    if (code != 0)
        result = SetUnicodeCmapCode(targetFile, targetFontIndex, code, append ? after - 1 : unsigned(targetGid));
    const bool sameFile = sourceFile.owner() == targetFile.owner() && sourceFile.path() == targetFile.path();
    if (result.isEmpty() && recalculate && sourceTrueType && (!sameFile || !append)) {
        // The instructions kept in the glyph were written for the source font's interpreter
        // limits, so the target's six limits are raised to at least those before the other values
        // are recalculated.
        if (copyInstructions)
            for (const char* value : {SfntPath::kMaxpMaxZones, SfntPath::kMaxpMaxTwilightPoints,
                                      SfntPath::kMaxpMaxStorage, SfntPath::kMaxpMaxFunctionDefs,
                                      SfntPath::kMaxpMaxInstructionDefs, SfntPath::kMaxpMaxStackElements})
                RaiseTargetValue(targetMainX, sourceMainX, value);
        result = RecalcFontValues(targetFile, targetFontIndex);
    }
    return result;
}

} // namespace

// Raises a number in the target to the source's and never lowers it: 300 against 512 becomes 512,
// while 300 against 200 stays. If the value cannot be read on either side, the target is left
// alone.
void RaiseTargetValue(QZEBffXNode& target, QZEBffXNode& source, const char* path)
{
    bool ok = false;
    const int wanted = QZEBff::integerAt(source.validate(), path, &ok);
    if (!ok)
        return;
    const int current = QZEBff::integerAt(target.validate(), path, &ok);
    if (ok && current < wanted)
        QZEBff::setIntegerAt(target.validate(), path, wanted);
}

QString CopyGlyph(QZEBffXNode sourceFile, unsigned sourceFontIndex, QZEBffXNode targetFile, unsigned targetFontIndex,
                  int sourceGid, int targetGid, unsigned code, bool copyInstructions, bool recalculate)
{
    std::vector<int> chain;
    return copyGlyph(sourceFile, sourceFontIndex, targetFile, targetFontIndex, sourceGid, targetGid, code,
                     copyInstructions, recalculate, chain);
}

// Goes through all 'cmap' subtables, as a font can have several Unicode ones that should agree on
// the code. Subtables of other encodings are left alone, and so are those whose platform or
// encoding cannot be read.
QString SetUnicodeCmapCode(QZEBffXNode& file, unsigned fontIndex, uint32_t code, uint32_t glyph)
{
    QZEBffXNode main = QZEBffOTF::mainXNodeOf(file, int(fontIndex));
    QZEBffXNode list = main.child("cmap/List");
    QString result;
    for (unsigned i = 0; result.isEmpty() && i < rowCount(list); ++i) {
        QZEBffNode* root = main.validate();
        bool ok = false;
        const int platform = QZEBff::integerAt(root, rowPath(list.path(), i, "platformID").constData(), &ok);
        // The encoding is read only if the platform was, so that ok afterwards vouches for both.
        const int encoding = ok ? QZEBff::integerAt(root, rowPath(list.path(), i, "encodingID").constData(), &ok) : 0;
        if (ok && SfntIsUnicodeEncoding(uint16_t(platform), uint16_t(encoding)))
            result = SetCmapSubtableCode(file, fontIndex, i, code, glyph);
    }
    return result;
}

// Points an existing mapping of the code at the glyph, or adds a mapping when there is none. A
// missing font, node or mapping list is no error: nothing is changed and the result is empty, so
// the caller goes on to the next subtable.
QString SetCmapSubtableCode(QZEBffXNode& file, unsigned fontIndex, unsigned subtable, uint32_t code, uint32_t glyph)
{
    QZEBffXNode main = QZEBffOTF::mainXNodeOf(file, int(fontIndex));
    QZEBffNode* root = main.validate();
    QZEBffNode* fileNode = file.validate();
    if (!root || !fileNode)
        return QString();
    const QByteArray subPath = main.path() + "/cmap/List#" + QByteArray::number(subtable);
    bool ok = false;
    const int format = QZEBff::integerAt(fileNode, (subPath + "/format").constData(), &ok);
    // Format 0 maps single bytes, and formats 2, 4 and 6 hold codes of at most 16 bits; for others
    // the end of the Unicode range is the bound. Code 0x1F600 is therefore skipped with a note in
    // a format 4 subtable but can go into a format 12 one.
    const uint32_t widest = format == 0 ? 0xFF : (format == 2 || format == 4 || format == 6) ? 0xFFFF : 0x10FFFF;
    if (ok && code > widest) {
        postMessage(QObject::tr("[NOTE] Code 0x%1 does not fit the 'cmap' subtable %2 of format %3: not mapped there.")
                        .arg(code, 0, 16)
                        .arg(subtable)
                        .arg(format),
                    true);
        return QString();
    }
    const QByteArray listPath = subPath + "/GlyphMapping";
    auto* list = qobject_cast<QZEBffCmapCodeList*>(fileNode->findNode(listPath.constData()));
    if (!list)
        return QString();
    unsigned count = 0;
    SfntCmapMapItem* items = list->mappings(&count);
    for (unsigned k = 0; items && k < count; ++k) {
        if (items[k].code == code) {
            // Only the glyph index changes here; the code and so the sort order stay, and no row
            // has to be added or moved.
            QZEBff::setIntegerAt(fileNode, rowPath(listPath, k, "GID").constData(), int(glyph));
            return QString();
        }
    }
    // Growing a list without a range repeats its first row as row 1 (or makes
    // row 0 of an empty list), so row 0 takes the new mapping and the copy
    // keeps the old one; the closing fix-up sorts the rows by code.
    const QZEBffSelection selection(listPath.constData());
    fileNode->grow(selection, 1, false);
    // The list is looked up again because growing it may have replaced the node. The count must
    // have risen by exactly one: otherwise row 0 has no copy, and writing to it would lose an old
    // mapping.
    list = qobject_cast<QZEBffCmapCodeList*>(fileNode->findNode(listPath.constData()));
    if (!list || list->count() != count + 1)
        return QString();
    {
        // Between the two writes row 0 pairs the new code with the old glyph, so signals stay
        // blocked until both are in. With 0x41 mapped to 5, adding 0x30 for glyph 9 first gives
        // two rows for 0x41, and then row 0 becomes 0x30 with 9.
        const QSignalBlocker blocker(fileNode);
        QZEBff::setIntegerAt(fileNode, rowPath(listPath, 0, "Code").constData(), int(code));
        QZEBff::setIntegerAt(fileNode, rowPath(listPath, 0, "GID").constData(), int(glyph));
    }
    fileNode->fixup(selection, 5, true);
    return QString();
}

// Gathers the font-wide values from the loaded glyphs, corrects one of them by the program tables,
// hands them to setFontValues and prints them. A missing font gives an empty result without any
// change.
QString RecalcFontValues(QZEBffXNode& file, unsigned fontIndex)
{
    QZEBffXNode mainX = QZEBffOTF::mainXNodeOf(file, int(fontIndex));
    auto* main = qobject_cast<QZEBffOTFMainNode*>(mainX.validate());
    if (!main)
        return QString();
    int32_t values[25] = {};
    int32_t glyphs[25];
    // The two arrays run in parallel, a value and a glyph index for each slot. The indices start
    // at -1 because 0 is a real glyph.
    std::fill(std::begin(glyphs), std::end(glyphs), -1);
    auto* outlines = qobject_cast<QZEBffKGLNode*>(main->findNode("glyf"));
    if (KglRepository* repository = outlines ? outlines->loadedRepository() : nullptr)
        kglRecalcGlyfValues(repository, values, glyphs);
    uint32_t programs[2] = {0, 0};
    const uint32_t tags[2] = {0x6670676D /* fpgm */, 0x70726570 /* prep */};
    for (int i = 0; i < 2; ++i) {
        SfntTableEntry* entry = nullptr;
        if (main->font() && SfntFindTable(main->font(), tags[i], &entry) && entry)
            programs[i] = entry->length;
        // Slot 10 must also cover the two program tables, which the walk over the glyphs does not
        // see: with 120 from the glyphs, an 'fpgm' of 2000 bytes and a 'prep' of 350, it becomes
        // 2000. The comparison is made in 64 bits because the length is unsigned and the slot
        // signed.
        if (int64_t(programs[i]) > values[10])
            values[10] = int32_t(programs[i]);
    }
    setFontValues(main, values, glyphs);
    std::printf("number of 'fpgm' table instructions = %ld\n", long(programs[0]));
    std::printf("number of 'prep' table instructions = %ld\n", long(programs[1]));
    SfntPrintRecalcTable(values, glyphs);
    return QString();
}
