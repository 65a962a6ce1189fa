#include "featuretools/featureExport.h"

#include "app/QZEBDialogs.h"
#include "app/QZEBProgress.h"
#include "app/featureFileTools.h"
#include "app/postMessage.h"
#include "datatree/QZEBffXNode.h"
#include "featuretools/OTFFeatureExportDialog.h"
#include "featuretools/feaWriter.h"
#include "fontfile/QZEBffOTF.h"
#include "fontfile/QZEBffOTFMainNode.h"
#include "layouttables/QZEBffBASENode.h"
#include "layouttables/QZEBffGDEFNode.h"
#include "layouttables/QZEBffLayoutTableNode.h"
#include "sfnt/sfnt_font.h"
#include "sfnt/sfnt_gdef.h"
#include "sfnt/sfnt_layout.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <unistd.h>
#include <set>

namespace {

const char* const kRowTags[4] = {"BASE", "GDEF", "GPOS", "GSUB"};
enum Row { RowBase, RowGdef, RowGpos, RowGsub };

// The size a feature file may reach: far beyond what the layout tables of a
// real font write (class definitions repeat the glyph list per subtable), and
// small enough that a damaged table whose records name the same large parts
// over and over ends in seconds.
constexpr uint64_t kMinFeatureFileLimit = uint64_t(256) << 20;
constexpr uint64_t kFeatureFileBytesPerTableByte = 1024;

// The longest glyph name the feature file syntax accepts.
constexpr size_t kMaxFeaGlyphName = 63;

bool isNameStart(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || std::strchr("_.+*:^~!", c) != nullptr;
}

bool isNameChar(char c)
{
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '/';
}

bool isFeaGlyphName(const std::string& name)
{
    if (name.empty() || name.size() > kMaxFeaGlyphName || !isNameStart(name[0]))
        return false;
    for (char c : name)
        if (!c || !isNameChar(c))
            return false;
    return true;
}

// Whether the FDK's compiler (makeotf) takes a glyph name that fontTools'
// takes: it begins with a letter or an underscore, .notdef aside.
bool isFdkGlyphName(const std::string& name)
{
    if (name == ".notdef")
        return true;
    const char c = name.empty() ? '\0' : name[0];
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

// The names that the FDK's compiler refuses, noted at the file's start; the
// number of them.
uint32_t noteFdkGlyphNames(const std::vector<std::string>& names, FILE* file)
{
    constexpr uint32_t kNamesListed = 20;
    uint32_t refused = 0;
    for (const std::string& name : names) {
        if (isFdkGlyphName(name))
            continue;
        if (refused++ == 0)
            std::fputs("# makeotf refuses these glyph names (a name begins with a letter or an underscore, .notdef "
                       "aside):",
                       file);
        if (refused <= kNamesListed)
            std::fprintf(file, " \\%s", name.c_str());
    }
    if (refused > kNamesListed)
        std::fprintf(file, " and %u more", unsigned(refused - kNamesListed));
    if (refused)
        std::fputs("\n\n", file);
    return refused;
}

// The names the file gives glyphs whose own name it cannot carry or that
// repeat one, noted at the file's start: the FDK's compiler reads the font's
// names and finds none of them. The number of them.
uint32_t noteReplacedGlyphNames(QZEBffOTFMainNode* main, const std::vector<std::string>& names, FILE* file)
{
    constexpr uint32_t kNamesListed = 20;
    unsigned count = 0;
    char** list = main->glyphNameList(&count);
    if (!list)
        return 0;
    uint32_t replaced = 0;
    for (unsigned i = 0; i < count && i < names.size(); ++i) {
        if (list[i] && names[i] == list[i])
            continue;
        if (replaced++ == 0)
            std::fputs("# makeotf finds these glyph names, which stand for names of the font that repeat or that a "
                       "feature file cannot carry, nowhere in the font:",
                       file);
        if (replaced <= kNamesListed)
            std::fprintf(file, " \\%s", names[i].c_str());
    }
    QZEBffOTFMainNode::freeGlyphNameList(list, count);
    if (replaced > kNamesListed)
        std::fprintf(file, " and %u more", unsigned(replaced - kNamesListed));
    if (replaced)
        std::fputs("\n\n", file);
    return replaced;
}

SfntLayout* layoutOf(QZEBffNode* node)
{
    auto* table = qobject_cast<QZEBffLayoutTableNode*>(node);
    if (!table)
        return nullptr;
    if (!table->layout())
        table->load(); // decodes the table on first use
    return table->layout();
}

// Mark attachment classes of a GDEF read form, by class value.
std::vector<std::vector<uint16_t>> markAttachClasses(const GdefTable* gdef, uint32_t glyphCount)
{
    std::vector<std::vector<uint16_t>> classes;
    if (!gdef || !gdef->MarkAttachClassDefOffset || !gdef->MarkAttachClassDef)
        return classes;
    const ExpandedClassDefinition e =
        ExpandClassDefinitionTable(gdef->MarkAttachClassDefFormat, gdef->MarkAttachClassDef, glyphCount);
    classes.resize(size_t(e.maxClass) + 1);
    for (uint32_t c = 1; c <= e.maxClass; ++c)
        classes[c] = FeaClassGlyphs(e, uint16_t(c));
    return classes;
}

} // namespace

std::vector<std::string> FeaCompilerGlyphNames(const std::vector<std::string>& names)
{
    // First every name that can stay: a real name wins over any replacement,
    // so that a feature file naming a glyph "glyph00037" reaches that glyph
    // even when glyph 37 itself needs a replacement.
    std::vector<std::string> out(names.size());
    std::set<std::string> taken;
    for (size_t i = 0; i < names.size(); ++i)
        if (isFeaGlyphName(names[i]) && taken.insert(names[i]).second)
            out[i] = names[i];
    // Then the replacements, each a name nobody has: the index in five
    // digits, with a running suffix while that is taken. A suffix family
    // belongs to one index, so the tries stay bounded by the names taken.
    for (size_t i = 0; i < names.size(); ++i) {
        if (!out[i].empty())
            continue;
        char buffer[40];
        std::snprintf(buffer, sizeof buffer, "glyph%05u", unsigned(i));
        std::string name = buffer;
        for (unsigned suffix = 1; taken.count(name); ++suffix) {
            std::snprintf(buffer, sizeof buffer, "glyph%05u.%u", unsigned(i), suffix);
            name = buffer;
        }
        taken.insert(name);
        out[i] = std::move(name);
    }
    return out;
}

bool FeaFontCompilerGlyphNames(QZEBffOTFMainNode* main, std::vector<std::string>* names)
{
    names->clear();
    if (!main)
        return false;
    unsigned count = 0;
    char** list = main->glyphNameList(&count);
    if (!list)
        return count == 0; // a font without glyphs has an empty list
    std::vector<std::string> raw;
    raw.reserve(count);
    for (unsigned i = 0; i < count; ++i)
        raw.emplace_back(list[i] ? list[i] : "");
    QZEBffOTFMainNode::freeGlyphNameList(list, count);
    *names = FeaCompilerGlyphNames(raw);
    return true;
}

bool ChooseFeatureExportTables(QZEBffXNode& handle, int fontIndex, BaseTable** base, GdefTable** gdef,
                               SfntLayout** gpos, SfntLayout** gsub, QStringList* unreadable)
{
    QZEBffXNode mainHandle = QZEBffOTF::mainXNodeOf(handle, fontIndex);
    OTFFeatureExportDialog dialog;
    QZEBffXNode rows[4];
    for (int r = 0; r < 4; ++r) {
        rows[r] = mainHandle.child(kRowTags[r]);
        const bool present = !mainHandle.isEmpty() && rows[r].validate() != nullptr;
        QCheckBox* box = dialog.checkBox(r);
        const QSignalBlocker blocker(box);
        box->setChecked(present);
        box->setEnabled(present);
    }
    dialog.updateAcceptable();
    const bool accepted = QZEBDialogs::execDialog(&dialog) == QDialog::Accepted;
    *base = nullptr;
    *gdef = nullptr;
    *gpos = nullptr;
    *gsub = nullptr;
    if (!accepted) {
        postMessage(QObject::tr("[NOTE] Export feature file canceled by user."), true);
        return false;
    }
    for (int r = 0; r < 4; ++r) {
        if (!dialog.checkBox(r)->isChecked())
            continue;
        QZEBffNode* node = rows[r].validate();
        bool obtained = false;
        switch (r) {
        case RowBase:
            if (auto* n = qobject_cast<QZEBffBASENode*>(node))
                obtained = (*base = n->readForm()) != nullptr;
            break;
        case RowGdef:
            if (auto* n = qobject_cast<QZEBffGDEFNode*>(node))
                obtained = (*gdef = n->readForm()) != nullptr;
            break;
        case RowGpos:
            obtained = (*gpos = layoutOf(node)) != nullptr;
            break;
        case RowGsub:
            obtained = (*gsub = layoutOf(node)) != nullptr;
            break;
        }
        if (!obtained && unreadable)
            *unreadable << QString::fromLatin1(kRowTags[r]);
    }
    return *base || *gdef || *gpos || *gsub;
}

QString ExportFeatureFile(QZEBffXNode& mainNode, int fontIndex, const QString& fileName)
{
    BaseTable* base = nullptr;
    GdefTable* gdef = nullptr;
    SfntLayout* gpos = nullptr;
    SfntLayout* gsub = nullptr;
    QStringList unreadable;
    const bool any = ChooseFeatureExportTables(mainNode, fontIndex, &base, &gdef, &gpos, &gsub, &unreadable);
    // A chosen table that cannot be read would silently go missing from the
    // file: the export stops instead.
    if (!unreadable.isEmpty())
        return QObject::tr("failed to read table(s) %1 for export").arg(unreadable.join(QStringLiteral(", ")));
    if (!any)
        return QString();

    QZEBffOTFMainNode* main = QZEBffOTF::mainNodeOf(mainNode.validate(), fontIndex);
    if (!main)
        return QObject::tr("missing OTF main node");
    std::vector<std::string> names;
    if (!FeaFontCompilerGlyphNames(main, &names))
        return QObject::tr("not enough memory for c-string glyph name list");
    std::vector<const char*> pointers;
    pointers.reserve(names.size());
    for (const std::string& n : names)
        pointers.push_back(n.c_str());

    // The file is written beside the target and replaces it only when whole:
    // a cancelled or failed export leaves an earlier file as it was.
    QSaveFile target(fileName);
    const int descriptor = target.open(QIODevice::WriteOnly) ? ::dup(int(target.handle())) : -1;
    FILE* file = descriptor >= 0 ? ::fdopen(descriptor, "w") : nullptr;
    if (!file) {
        if (descriptor >= 0)
            ::close(descriptor);
        return QObject::tr("failed to open file \"%1\" for writing").arg(fileName);
    }

    FeaWriterContext ctx;
    ctx.file = file;
    ctx.glyphNames = pointers.data();
    ctx.glyphCount = uint32_t(pointers.size());
    // The lookup flags of 'GPOS' and 'GSUB' name GDEF classes, whether or not
    // the GDEF block itself is written.
    GdefTable* gdefClasses = gdef;
    if (!gdefClasses)
        if (auto* node = qobject_cast<QZEBffGDEFNode*>(main->findNode("GDEF")))
            gdefClasses = node->readForm();
    ctx.markAttachClasses = markAttachClasses(gdefClasses, ctx.glyphCount);
    SfntTableEntry* entry = nullptr;
    if (main->font() && SfntFindTable(main->font(), 0x47444546 /* GDEF */, &entry) && entry && entry->data)
        ctx.markGlyphSets = FeaReadMarkGlyphSets(entry->data, entry->length, ctx.glyphCount);

    if (main->font() && SfntFindTable(main->font(), 0x47535542 /* GSUB */, &entry) && entry && entry->data) {
        ctx.gsubBytes = entry->data;
        ctx.gsubLength = entry->length;
    }
    if (main->font() && SfntFindTable(main->font(), 0x6E616D65 /* name */, &entry) && entry && entry->data)
        ctx.nameStatements = FeaNameStatements(entry->data, entry->length);
    uint64_t tableBytes = 0;
    for (uint32_t tag : {0x47535542u /* GSUB */, 0x47504F53u /* GPOS */, 0x47444546u /* GDEF */, 0x42415345u /* BASE */})
        if (main->font() && SfntFindTable(main->font(), tag, &entry) && entry)
            tableBytes += entry->length;
    ctx.sizeLimit = std::max(kMinFeatureFileLimit, tableBytes * kFeatureFileBytesPerTableByte);

    // A large font writes for seconds, one large lookup as long: progress by
    // the rules written, with Cancel. A second definition of a lookup for
    // contextual rules writes more than estimated: the bar stops short of
    // its end until the writing ends.
    uint64_t estimate = 0;
    for (const SfntLayout* layout : {gpos, gsub})
        for (uint32_t i = 0; layout && layout->LookupList.Lookups && i < layout->LookupList.LookupCount; ++i)
            estimate += FeaEstimatedRules(layout == gpos ? FEA_TABLE_GPOS : FEA_TABLE_GSUB,
                                          layout->LookupList.Lookups[i]);
    const int maximum = int(std::min<uint64_t>(std::max<uint64_t>(estimate, 1), INT_MAX));
    QZEBProgress progress(QObject::tr("Writing the feature file ..."), maximum);
    ctx.progress = [&progress, maximum](uint64_t rules) {
        return progress.step(int(std::min<uint64_t>(rules, uint64_t(maximum) - 1)));
    };
    // 'aalt' takes no script statements: the file declares the language
    // systems it has, so that every compiler registers it there.
    // makeotf stops ("script behavior already specified") at a script
    // statement of a declared system that follows one of an undeclared
    // script, unless DFLT dflt is declared: without it, every script of the
    // font must be declared, or the file declares DFLT dflt alone (and warns
    // that 'aalt' is placed by the import only).
    if (gsub)
        ctx.languageSystems = FeaAaltLanguageSystems(*gsub);
    const bool declaresDefault = !ctx.languageSystems.empty() && ctx.languageSystems[0].first == "DFLT" &&
                                 ctx.languageSystems[0].second == "dflt";
    std::set<std::string> declaredScripts;
    for (const auto& system : ctx.languageSystems)
        declaredScripts.insert(system.first);
    for (const SfntLayout* layout : {gpos, gsub})
        for (uint32_t s = 0; !declaresDefault && layout && s < layout->ScriptList.ScriptCount &&
                             layout->ScriptList.ScriptRecords;
             ++s)
            if (!declaredScripts.count(FeaTagText(layout->ScriptList.ScriptRecords[s].ScriptTag)))
                ctx.languageSystems.clear();
    // Feature variations (a variable font's substitutions of whole features
    // at places of its design space) have no feature file syntax: noted at
    // the file's start and warned.
    QStringList variedTables;
    for (const auto& [tag, layout] : {std::pair{0x47504F53u /* GPOS */, gpos}, std::pair{0x47535542u /* GSUB */, gsub}})
        if (layout && main->font() && SfntFindTable(main->font(), tag, &entry) && entry && entry->data &&
            entry->length >= 14 && entry->data[0] == 0 && entry->data[1] == 1 && entry->data[2] == 0 &&
            entry->data[3] >= 1 && (entry->data[10] | entry->data[11] | entry->data[12] | entry->data[13]))
            variedTables << QString::fromLatin1(tag == 0x47535542u ? "GSUB" : "GPOS");
    for (const QString& table : variedTables)
        std::fprintf(file, "# the font's '%s' has feature variations, which a feature file cannot carry: the file holds "
                           "the features of the default instance only\n\n",
                     table.toLatin1().constData());

    const uint32_t fdkNames = noteFdkGlyphNames(names, file);
    const uint32_t replacedNames = noteReplacedGlyphNames(main, names, file);
    bool languageSystem = true;
    if (gpos) {
        dumpLayoutSection2fea(*gpos, FEA_TABLE_GPOS, ctx, languageSystem);
        languageSystem = false;
    }
    if (gsub && !ctx.cancelled)
        dumpLayoutSection2fea(*gsub, FEA_TABLE_GSUB, ctx, languageSystem);
    if (base && !ctx.cancelled)
        dumpBASE2fea(base, ctx);
    if (gdef && !ctx.cancelled)
        dumpGDEF2fea(gdef, ctx);
    // The writer takes back lookup blocks that hold no rule by writing on
    // from their start: the file ends where the writing ends.
    const long end = std::fflush(file) == 0 ? std::ftell(file) : -1;
    const bool truncated = end >= 0 && ::ftruncate(::fileno(file), off_t(end)) == 0;
    const bool cut = ctx.stopped && !std::ferror(file);
    const bool written = std::ferror(file) == 0 && truncated;
    const bool closed = std::fclose(file) == 0;
    if (ctx.cancelled) {
        target.cancelWriting();
        postMessage(QObject::tr("[NOTE] Export feature file canceled by user."), true);
        return QString();
    }
    if (!written || !closed || !target.commit())
        return QObject::tr("failed to write file \"%1\"").arg(fileName);
    if (cut)
        return QObject::tr("the feature file \"%1\" stops at %2 bytes: the layout tables would write more, "
                           "which only damaged tables do")
            .arg(fileName)
            .arg(ctx.sizeLimit);
    if (ctx.skippedSubtables)
        postMessage(QObject::tr("[WARNING] %1 subtable(s) could not be exported; the feature file notes them.")
                        .arg(ctx.skippedSubtables),
                    true);
    if (ctx.reorderedRules)
        postMessage(QObject::tr("[WARNING] %1 contextual rule(s) apply their lookups in an order the feature file "
                                "cannot say; they are written in the order of their positions with a note of the "
                                "font's order, which the feature import keeps and other compilers do not.")
                        .arg(ctx.reorderedRules),
                    true);
    if (ctx.missingFlagClasses)
        postMessage(QObject::tr("[WARNING] %1 lookup flag(s) name a GDEF class the table does not hold; they skip "
                                "every mark and are written as IgnoreMarks, which the feature file notes.")
                        .arg(ctx.missingFlagClasses),
                    true);
    if (!variedTables.isEmpty())
        postMessage(QObject::tr("[WARNING] The font's %1 has feature variations (features that other features "
                                "replace in parts of the design space), which a feature file cannot carry; the "
                                "feature file holds the default instance's features.")
                        .arg(variedTables.join(QStringLiteral(" and "))),
                    true);
    if (ctx.emptyLookups)
        postMessage(QObject::tr("[WARNING] %1 lookup(s) hold no rule that can match (every rule names an empty glyph "
                                "class, or none could be read); the feature file lists them in no feature.")
                        .arg(ctx.emptyLookups),
                    true);
    if (ctx.variedValues)
        postMessage(QObject::tr("[WARNING] %1 value(s) or anchor(s) vary with the font's variation axes, which the "
                                "feature file cannot say; it holds their default values.")
                        .arg(ctx.variedValues),
                    true);
    // What the FDK's compiler refuses of a file that fontTools' compiles.
    if (fdkNames)
        postMessage(QObject::tr("[WARNING] %1 glyph name(s) begin with other than a letter or an underscore, which the "
                                "FDK's makeotf refuses; the feature file notes them.")
                        .arg(fdkNames),
                    true);
    if (replacedNames)
        postMessage(QObject::tr("[WARNING] %1 glyph(s) are written under names of their own, as the font's names "
                                "repeat or cannot be written; the FDK's makeotf does not find them in the font, the "
                                "feature import does. The feature file notes them.")
                        .arg(replacedNames),
                    true);
    if (ctx.fdkDeviceAnchors)
        postMessage(QObject::tr("[WARNING] %1 anchor(s) have device tables, which the FDK's makeotf refuses in "
                                "anchors; the feature file notes them.")
                        .arg(ctx.fdkDeviceAnchors),
                    true);
    if (ctx.fdkDeviceValues)
        postMessage(QObject::tr("[WARNING] %1 value record(s) have device tables, which the FDK's makeotf refuses in "
                                "value records; the feature file notes them.")
                        .arg(ctx.fdkDeviceValues),
                    true);
    if (ctx.fdkNoDefaultNames)
        postMessage(QObject::tr("[WARNING] %1 feature name block(s) have no Windows default name (3 1 0x0409), "
                                "which the FDK's makeotf requires; the feature file notes them.")
                        .arg(ctx.fdkNoDefaultNames),
                    true);
    if (ctx.fdkOneGlyphSequences)
        postMessage(QObject::tr("[WARNING] %1 one-glyph rule(s) of multiple substitution lookups, which the FDK's "
                                "makeotf reads as single substitutions and refuses there; the feature file notes "
                                "them.")
                        .arg(ctx.fdkOneGlyphSequences),
                    true);
    if (ctx.fdkAaltLookups)
        postMessage(QObject::tr("[WARNING] 'aalt' lists %1 lookup(s) of other than single or alternate substitutions "
                                "by name, which the FDK's makeotf refuses; the feature file notes them.")
                        .arg(ctx.fdkAaltLookups),
                    true);
    if (ctx.feaLibAaltGlyphs)
        postMessage(QObject::tr("[WARNING] With 'aalt' on, %1 glyph(s) take another alternate through fontTools' "
                                "feaLib alone, which merges the feature's lookups and orders the alternates by glyph "
                                "index; makeotf and the feature import keep the font's.")
                        .arg(ctx.feaLibAaltGlyphs),
                    true);
    if (ctx.aaltBeforeOthers)
        postMessage(QObject::tr("[WARNING] 'aalt' uses lookups that the font applies after or with those of other "
                                "features; compilers put the lookups they build for 'aalt' first, so that with 'aalt' "
                                "and those features on, the feature import keeps the font's order, other compilers do "
                                "not."),
                    true);
    if (ctx.placedFeatures)
        postMessage(QObject::tr("[WARNING] %1 feature(s) 'aalt' or 'size' have language systems that the feature "
                                "file can only note in comments: the feature import keeps them, other compilers do "
                                "not.")
                        .arg(ctx.placedFeatures),
                    true);
    if (ctx.fdkRequired)
        postMessage(QObject::tr("[WARNING] %1 language statement(s) of a required feature say \"required\", which "
                                "the FDK's makeotf refuses; the feature file notes them.")
                        .arg(ctx.fdkRequired),
                    true);
    if (ctx.badGlyphs)
        postMessage(QObject::tr("[WARNING] %1 glyph indices beyond the glyph count were written as glyph 0.")
                        .arg(ctx.badGlyphs),
                    true);
    return QString();
}
