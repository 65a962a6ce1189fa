/*
 * Turns a node of the font tree into the texts shown for it: a caption, a type name, a description
 * and further information. The last two are chosen mainly by matching the node's path against
 * regular expressions, after which values are read from the node, its parents or its children.
 * Names of tags, languages, lookup types and paths come from static tables; the translated ones
 * are filled once in the constructor and share their row numbers with the tables. Further
 * information starts in tableInformation, which passes GDEF paths to gdefInformation and unmatched
 * paths to layoutInformation, and that one hands on to the BASE, GPOS and GSUB helpers. Some rules
 * select elements while reading a list, so asking for a text can change which element is loaded.
 */
#include "dictionary/QZEBffOTFNodeDict.h"
#include "dictionary/QZEBffOTFNodeDictTables.h"

#include "cff/cff_format.h"
#include "datatree/QZEBffFile.h"
#include "datatree/QZEBffList.h"
#include "datatree/QZEBffNode.h"
#include "datatree/QZEBffValue.h"
#include "fontfile/QZEBffOTF.h"
#include "fontfile/QZEBffOTFMainNode.h"
#include "fontfile/QZEBffOTFTabList.h"
#include "fontfile/QZEBffOTFTabNode.h"
#include "sfnt/sfnt_cmap.h"
#include "sfnt/sfnt_recalc.h"

#include <QCoreApplication>
#include <QLatin1String>
#include <QMetaObject>
#include <QRegularExpression>
#include <QtDebug>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <tuple>

namespace {

// Must equal the class name used by tr() and by the QT_TRANSLATE_NOOP marks below, or the lookups
// would miss their translations.
const char* const translationContext = "QZEBffOTFNodeDict";

// Translates every row of a static table once, in row order.
template <class Entry>
std::vector<QString> translated(std::span<const Entry> table)
{
    // The result must keep the table's length and order, because the find functions return a table
    // index that is then used directly on this vector.
    std::vector<QString> texts;
    texts.reserve(table.size());
    for (const Entry& entry : table)
        texts.push_back(QCoreApplication::translate(translationContext, entry.text));
    return texts;
}

// A QString over the static UTF-16 characters of a plain table row.
QString plainText(const nodedict::PlainEntry& entry)
{
    // No characters are copied, so the QString is valid only as long as the row's text, which is
    // why the rows have to be static.
    return QString::fromRawData(reinterpret_cast<const QChar*>(entry.text.data()), qsizetype(entry.text.size()));
}

// Binary search, so the table must be sorted by ascending id. Returns null when the id is absent.
const nodedict::PlainEntry* findPlain(std::span<const nodedict::PlainEntry> table, int id)
{
    auto it = std::lower_bound(table.begin(), table.end(), id,
                               [](const nodedict::PlainEntry& entry, int key) { return entry.id < key; });
    return it != table.end() && it->id == id ? &*it : nullptr;
}

// Index of a tag in a tag table, -1 when absent.
int findTag(std::span<const nodedict::TagEntry> table, quint32 tag)
{
    // The table must be sorted by the tag as an unsigned number. lower_bound stops at the first
    // tag not below the wanted one, hence the equality test afterwards.
    auto it = std::lower_bound(table.begin(), table.end(), tag,
                               [](const nodedict::TagEntry& entry, quint32 key) { return entry.tag < key; });
    return it != table.end() && it->tag == tag ? int(it - table.begin()) : -1;
}

// Index of a path key in the path table, -1 when absent. The keys are ASCII
// and sorted by byte value, which is the order of QStringView::compare.
int findPath(QStringView key)
{
    const auto table = nodedict::pathDescriptions;
    auto it = std::lower_bound(table.begin(), table.end(), key, [](const nodedict::TextEntry& entry, QStringView k) {
        // The comparison is turned around: a positive result means that the key lies behind the
        // entry, so the entry counts as smaller.
        return k.compare(QLatin1String(entry.key)) > 0;
    });
    return it != table.end() && key.compare(QLatin1String(it->key)) == 0 ? int(it - table.begin()) : -1;
}

// A four-character key as a tag; false when it cannot be one.
bool tagFromKey(QStringView key, quint32* tag)
{
    // The first character becomes the highest byte, so "kern" gives 0x6B65726E. Shorter tags have
    // to come padded to four characters, as in "CFF ".
    if (key.size() != 4)
        return false;
    quint32 value = 0;
    for (QChar ch : key) {
        // A character above 0xff does not fit into one byte and would spill into its neighbours.
        if (ch.unicode() > 0xff)
            return false;
        value = (value << 8) | ch.unicode();
    }
    *tag = value;
    return true;
}

// Classes of the table folders are known by their Qt class name, so that the
// dictionary needs none of their headers; a namespace qualification of the
// class name is ignored.
bool inheritsClass(const QObject* object, const char* className)
{
    if (!object)
        return false;
    // The walk starts at the object's own class and goes up, so an object of a derived class
    // matches the name of its base as well.
    for (const QMetaObject* meta = object->metaObject(); meta; meta = meta->superClass()) {
        const char* name = meta->className();
        if (const char* colon = std::strrchr(name, ':'))
            name = colon + 1;
        if (std::strcmp(name, className) == 0)
            return true;
    }
    return false;
}

QZEBffList* asList(QZEBffNode* node)
{
    // qobject_cast gives null for a null node as well as for a node of another class, so callers
    // need one test for both.
    return qobject_cast<QZEBffList*>(node);
}

bool elementLoaded(QZEBffNode* node)
{
    QZEBffList* list = asList(node);
    return list && list->isElementLoaded();
}

// The index of the loaded element, -1 when the node is no list or has none.
int currentElement(QZEBffNode* node)
{
    QZEBffList* list = asList(node);
    return list && list->isElementLoaded() ? list->current() : -1;
}

// Reads a named integer below a node that may be null. A null node gives 0 with ok set to false,
// so callers for whom 0 is a real value have to look at ok.
int integerOf(QZEBffNode* node, const char* name, bool* ok = nullptr)
{
    if (!node) {
        if (ok)
            *ok = false;
        return 0;
    }
    return QZEBff::integerAt(node, name, ok);
}

QString textOf(QZEBffNode* node, const char* name)
{
    return node ? QZEBff::textAt(node, name) : QString();
}

// Whether a value of that name exists below the node.
bool hasValue(QZEBffNode* node, const char* name)
{
    // The value itself is ignored; the ok flag alone tells whether it could be read.
    bool ok = false;
    integerOf(node, name, &ok);
    return ok;
}

QZEBffNode* childOf(QZEBffNode* node, const char* name)
{
    return node ? node->findNode(name) : nullptr;
}

// Shows the 32 bits as unsigned: -1, which currentElement gives for no element, appears as
// 4294967295.
QString unsignedText(int value)
{
    return QString::number(quint32(value));
}

// The tag of a table node; a table node of another kind is named by its tag
// ("OS2" for 'OS/2').
quint32 tableTagOf(QZEBffNode* node)
{
    if (auto* table = qobject_cast<QZEBffOTFTabNode*>(node))
        return table->tag();
    return QZEBffOTF::tableTagOfName(node->name().constData());
}

// Compiled once; every pattern is case-sensitive and searched anywhere in the
// text, as the rules ask.
struct Pattern {
    explicit Pattern(const char* pattern) : expression(QString::fromLatin1(pattern)) {}
    bool in(const QString& text) const { return expression.match(text).hasMatch(); }
    QRegularExpressionMatch match(const QString& text) const { return expression.match(text); }
    QRegularExpression expression;
};

} // namespace

QZEBffOTFNodeDict::QZEBffOTFNodeDict(QObject* parent)
    : QZEBffNodeDictionary(parent)
{
    // These vectors must be filled before the first lookup, since the lookups index them without a
    // bounds check. The texts are fixed here; a translator installed later does not change them.
    buildBaselineTagMap();
    buildPathDescriptionMap();
    buildFeatureTagMap();
    buildLanguageTagMap();
    buildScriptTagMap();
    buildLookupTypeMap();
    // The Macintosh, Windows language and name ID tables hold plain texts and
    // need no building.
}

QZEBffOTFNodeDict::~QZEBffOTFNodeDict() = default;

void QZEBffOTFNodeDict::buildBaselineTagMap()
{
    m_baselineTagTexts = translated(nodedict::baselineTags);
}

void QZEBffOTFNodeDict::buildPathDescriptionMap()
{
    m_pathTexts = translated(nodedict::pathDescriptions);
}

void QZEBffOTFNodeDict::buildFeatureTagMap()
{
    m_featureTagTexts = translated(nodedict::featureTags);
}

void QZEBffOTFNodeDict::buildLanguageTagMap()
{
    m_languageTagTexts = translated(nodedict::languageTags);
}

void QZEBffOTFNodeDict::buildScriptTagMap()
{
    m_scriptTagTexts = translated(nodedict::scriptTags);
}

void QZEBffOTFNodeDict::buildLookupTypeMap()
{
    m_lookupTypeTexts = translated(nodedict::lookupTypes);
}

// --- Tables ---

int QZEBffOTFNodeDict::tableSize(Table table) const
{
    switch (table) {
    case BaselineTags:
        return int(nodedict::baselineTags.size());
    case PathDescriptions:
        // Unknown paths met by pathDescription are counted too, so this size can grow while the
        // dictionary is in use.
        return int(nodedict::pathDescriptions.size()) + int(m_unknownPaths.size());
    case FeatureTags:
        return int(nodedict::featureTags.size());
    case LanguageTags:
        return int(nodedict::languageTags.size());
    case ScriptTags:
        return int(nodedict::scriptTags.size());
    case LookupTypes:
        return int(nodedict::lookupTypes.size());
    case MacLanguages:
        return int(nodedict::macLanguages.size());
    case WindowsLanguages:
        return int(nodedict::windowsLanguages.size());
    case NameIds:
        return int(nodedict::nameIds.size());
    }
    return 0;
}

// Returns a null string for an unknown tag. Callers test isNull and put their own wording in its
// place.
QString QZEBffOTFNodeDict::tagText(const std::vector<QString>& texts, std::span<const nodedict::TagEntry> table,
                                   quint32 tag) const
{
    const int index = findTag(table, tag);
    return index < 0 ? QString() : texts[size_t(index)];
}

QString QZEBffOTFNodeDict::tagText(Table table, quint32 tag) const
{
    switch (table) {
    case BaselineTags:
        return tagText(m_baselineTagTexts, nodedict::baselineTags, tag);
    case FeatureTags:
        return tagText(m_featureTagTexts, nodedict::featureTags, tag);
    case LanguageTags:
        return tagText(m_languageTagTexts, nodedict::languageTags, tag);
    case ScriptTags:
        return tagText(m_scriptTagTexts, nodedict::scriptTags, tag);
    default:
        return QString();
    }
}

QString QZEBffOTFNodeDict::lookupTypeText(bool gpos, int lookupType, int format) const
{
    const auto table = nodedict::lookupTypes;
    // GPOS sorts before GSUB: positioning type 2, format 1 has the key (0, 2, 1) and the same
    // numbers for substitution give (1, 2, 1). The table must be sorted by this triple.
    const auto key = std::make_tuple(gpos ? 0 : 1, lookupType, format);
    auto it = std::lower_bound(table.begin(), table.end(), key, [](const nodedict::LookupEntry& entry, const auto& k) {
        return std::make_tuple(int(entry.table), int(entry.type), int(entry.format)) < k;
    });
    // Without an exact match lower_bound stops at the next larger key, which would name a
    // different lookup.
    if (it == table.end() || std::make_tuple(int(it->table), int(it->type), int(it->format)) != key)
        return QString();
    return m_lookupTypeTexts[size_t(it - table.begin())];
}

// Finds a row by its textual key, whatever the table's own key type: tags are packed into a
// number, paths are compared as text and IDs are parsed as decimal numbers. A key that cannot be
// converted gives a null string, as an absent one does.
QString QZEBffOTFNodeDict::tableText(Table table, QStringView key) const
{
    switch (table) {
    case BaselineTags:
    case FeatureTags:
    case LanguageTags:
    case ScriptTags: {
        quint32 tag = 0;
        return tagFromKey(key, &tag) ? tagText(table, tag) : QString();
    }
    case PathDescriptions: {
        const int index = findPath(key);
        if (index >= 0)
            return m_pathTexts[size_t(index)];
        // Paths missing from the static table may have been recorded by pathDescription. A path
        // not seen there either gives a null string.
        return m_unknownPaths.value(key.toString());
    }
    case LookupTypes: {
        const auto lookups = nodedict::lookupTypes;
        // Searched row by row, because this table is ordered by table, type and format and not by
        // the textual key.
        for (size_t i = 0; i < lookups.size(); ++i)
            if (key.compare(QLatin1String(lookups[i].key)) == 0)
                return m_lookupTypeTexts[i];
        return QString();
    }
    case MacLanguages:
    case WindowsLanguages:
    case NameIds: {
        bool ok = false;
        const int id = key.toInt(&ok);
        return ok ? tableText(table, id) : QString();
    }
    }
    return QString();
}

// Serves the tables with numeric IDs; for the others the result is null. The texts come straight
// from the static rows and are not translated.
QString QZEBffOTFNodeDict::tableText(Table table, int key) const
{
    const nodedict::PlainEntry* entry = nullptr;
    switch (table) {
    case MacLanguages:
        entry = findPlain(nodedict::macLanguages, key);
        break;
    case WindowsLanguages:
        entry = findPlain(nodedict::windowsLanguages, key);
        break;
    case NameIds:
        entry = findPlain(nodedict::nameIds, key);
        break;
    default:
        return QString();
    }
    return entry ? plainText(*entry) : QString();
}

// Reverses tagFromKey: 0x6B65726E gives "kern". The explicit length of 4 keeps zero bytes, which
// would otherwise end the text early.
QString QZEBffOTFNodeDict::tagString(quint32 tag)
{
    const char chars[4] = {char(tag >> 24), char(tag >> 16), char(tag >> 8), char(tag)};
    return QString::fromLatin1(chars, 4);
}

// --- Path description ---

QString QZEBffOTFNodeDict::pathDescription(const QString& path) const
{
    // Takes off the font prefix and every element number, so all fonts and elements share one key:
    // "/TTC/OTF2/glyf/List#12/glyphData" and "/OTF/glyf/List#3/glyphData" both become
    // "glyf/List/glyphData".
    static const QRegularExpression prefixOrIndex(QStringLiteral("^/*OTF/|^/*TTC/OTF[0-9]+/|#[0-9]+"));
    static const QRegularExpression collectionFont(QStringLiteral("^/TTC/OTF([0-9]+)"));
    QString key = path;
    key.remove(prefixOrIndex);
    // A path that ends at the collection font has no slash behind the number and so survives the
    // step above. "/TTC/OTF2" becomes "/TTC/OTF" here.
    key.replace(collectionFont, QStringLiteral("/TTC/OTF"));

    const int index = findPath(key);
    if (index >= 0)
        return m_pathTexts[size_t(index)];
    auto known = m_unknownPaths.constFind(key);
    if (known != m_unknownPaths.constEnd())
        return known.value();
    // One warning per unknown path and run; the text goes out as it stands.
    qWarning().noquote().nospace() << "MISSING_DESCRIPTION_ENTRY {" << QString::fromLatin1(key.toLatin1()) << "}";
    // Stored as its own description, so later calls find it above and stay silent. The key has
    // lost its element numbers, so a list with a thousand elements still warns once.
    m_unknownPaths.insert(key, key);
    return key;
}

// --- Caption and type name ---

QString QZEBffOTFNodeDict::caption(QZEBffNode* node) const
{
    static const Pattern fontOfCollection("^OTF([0-9]+)");
    QString text;
    if (!node) {
        text = QZEBffNodeDictionary::tr("void");
    } else if (QZEBff::isFileNode(node)) {
        text = tr("Root");
    } else if (inheritsClass(node, "QZEBffOTFTabNode")) {
        text = tr("'%1' table").arg(tagString(tableTagOf(node)));
    } else if (inheritsClass(node, "QZEBffGlyfCompositeStruct")) {
        text = tr("%1 Components").arg(integerOf(node, "numberOfParts"));
    } else if (inheritsClass(node, "QZEBffGSUBLut1GIDSUBList")) {
        text = tr("GID to SUB list");
    } else if (inheritsClass(node, "QZEBffGSUBLut3GIDALTList")) {
        text = tr("GID alternate list");
    } else if (inheritsClass(node, "QZEBffGSUBLut4LigatureList")) {
        text = tr("ligature component list");
    } else if (inheritsClass(node, "QZEBffGSUBLut6Fmt3Struct")) {
        text = tr("chaining context");
    } else {
        const QByteArray name = node->name();
        const QString nameText = QString::fromLatin1(name.constData());
        if (name == "OTF") {
            text = tr("OpenType Font Format");
        } else if (name == "TDHeader") {
            text = tr("Offset Table");
        } else if (name == "TDEntry") {
            text = tr("Table Directory");
        } else if (name == "Points") {
            text = tr("Point List");
        } else if (name == "Contours") {
            text = tr("Contour List");
        } else if (name == "Components") {
            text = tr("Components");
        } else if (name == "TTC") {
            text = tr("TrueType Collection Format");
        } else if (const QRegularExpressionMatch match = fontOfCollection.match(nameText); match.hasMatch()) {
            // A font node outside a font file (no font index to ask) is
            // numbered by its name.
            const int number = QZEBffOTF::mainNodeOf(node, 0) ? QZEBffOTF::fontIndexOf(node) + 1
                                                               : match.captured(1).toInt();
            // Fonts are counted from 1 for display, so font index 0 is shown as "TTFont 1". The
            // exact name "OTF" was handled earlier and does not reach this branch.
            text = tr("TTFont %1").arg(number);
        } else if (name == "TTCHeader") {
            text = tr("TTC Header");
        } else if (name == "Encoding" || name == "GlyphInfo") {
            // The qualified call runs the base class version and not the override below, which
            // appends the charset or encoding note.
            text = QZEBffNodeDictionary::description(node);
        } else {
            text = description(node);
        }
    }
    // Guarantees a visible caption even when the rules yield nothing.
    return text.isEmpty() ? QStringLiteral("???") : text;
}

QString QZEBffOTFNodeDict::typeName(QZEBffNode* node) const
{
    // Indexed by the value type number, so the order is fixed: type 10 gives "USHORT" and type 18,
    // the last, gives "float". The null slots 0 and 2 must not be read.
    static const char* const names[] = {
        nullptr, "CHAR*", nullptr, "CHAR", "CHAR(1)", "BYTE", "SHORT", "CHAR(2)", "FWORD", "F2DOT14",
        "USHORT", "UFWORD", "UINT24", "LONG", "CHAR(4)", "Fixed", "LONGDATETIME", "ULONG", "float",
    };
    if (!node)
        return tr("void");
    if (auto* value = qobject_cast<QZEBffValue*>(node)) {
        const int type = value->valueType();
        // Handled ahead of the array because its name needs the length: a value of length 10 is
        // shown as "CHAR[10]".
        if (type == 2)
            return QStringLiteral("CHAR[%1]").arg(value->valueLength());
        if (type >= 1 && type <= 18)
            return QString::fromLatin1(names[type]);
        return QStringLiteral("void");
    }
    if (QZEBff::isListNode(node))
        return tr("list");
    return tr("struct");
}

// --- Value summary ---

namespace {

// Outline flags of a font node: CFF outlines, and CID-keyed ones.
constexpr uint32_t kOutlineCffBit = 2;
constexpr uint32_t kOutlineCidBit = 4;

// The repository behind the 'CFF ' node answers by name: the dictionary
// does not link the glyph repository.
int askCffNode(QZEBffNode* cffNode, const char* method)
{
    int kind = 0;
    // The method is looked up by its signature first, so a node without it quietly leaves the kind
    // at 0. It must be known to the meta-object system, take no arguments and return an int.
    if (cffNode && cffNode->metaObject()->indexOfMethod(QByteArray(method) + "()") >= 0)
        QMetaObject::invokeMethod(cffNode, method, Qt::DirectConnection, Q_RETURN_ARG(int, kind));
    return kind;
}

} // namespace

// Gives the suffix that description appends to a label, which is why each note starts with a
// comma. It is empty when there is no font, when the outlines are not CFF, when they are
// CID-keyed, and for nodes other than the two named here.
QString QZEBffOTFNodeDict::cffNote(QZEBffNode* node) const
{
    QZEBffOTFMainNode* font = QZEBffOTF::mainNodeOf(node, QZEBffOTF::fontIndexOf(node));
    if (!font)
        return {};
    const uint32_t outlines = font->outlineFormat();
    if (!(outlines & kOutlineCffBit) || (outlines & kOutlineCidBit))
        return {};
    const QByteArray name = node->name();
    if (name == "GlyphInfo") {
        // The index is a set of bits: 1 stands for ISOAdobe, 2 for Expert and 4 for Expert Subset.
        // Several can fit at once, so 5 reads "ISOAdobe or Expert Subset", while 0 means that none
        // fits.
        static const char* const notes[] = {
            QT_TR_NOOP(", custom-charset"),
            QT_TR_NOOP(", ISOAdobe charset"),
            QT_TR_NOOP(", Expert charset"),
            QT_TR_NOOP(", ISOAdobe or Expert charset"),
            QT_TR_NOOP(", Expert Subset charset"),
            QT_TR_NOOP(", ISOAdobe or Expert Subset charset"),
            QT_TR_NOOP(", Expert or Expert Subset charset"),
            QT_TR_NOOP(", ISOAdobe or Expert or Expert Subset charset"),
        };
        const int kind = askCffNode(font->kglNode(), "cffCharsetKind");
        // A kind outside 0 to 7 falls back to the custom text instead of reading beyond the array.
        return tr(notes[kind >= 0 && kind <= 7 ? kind : 0]);
    }
    if (name == "Encoding") {
        // A node that cannot answer gives 0 and is therefore described as a custom encoding.
        const int kind = askCffNode(font->kglNode(), "cffEncodingKind");
        if (kind == 1)
            return tr(", Standard Encoding");
        if (kind == 2)
            return tr(", Expert Encoding");
        return tr(", custom-encoding");
    }
    return {};
}

QString QZEBffOTFNodeDict::description(QZEBffNode* node) const
{
    // Anchored at the end, so it matches the sequence list as a whole; a path ending in an
    // element, such as "Input#3", does not get the position count.
    static const Pattern sequence("(Backtrack|Input|Lookahead)$");
    static const Pattern positioningCoverage("GPOS/LookupList#[0-9]+/SubTable#[0-9]+/Positioning/Coverage(#[0-9]+)*$");
    static const Pattern substitutionCoverage(
        "GSUB/LookupList#[0-9]+/SubTable#[0-9]+/Substitution/Coverage(#[0-9]+)*$");
    if (!node)
        return QZEBffNodeDictionary::tr("node is empty");

    const QString path = QString::fromLatin1(node->nodePath().constData());
    const QString label = pathDescription(path);
    QString summary;

    if (sequence.in(path)) {
        QZEBffList* list = asList(node);
        // A node that is not a list counts as having no positions and is shown as empty.
        const unsigned count = list ? list->count() : 0;
        if (count == 0)
            summary = label + tr(" (empty)");
        else if (count == 1)
            summary = label + tr(" (a single position)");
        else
            summary = label + tr(" (%1 positions)").arg(count);
    }

    // The lookup type of the lookup that holds a coverage: the loaded
    // element of the lookup list three levels up.
    auto lookupTypeAbove = [node]() {
        // Steps from the coverage to Positioning or Substitution, then to SubTable, then to
        // LookupList. If that list has no element loaded the type is 0, which fits none of the
        // cases below, and the plain label remains.
        QZEBffNode* up = node->parentNode();
        up = up ? up->parentNode() : nullptr;
        up = up ? up->parentNode() : nullptr;
        return elementLoaded(up) ? integerOf(up, "LookupType") : 0;
    };
    if (positioningCoverage.in(path)) {
        // The covered glyphs mean different things by lookup type: for type 2 they start a pair,
        // for the contextual types 7 and 8 they start an input sequence. The same contextual
        // lookups have the numbers 5 and 6 in GSUB.
        const int type = lookupTypeAbove();
        if (type == 2)
            summary = tr("Indices of first glyphs that may appear in each glyph pair.");
        else if (type == 7 || type == 8)
            summary = tr("Indices of first glyphs in any input sequence.");
    } else if (substitutionCoverage.in(path)) {
        const int type = lookupTypeAbove();
        if (type == 5 || type == 6)
            summary = tr("Indices of first glyphs in any input sequence.");
    } else if (path.contains(QLatin1String("/CFF /"))) {
        // The note may be empty, in which case the label stands alone.
        summary = label + cffNote(node);
    }

    return summary.isEmpty() ? label : summary;
}

// --- Further information ---

QString QZEBffOTFNodeDict::information(QZEBffNode* node) const
{
    if (!node)
        return QZEBffNodeDictionary::tr("node is empty");
    const QString path = QString::fromLatin1(node->nodePath().constData());
    const QString text = tableInformation(node, path);
    // The helpers report an unmatched or unloaded node by an empty text, which is replaced here in
    // one place.
    if (text.isEmpty())
        return QZEBffNodeDictionary::tr("no further information");
    return text;
}

// Appends to text rather than replacing it, so callers can build a line out of several glyphs.
// Without an enclosing font there are no names to ask for, and the bare number is used, such as
// "GID36".
void QZEBffOTFNodeDict::glyphIdText(QString& text, QZEBffNode* node, int glyphIndex, bool withSource) const
{
    if (QZEBffOTFMainNode* font = QZEBffOTF::mainNodeOf(node, QZEBffOTF::fontIndexOf(node)))
        font->glyphNameInfo(text, unsigned(glyphIndex), withSource);
    else
        text += QStringLiteral("GID%1").arg(unsignedText(glyphIndex));
}

void QZEBffOTFNodeDict::glyphValueText(QString& text, QZEBffNode* node, const char* valueName, bool withSource) const
{
    bool ok = false;
    int glyphIndex = integerOf(node, valueName, &ok);
    // Marks a missing value by -1, since 0 is a valid glyph index and would name a real glyph.
    if (!ok)
        glyphIndex = -1;
    glyphIdText(text, node, glyphIndex, withSource);
}

// Appends the glyphs of a list, separated by commas, until maxLength would be passed. The limit
// counts what text already holds, so a long prefix leaves room for fewer glyphs. The walk selects
// one element after the other and does not restore the earlier selection.
void QZEBffOTFNodeDict::glyphListText(QString& text, QZEBffList* list, const char* valueName,
                                      unsigned maxLength) const
{
    if (!list)
        return;
    const QString more = tr("... (%1 more)");
    // Room for the remainder note is held back from the start, so that it still fits when the list
    // has to be cut.
    const qsizetype moreLength = more.length();
    list->selectElement(0);
    while (list->isElementLoaded()) {
        bool ok = false;
        int glyphIndex = integerOf(list, valueName, &ok);
        if (!ok)
            glyphIndex = -1;
        const unsigned current = unsigned(list->current());
        // The last glyph needs no separator and is added without the length test, as no remainder
        // note can follow it.
        if (current + 1 >= list->count()) {
            glyphIdText(text, list, glyphIndex, false);
        } else {
            QString item;
            glyphIdText(item, list, glyphIndex, false);
            item += QLatin1String(", ");
            if (text.length() + item.length() + moreLength > qsizetype(maxLength)) {
                // The current glyph has not been written, so it belongs to the remainder: a list
                // of 10 cut at index 4 has shown four glyphs and reports 6 more.
                text += more.arg(list->count() - current);
                return;
            }
            text += item;
        }
        // The step behind the last element has to leave nothing loaded; that is what ends the
        // loop.
        list->selectElement(current + 1);
    }
}

void QZEBffOTFNodeDict::nameIdText(QString& text, int nameId) const
{
    // Asked first, so an ID with a table entry gets its name even inside the range that is
    // otherwise reported as reserved. What remains below 1 is invalid.
    const QString known = tableText(NameIds, nameId);
    if (!known.isNull())
        text += known;
    else if (nameId >= 1 && nameId <= 255)
        text += QLatin1String("Reserved");
    else if (nameId >= 256)
        text += tr("font-specific name");
    else
        text += tr("invalid name ID");
}

void QZEBffOTFNodeDict::languageText(QString& text, int platformId, int languageId) const
{
    QString known;
    // Each platform numbers its languages in its own way, so the platform must pick the table
    // before the ID means anything. Platforms other than 1 and 3 have no table here.
    if (platformId == 1)
        known = tableText(MacLanguages, languageId);
    else if (platformId == 3)
        known = tableText(WindowsLanguages, languageId);
    if (!known.isNull())
        text += known;
    else
        text += tr("unknown language");
}

namespace {

// The position in each of these arrays is the encoding ID, so entries may be appended but not
// reordered. The macro only marks the text for translation; the translation itself happens when
// the text is shown.
const char* const unicodeEncodings[] = {
    QT_TRANSLATE_NOOP("QZEBffOTFNodeDict", "1.0 semantics"),
    QT_TRANSLATE_NOOP("QZEBffOTFNodeDict", "1.1 semantics"),
    QT_TRANSLATE_NOOP("QZEBffOTFNodeDict", "ISO 10646:1993 semantics"),
    QT_TRANSLATE_NOOP("QZEBffOTFNodeDict", "2.0+ semantics, BMP only"),
    QT_TRANSLATE_NOOP("QZEBffOTFNodeDict", "2.0+ semantics, full repertoire"),
    QT_TRANSLATE_NOOP("QZEBffOTFNodeDict", "Variation Sequences"),
};

// Covers the encoding IDs 0 to 32 without gaps; 25, for instance, is "Chinese (Simplified)".
const char* const macintoshEncodings[] = {
    QT_TRANSLATE_NOOP("QZEBffOTFNodeDict", "Roman"),
    QT_TRANSLATE_NOOP("QZEBffOTFNodeDict", "Japanese"),
    QT_TRANSLATE_NOOP("QZEBffOTFNodeDict", "Chinese (Traditional)"),
    QT_TRANSLATE_NOOP("QZEBffOTFNodeDict", "Korean"),
    QT_TRANSLATE_NOOP("QZEBffOTFNodeDict", "Arabic"),
    QT_TRANSLATE_NOOP("QZEBffOTFNodeDict", "Hebrew"),
    QT_TRANSLATE_NOOP("QZEBffOTFNodeDict", "Greek"),
    QT_TRANSLATE_NOOP("QZEBffOTFNodeDict", "Russian"),
    QT_TRANSLATE_NOOP("QZEBffOTFNodeDict", "RSymbol"),
    QT_TRANSLATE_NOOP("QZEBffOTFNodeDict", "Devanagari"),
    QT_TRANSLATE_NOOP("QZEBffOTFNodeDict", "Gurmukhi"),
    QT_TRANSLATE_NOOP("QZEBffOTFNodeDict", "Gujarati"),
    QT_TRANSLATE_NOOP("QZEBffOTFNodeDict", "Oriya"),
    QT_TRANSLATE_NOOP("QZEBffOTFNodeDict", "Bengali"),
    QT_TRANSLATE_NOOP("QZEBffOTFNodeDict", "Tamil"),
    QT_TRANSLATE_NOOP("QZEBffOTFNodeDict", "Telugu"),
    QT_TRANSLATE_NOOP("QZEBffOTFNodeDict", "Kannada"),
    QT_TRANSLATE_NOOP("QZEBffOTFNodeDict", "Malayalam"),
    QT_TRANSLATE_NOOP("QZEBffOTFNodeDict", "Sinhalese"),
    QT_TRANSLATE_NOOP("QZEBffOTFNodeDict", "Burmese"),
    QT_TRANSLATE_NOOP("QZEBffOTFNodeDict", "Khmer"),
    QT_TRANSLATE_NOOP("QZEBffOTFNodeDict", "Thai"),
    QT_TRANSLATE_NOOP("QZEBffOTFNodeDict", "Laotian"),
    QT_TRANSLATE_NOOP("QZEBffOTFNodeDict", "Georgian"),
    QT_TRANSLATE_NOOP("QZEBffOTFNodeDict", "Armenian"),
    QT_TRANSLATE_NOOP("QZEBffOTFNodeDict", "Chinese (Simplified)"),
    QT_TRANSLATE_NOOP("QZEBffOTFNodeDict", "Tibetan"),
    QT_TRANSLATE_NOOP("QZEBffOTFNodeDict", "Mongolian"),
    QT_TRANSLATE_NOOP("QZEBffOTFNodeDict", "Geez"),
    QT_TRANSLATE_NOOP("QZEBffOTFNodeDict", "Slavic"),
    QT_TRANSLATE_NOOP("QZEBffOTFNodeDict", "Vietnamese"),
    QT_TRANSLATE_NOOP("QZEBffOTFNodeDict", "Sindhi"),
    QT_TRANSLATE_NOOP("QZEBffOTFNodeDict", "Uninterpreted"),
};

// Microsoft encodings 0 to 10; the gaps have no name.
const char* const microsoftEncodings[] = {
    QT_TRANSLATE_NOOP("QZEBffOTFNodeDict", "Symbol"),
    QT_TRANSLATE_NOOP("QZEBffOTFNodeDict", "Unicode BMP only"),
    QT_TRANSLATE_NOOP("QZEBffOTFNodeDict", "ShiftJIS"),
    QT_TRANSLATE_NOOP("QZEBffOTFNodeDict", "PRC"),
    QT_TRANSLATE_NOOP("QZEBffOTFNodeDict", "Big5"),
    QT_TRANSLATE_NOOP("QZEBffOTFNodeDict", "Wansung"),
    QT_TRANSLATE_NOOP("QZEBffOTFNodeDict", "Johab"),
    nullptr,
    nullptr,
    nullptr,
    QT_TRANSLATE_NOOP("QZEBffOTFNodeDict", "Unicode full repertoire"),
};

// One platform with its encoding names. The array may be null, in which case the count is 0, and
// single names may be null too, so a reader has to check the range first and then the name.
struct Platform {
    const char* name;
    const char* const* encodings;
    int encodingCount;
};

// The position is the platform ID: 1 is Macintosh and 3 is Microsoft.
const Platform platforms[] = {
    {QT_TRANSLATE_NOOP("QZEBffOTFNodeDict", "Unicode"), unicodeEncodings, int(std::size(unicodeEncodings))},
    {QT_TRANSLATE_NOOP("QZEBffOTFNodeDict", "Macintosh"), macintoshEncodings, int(std::size(macintoshEncodings))},
    {QT_TRANSLATE_NOOP("QZEBffOTFNodeDict", "ISO"), nullptr, 0},
    {QT_TRANSLATE_NOOP("QZEBffOTFNodeDict", "Microsoft"), microsoftEncodings, int(std::size(microsoftEncodings))},
    {QT_TRANSLATE_NOOP("QZEBffOTFNodeDict", "Custom"), nullptr, 0},
};

// Stands in for tr() in functions outside the class and for texts that were only marked in the
// arrays above.
QString translate(const char* text)
{
    return QCoreApplication::translate(translationContext, text);
}

} // namespace

namespace {

// Of a variation-sequence mapping row: whether the paired Unicode subtable
// maps its code to the same glyph (the default variant).
QString variationDefaultText(QZEBffNode* node)
{
    // The node is the mapping list and its parent the list of subtables. Their intern() pointers
    // are cast without a type check, so this may be called only for a mapping row below the 'cmap'
    // list, as tableInformation does.
    auto* codes = qobject_cast<QZEBffOTFTabList*>(node);
    auto* subtables = codes ? qobject_cast<QZEBffOTFTabList*>(node->parentNode()) : nullptr;
    const auto* sub = codes ? static_cast<const SfntCmapSubtable*>(codes->intern()) : nullptr;
    const auto* cmap = subtables ? static_cast<const SfntCmap*>(subtables->intern()) : nullptr;
    const int32_t row = codes ? codes->current() : -1;
    int32_t paired = -1;
    // The subtable's index is computed from its address, which is valid only if it lies inside the
    // array of this cmap; otherwise paired stays -1.
    if (sub && cmap && cmap->subtables && sub >= cmap->subtables && sub < cmap->subtables + cmap->numTables)
        paired = SfntCmapFindUvsBaseSubtable(cmap, int32_t(sub - cmap->subtables));
    // If the row, the mapping or the paired subtable is missing, the search is skipped and the row
    // is reported as non-default.
    if (row >= 0 && sub && sub->mapping.items && uint32_t(row) < sub->mapping.count && paired >= 0) {
        const SfntCmapMapItem& item = sub->mapping.items[row];
        const SfntCmapMapping& base = cmap->subtables[paired].mapping;
        // Both code and glyph have to match; the same code mapped to another glyph is a real
        // variant.
        if (SfntCmapFindCodeGlyph(item.code, item.glyph, base.count, base.items) >= 0)
            return translate(QT_TRANSLATE_NOOP("QZEBffOTFNodeDict", ", default"));
    }
    return translate(QT_TRANSLATE_NOOP("QZEBffOTFNodeDict", ", non-default"));
}

} // namespace

// Rules for all tables but 'BASE', 'GPOS' and 'GSUB'; the first rule whose
// pattern is found decides, also when it adds nothing.
QString QZEBffOTFNodeDict::tableInformation(QZEBffNode* node, const QString& path) const
{
    // A pattern ending in "#([0-9]+)$" needs an element number in the path. Those ending in
    // "[#0-9]*$" also match a list without one, so branches such as 'post', 'gasp' and 'name'
    // first ask whether an element is loaded.
    static const Pattern glyphRows("(glyf|hmtx|loca|vmtx|CFF )/(List|GlyphInfo)#([0-9]+)$");
    static const Pattern glyphMapping("cmap/List#([0-9]+)/GlyphMapping#([0-9]+)$");
    static const Pattern components("glyf/List#([0-9]+)/glyphData/Components#([0-9]+)$");
    static const Pattern kerningPairs("kern/List#([0-9]+)/KerningPairs#([0-9]+)$");
    static const Pattern verticalOrigins("VORG/vertOriginYMetrics#([0-9]+)$");
    static const Pattern strikeGlyphs("(EBLC|bloc)/bitmapSizeTable#([0-9]+)/strike#([0-9]+)$");
    static const Pattern postNames("post/List[#0-9]*$");
    static const Pattern directoryEntries("TDEntry[#0-9]*$");
    static const Pattern gaspRanges("gasp/List[#0-9]*$");
    static const Pattern nameRecords("(cmap|name)/List[#0-9]*$");
    static const Pattern glyphPoints("glyf/List#[0-9]+/glyphData/Points[#0-9]*$");
    static const Pattern instructions("Instructions[#0-9]*$");
    static const Pattern cffEncoding("CFF /Encoding[#0-9]*$");
    static const Pattern controlValues("cvt /List#([0-9]+)$");
    static const Pattern bitmapData("(EBDT|bdat)/Data#([0-9]+)$");
    static const Pattern sizeTables("(EBLC|bloc)/bitmapSizeTable#([0-9]+)$");

    QString text;
    if (glyphRows.in(path)) {
        // These rows are numbered by glyph, so the position in the list is the glyph index and no
        // value has to be read.
        glyphIdText(text, node, currentElement(node), QZEBffOTF::hasGlyphNamesOf(node, QZEBffOTF::fontIndexOf(node)));
    } else if (glyphMapping.in(path)) {
        glyphValueText(text, node, "GID", false);
        // Only rows of a variation-sequence subtable are expected to hold a selector; its presence
        // decides whether the default note is added.
        if (node && node->findNode("varSelector"))
            text += variationDefaultText(node);
    } else if (components.in(path)) {
        glyphValueText(text, node, "glyphindex", false);
    } else if (kerningPairs.in(path)) {
        glyphValueText(text, node, "left", false);
        // Both glyphs of the pair are appended to the same text, left one first.
        text += QLatin1Char(' ');
        glyphValueText(text, node, "right", false);
    } else if (verticalOrigins.in(path) || strikeGlyphs.in(path)) {
        glyphValueText(text, node, "GID", false);
    } else if (path.contains(QLatin1String("GDEF/"))) {
        // The 5 is the length of "GDEF/", so a path ending in "GDEF/AttachList#2" is passed on as
        // "AttachList#2".
        text = gdefInformation(node, path.mid(path.indexOf(QLatin1String("GDEF/")) + 5));
    } else if (postNames.in(path)) {
        if (elementLoaded(node))
            text = quint16(integerOf(node, "glyphNameIndex")) > 257 ? tr("Font specific name")
                                                                     : tr("Macintosh standard name");
    } else if (directoryEntries.in(path)) {
        if (elementLoaded(node)) {
            QString tag = textOf(node, "tag");
            // Quotes and slash are removed so that 'OS/2' becomes OS2, the form in which that
            // table's node is named and its path looked up.
            tag.remove(QLatin1Char('\''));
            tag.remove(QLatin1Char('/'));
            text = pathDescription(tag);
        }
    } else if (gaspRanges.in(path)) {
        if (elementLoaded(node)) {
            const int behaviour = integerOf(node, "rangeGaspBehaviour");
            // Zero has no bit to report and gets its own wording. The other texts add up bit by
            // bit and each ends with a comma, because the size limit follows: behaviour 3 with a
            // limit of 8 reads "gridfit, grayscale, ppem<=8".
            if (behaviour == 0)
                text = tr("no gridfit, no grayscale, no smoothing, ");
            if (behaviour & 0x0001)
                text += tr("gridfit, ");
            if (behaviour & 0x0002)
                text += tr("grayscale, ");
            if (behaviour & 0x0004)
                text += tr("gridfit with symmetric smoothing, ");
            if (behaviour & 0x0008)
                text += tr("multiple axis smoothing, ");
            // Catches bits above the four named ones, so that they show up beside the known texts.
            if (quint32(behaviour) & 0xFFFFFFF0u)
                text += tr("unknown behaviour, ");
            text += tr("ppem<=%1").arg(integerOf(node, "rangeMaxPPEM"));
        }
    } else if (nameRecords.in(path)) {
        if (elementLoaded(node)) {
            const int platformId = integerOf(node, "platformID");
            const int encodingId = integerOf(node, "encodingID");
            // The IDs come from the font and can hold any number, so both are checked against
            // their arrays before use. Platform 3 with encoding 1 reads "Microsoft; Unicode BMP
            // only".
            const Platform* platform =
                platformId >= 0 && platformId < int(std::size(platforms)) ? &platforms[platformId] : nullptr;
            const char* encoding = platform && encodingId >= 0 && encodingId < platform->encodingCount
                ? platform->encodings[encodingId]
                : nullptr;
            text = platform ? translate(platform->name) : tr("unknown platform");
            text += QLatin1String("; ");
            text += encoding ? translate(encoding) : tr("unknown encoding");
            // 'cmap' and 'name' rows share this rule. A nameID that can be read marks a 'name'
            // record, and language and name are added for it alone.
            bool isName = false;
            const int nameId = integerOf(node, "nameID", &isName);
            if (isName) {
                text += QLatin1String("; ");
                languageText(text, platformId, integerOf(node, "languageID"));
                text += QLatin1String("; ");
                nameIdText(text, nameId);
            }
        }
    } else if (glyphPoints.in(path)) {
        if (elementLoaded(node))
            text = (integerOf(node, "flags") & 1) ? tr("on curve") : tr("off curve");
    } else if (instructions.in(path)) {
        // The instruction list names its current instruction itself.
        if (inheritsClass(node, "QZEBffInstructionList"))
            QMetaObject::invokeMethod(node, "currentMnemonic", Qt::DirectConnection, Q_RETURN_ARG(QString, text));
    } else if (cffEncoding.in(path)) {
        // The position in the list is the character code, and the glyph name found there is
        // compared with the names both predefined encodings give to that code.
        const int code = currentElement(node);
        if (code != -1) {
            const QString name = textOf(node, "id");
            const bool inRange = code >= 0 && code <= 255;
            // SID 0 is ".notdef", the name of every code an encoding leaves out.
            const QString standard =
                QLatin1String(CffStandardString(inRange ? CffStandardEncodingSid(uint8_t(code)) : 0));
            const QString expert = QLatin1String(CffStandardString(inRange ? CffExpertEncodingSid(uint8_t(code)) : 0));
            // The combined case has to come first: where both encodings agree on a code, the
            // single tests would name just one of them.
            if (name == standard && name == expert)
                text = tr("Standard or Expert Encoding.");
            else if (name == standard)
                text = tr("Standard Encoding.");
            else if (name == expert)
                text = tr("Expert Encoding.");
            else if (inRange)
                text = tr("custom-encoding; std=%1, exp=%2.").arg(standard, expert);
        }
    } else if (controlValues.in(path)) {
        text = tr("control value");
    } else if (bitmapData.in(path)) {
        text = tr("bitmap data");
    } else if (sizeTables.in(path)) {
        QZEBffFile* file = node->fileNode();
        const QByteArray strikePath = node->nodePath() + "/strike";
        // Looked up from the file by its full path, so the path must be that of the size table
        // which is loaded now.
        QZEBffList* strike = file ? asList(file->findNode(strikePath.constData())) : nullptr;
        if (strike && strike->count() > 0) {
            // The count was tested above, as an empty list would make this unsigned subtraction
            // wrap around.
            const unsigned last = strike->count() - 1;
            // The range is taken from the first and last entry as they are listed, without looking
            // at those between. Reading them moves the selection of the strike list.
            const int first = strike->selectElement(0) ? integerOf(strike, "GID") : 0;
            const int final = strike->selectElement(last) ? integerOf(strike, "GID") : 0;
            text = tr("GID %1 - %2").arg(first).arg(final);
        } else {
            text = tr("empty strike");
        }
    } else {
        // Paths without a rule so far are tried against the layout tables; for other tables the
        // result is empty.
        text = layoutInformation(node, path);
    }
    return text;
}

// Describes a row below 'GDEF'; rest is the path behind "GDEF/". The patterns are anchored at the
// end, so "AttachList#2/AttachPoint#1" goes to the point rule and not to the list rule.
QString QZEBffOTFNodeDict::gdefInformation(QZEBffNode* node, const QString& rest) const
{
    static const Pattern glyphClasses("GlyphClassDef#[0-9]+$");
    static const Pattern attachList("AttachList#[0-9]+$");
    static const Pattern attachPoint("AttachList#[0-9]+/AttachPoint#[0-9]+$");
    static const Pattern glyphRows("(MarkAttachClassDef|LigCaretList)#[0-9]+$");
    static const Pattern ligatureGlyph("LigCaretList#[0-9]+/LigGlyph#[0-9]+$");

    QString text;
    if (glyphClasses.in(rest)) {
        glyphValueText(text, node, "GID", false);
        switch (integerOf(node, "ClassValue")) {
        case 0: text += tr(", not assigned to a class"); break;
        case 1: text += tr(", base glyph"); break;
        case 2: text += tr(", ligature glyph"); break;
        case 3: text += tr(", mark glyph"); break;
        case 4: text += tr(", component glyph"); break;
        default: text += tr(", unknown glyph class"); break;
        }
    } else if (attachList.in(rest)) {
        glyphValueText(text, node, "GID", false);
        if (QZEBffList* points = asList(childOf(node, "AttachPoint"))) {
            const QString more = QZEBffNodeDictionary::tr("... (%1 more)");
            // The length of the remainder note is taken off the 64 characters. The test comes
            // before each point, so the point that reaches the bound is still written whole.
            const qsizetype bound = 64 - more.length();
            text += QLatin1String(" : ");
            points->selectElement(0);
            while (points->isElementLoaded() && text.length() < bound) {
                const unsigned current = unsigned(points->current());
                text += textOf(points, "PointIndex");
                if (current + 1 < points->count())
                    text += QLatin1String(", ");
                points->selectElement(current + 1);
            }
            // A point still loaded here means that the bound ended the loop. It has not been
            // written, so 12 points stopped at index 5 report 7 more.
            if (points->isElementLoaded())
                text += more.arg(points->count() - unsigned(points->current()));
        }
    } else if (attachPoint.in(rest)) {
        // The glyph belongs to the row of the enclosing list, while the point index is read from
        // the node itself.
        QZEBffNode* parent = node->parentNode();
        glyphValueText(text, parent, "GID", false);
        text += tr(", GID %1, contour point index %2")
                    .arg(parent ? textOf(parent, "GID") : QString(), textOf(node, "PointIndex"));
    } else if (glyphRows.in(rest)) {
        glyphValueText(text, node, "GID", false);
    } else if (ligatureGlyph.in(rest)) {
        glyphValueText(text, node->parentNode(), "GID", false);
        // The component is the position of the loaded caret entry, counted from 0.
        text += tr(", component %1").arg(unsignedText(currentElement(node)));
        const int format = integerOf(node, "CaretValueFormat");
        switch (format) {
        case 1: text += tr(", caret coordinate, no device table"); break;
        case 2: text += tr(", contour point index, no device table"); break;
        case 3: text += tr(", caret coordinate and device table"); break;
        default: text += tr(", invalid caret value format %1").arg(format); break;
        }
    }
    return text;
}

// Expects a list with a loaded element, which layoutInformation checks before the call. Tags are
// read as integers and cast to unsigned, the form the tag tables are searched by.
QString QZEBffOTFNodeDict::baseInformation(QZEBffNode* node, const QString& path) const
{
    static const Pattern axes("(HorizAxis|VertAxis)[#0-9]*$");
    static const Pattern baseValues("BaseValues[#0-9]*$");
    static const Pattern minMax("MinMax[#0-9]*$");

    QString text;
    if (axes.in(path)) {
        const QString script = tagText(ScriptTags, quint32(integerOf(node, "BaseScriptTag")));
        text = script.isNull() ? tr("unknown script") : script;
        text += QLatin1String(", ");
        const QString baseline = tagText(BaselineTags, quint32(integerOf(node, "DefaultBaselineTag")));
        text += baseline.isNull() ? tr("unknown baseline") : baseline;
    } else if (baseValues.in(path)) {
        const QString baseline = tagText(BaselineTags, quint32(integerOf(node, "BaselineTag")));
        text = baseline.isNull() ? tr("unknown baseline") : baseline;
    } else if (minMax.in(path)) {
        const quint32 language = quint32(integerOf(node, "BaseLangSysTag"));
        // A language tag of 0 marks the min/max record that applies without a language of its own;
        // likewise a feature tag of 0 below means that no feature is bound to it.
        if (language == 0) {
            text = tr("default min/max");
        } else {
            const QString name = tagText(LanguageTags, language);
            text = name.isNull() ? tr("unknown language") : name;
        }
        text += QLatin1String(", ");
        const quint32 feature = quint32(integerOf(node, "FeatureTableTag"));
        if (feature == 0) {
            text += tr("no feature");
        } else {
            const QString name = tagText(FeatureTags, feature);
            text += name.isNull() ? tr("unknown feature") : name;
        }
    }
    return text;
}

// Works in two stages that both append to the text: rules for glyph sets, then rules for lists and
// subtable contents. A path served by the first stage also runs through the second, which adds
// nothing for it: for "Positioning/Coverage#3" the positioning helper finds no rule and returns an
// empty text.
QString QZEBffOTFNodeDict::layoutInformation(QZEBffNode* node, const QString& path) const
{
    static const Pattern coverageGlyph("/(Coverage|ClassGIDList)#[0-9]+$");
    static const Pattern classDefinition(
        "/(ClassDef1|ClassDef2|BacktrackClassDef|InputClassDef|LookaheadClassDef)#([0-9]+)$");
    static const Pattern classRules("/(ClassRules)#[0-9]+$");
    static const Pattern sequenceEntry("/(Backtrack|Input|Lookahead)#[0-9]+$");
    static const Pattern lookupRecord("/Lookup#[0-9]+$");
    static const Pattern lookupList("LookupList[#0-9]*$");
    static const Pattern featureList("FeatureList[#0-9]*$");
    static const Pattern languageSystems("ScriptList#[0-9]+/LangSysList[#0-9]*$");
    static const Pattern defaultLanguage("ScriptList#[0-9]+/DefaultLangSys[#0-9]*$");
    static const Pattern scriptList("ScriptList[#0-9]*$");
    static const Pattern featureIndex("ScriptList#[0-9]+/(DefaultLangSys|LangSysList)#[0-9]+/FeatureIndex[#0-9]*$");
    static const Pattern lookupIndex("FeatureList#[0-9]+/LookupIndex[#0-9]*$");
    static const Pattern subTable("LookupList#[0-9]+/SubTable[#0-9]*$");
    static const Pattern xDevice("XDevTab#[0-9]+$");
    static const Pattern yDevice("YDevTab#[0-9]+$");
    static const Pattern glyphPairs("GIDPairValues#[0-9]+$");
    static const Pattern classPairs("ClassPairValues#[0-9]+$");
    static const Pattern positioning("Positioning(#[0-9]+)?((/[^/]+)*)$");
    static const Pattern substitution("Substitution(#[0-9]+)?((/[^/]+)*)$");

    // 'BASE' is settled here completely, so the rules below can assume that the path belongs to
    // GPOS or GSUB.
    if (path.contains(QLatin1String("BASE/")))
        return elementLoaded(node) ? baseInformation(node, path) : QString();
    const bool gpos = path.contains(QLatin1String("GPOS"));
    const bool gsub = path.contains(QLatin1String("GSUB"));
    if (!gpos && !gsub)
        return QString();

    QString text;
    // Glyph-set rules.
    if (coverageGlyph.in(path)) {
        glyphValueText(text, node, "GID", false);
    } else if (const QRegularExpressionMatch match = classDefinition.match(path); match.hasMatch()) {
        // The element number in the path is the class itself, so "/ClassDef2#3" starts with "class
        // 3 : ". Class 0 collects the glyphs that were assigned to no class.
        const QString glyphClass = match.captured(2);
        text += glyphClass == QLatin1String("0") ? tr("no class : ") : tr("class %1 : ").arg(glyphClass);
        // The limit of 64 includes the class prefix just written.
        glyphListText(text, asList(childOf(node, "ClassGIDList")), "GID", 64);
    } else if (classRules.in(path)) {
        // The kind of rule is told by its child: a ChainContextRule marks the chaining form, its
        // absence the plain contextual one.
        if (childOf(node, "ChainContextRule"))
            text += gpos ? tr("chaining contextual positioning rule, class based")
                         : tr("chaining contextual substitution rule, class based");
        else
            text += gpos ? tr("contextual positioning rule, class based")
                         : tr("contextual substitution rule, class based");
    } else if (const QRegularExpressionMatch match = sequenceEntry.match(path); match.hasMatch()) {
        // A sequence position can be given by a coverage, a single glyph or a class. They are
        // tried in that order, the most specific information first, and the class number is used
        // when neither of the others exists.
        bool hasClass = false;
        const int glyphClass = integerOf(node, "Class", &hasClass);
        if (QZEBffList* coverage = asList(childOf(node, "Coverage")))
            glyphListText(text, coverage, "GID", 64);
        else if (hasValue(node, "GID"))
            glyphIdText(text, node, integerOf(node, "GID"), false);
        else if (hasClass)
            text += tr("any %1 class %2 glyph").arg(match.captured(1)).arg(glyphClass);
    } else if (lookupRecord.in(path)) {
        bool hasLookup = false;
        bool hasSequence = false;
        const int lookup = integerOf(node, "LookupListIndex", &hasLookup);
        const int sequence = integerOf(node, "SequenceIndex", &hasSequence);
        // Both numbers are needed for a meaningful sentence; a record lacking one of them adds no
        // text.
        if (hasLookup && hasSequence)
            text += tr("apply lookup %1 at position %2").arg(lookup).arg(sequence);
    }

    // List rules.
    auto tagName = [this, node](Table table, const char* value) {
        const QString name = tagText(table, quint32(integerOf(node, value)));
        return name.isNull() ? tr("unknown (not registered)") : name;
    };
    if (lookupList.in(path)) {
        if (elementLoaded(node)) {
            const int type = integerOf(node, "LookupType");
            // Asked without a format, since the lookup names its type while the format belongs to
            // each subtable.
            const QString name = lookupTypeText(gpos, type);
            if (!name.isNull())
                text += name;
            else
                text += gpos ? tr("unknown positioning lookup type %1").arg(type)
                             : tr("unknown substitution lookup type %1").arg(type);
        }
    } else if (featureList.in(path)) {
        if (elementLoaded(node))
            text += tagName(FeatureTags, "FeatureTag");
    } else if (languageSystems.in(path)) {
        if (elementLoaded(node))
            text += tagName(LanguageTags, "LangSysTag");
    } else if (defaultLanguage.in(path)) {
        text += tr("default language");
    } else if (scriptList.in(path)) {
        if (elementLoaded(node))
            text += tagName(ScriptTags, "ScriptTag");
    } else if (featureIndex.in(path)) {
        if (elementLoaded(node)) {
            // Three steps lead from FeatureIndex over the language system and the ScriptList to
            // the table, and from there down into the feature list. Index 4 gives
            // "../../../FeatureList#4/FeatureTag".
            const QByteArray target = "../../../FeatureList#" + QByteArray::number(quint32(integerOf(node, "Index")))
                + "/FeatureTag";
            auto* tag = qobject_cast<QZEBffValue*>(node->findNode(target.constData()));
            // The tag's parent is described by calling information again, which then applies the
            // feature list rule. That rule follows no further reference, so the recursion ends
            // there.
            if (tag)
                text += tr("'%1', ").arg(tagString(quint32(tag->integer()))) + information(tag->parentNode());
            else
                text += tr("invalid feature index");
        }
    } else if (lookupIndex.in(path)) {
        // One step less than for a feature index, because LookupIndex lies directly below the
        // FeatureList. The parent of the type value is then described by the lookup list rule.
        const QByteArray target = "../../LookupList#" + QByteArray::number(quint32(integerOf(node, "Index")))
            + "/LookupType";
        auto* type = qobject_cast<QZEBffValue*>(node->findNode(target.constData()));
        if (type)
            text += tr("lookup type %1, ").arg(type->integer()) + information(type->parentNode());
        else
            text += tr("invalid lookup index");
    } else if (subTable.in(path)) {
        // The type is stored in the lookup, one level above the subtable, and has to be combined
        // with the subtable's own format to find the name.
        const int type = integerOf(node, "../LookupType");
        text += tr("lookup type %1, ").arg(type);
        // Format 0 is no format: its key would name the lookup type alone.
        const int format = integerOf(node, gpos ? "PosFormat" : "SubstFormat");
        const QString name = format > 0 ? lookupTypeText(gpos, type, format) : QString();
        if (!name.isNull())
            text += name;
        else
            text += gpos ? tr("unknown positioning format") : tr("unknown substitution format");
    } else if (gpos) {
        if (xDevice.in(path)) {
            text += tr("x-correction value for %1 ppem").arg(integerOf(node, "Size"));
        } else if (yDevice.in(path)) {
            text += tr("y-correction value for %1 ppem").arg(integerOf(node, "Size"));
        } else if (glyphPairs.in(path)) {
            glyphValueText(text, node, "GID1", false);
            text += QLatin1String(" - ");
            glyphValueText(text, node, "GID2", false);
            text += QLatin1String(" adjustment");
        } else if (classPairs.in(path)) {
            text += tr("class %1 - class %2 adjustment")
                        .arg(integerOf(node, "Class1"))
                        .arg(integerOf(node, "Class2"));
        } else if (const QRegularExpressionMatch match = positioning.match(path); match.hasMatch()) {
            // The two captures split the path behind "Positioning": for
            // "Positioning#4/EntryAnchor" they are "#4" and "/EntryAnchor". Both are empty for the
            // plain list.
            text += positioningInformation(node, match.captured(1), match.captured(2));
        }
    } else if (const QRegularExpressionMatch match = substitution.match(path); match.hasMatch()) {
        text += substitutionInformation(node, match.captured(1), match.captured(2));
    }
    return text;
}

QString QZEBffOTFNodeDict::positioningInformation(QZEBffNode* node, const QString& element, const QString& rest) const
{
    static const Pattern markArray("/(MarkArray|Mark1Array)#[0-9]+$");
    // The patterns without "$" match a row and all that lies below it; their anchored partners
    // then single out the row itself. The depth decides how many parents have to be climbed to
    // reach the glyph.
    static const Pattern baseArrayAny("/(BaseArray|Mark2Array)#[0-9]+");
    static const Pattern baseArray("/(BaseArray|Mark2Array)#[0-9]+$");
    static const Pattern ligatureArrayAny("/LigatureArray#[0-9]+");
    static const Pattern ligatureArray("/LigatureArray#[0-9]+$");
    static const Pattern componentAny("/LigatureArray#[0-9]+/Component#[0-9]+");
    static const Pattern component("/LigatureArray#[0-9]+/Component#[0-9]+$");
    static const Pattern glyphValues("/GIDValues#[0-9]+$");

    QString text;
    if (rest.isEmpty()) {
        // An empty element means the list as a whole, which has no glyph to name. Entry and exit
        // anchors are optional and are mentioned when present.
        if (!element.isEmpty() && inheritsClass(node, "QZEBffGPOSLut3List")) {
            glyphValueText(text, node, "GID", false);
            if (QZEBffNode* entry = childOf(node, "EntryAnchor"))
                text += tr(", entry x=%1 y=%2").arg(integerOf(entry, "XCoord")).arg(integerOf(entry, "YCoord"));
            if (QZEBffNode* exit = childOf(node, "ExitAnchor"))
                text += tr(", exit x=%1 y=%2").arg(integerOf(exit, "XCoord")).arg(integerOf(exit, "YCoord"));
        }
        return text;
    }
    if (markArray.in(rest)) {
        glyphValueText(text, node, "GID", false);
        text += tr(" attachment position");
    } else if (baseArrayAny.in(rest)) {
        if (baseArray.in(rest)) {
            glyphValueText(text, node, "GID", false);
            text += tr(" mark attachment positions");
        } else {
            // Below a base row the node is one class of it, so the glyph is read from the parent
            // and the class from the node.
            glyphValueText(text, node->parentNode(), "GID", false);
            text += tr(" class %1 mark attachment position").arg(integerOf(node, "Class"));
        }
    } else if (ligatureArrayAny.in(rest)) {
        if (ligatureArray.in(rest)) {
            glyphValueText(text, node, "GID", false);
            text += tr(" component anchor list");
        } else if (componentAny.in(rest)) {
            if (component.in(rest)) {
                glyphValueText(text, node->parentNode(), "GID", false);
                text += tr(" component %1 mark attachment positions").arg(unsignedText(currentElement(node)));
            } else {
                QZEBffNode* parent = node->parentNode();
                // The glyph sits two levels up, above the component list, and the component number
                // is the element loaded in the parent.
                glyphValueText(text, parent ? parent->parentNode() : nullptr, "GID", false);
                text += tr(" component %1 class %2 mark attachment position")
                            .arg(unsignedText(currentElement(parent)))
                            .arg(integerOf(node, "Class"));
            }
        }
    } else if (glyphValues.in(rest)) {
        glyphValueText(text, node, "GID", false);
    }
    return text;
}

// For the Substitution node itself the rule depends on the class of the list; below it the name of
// the path's last part decides. Anything else gives an empty text.
QString QZEBffOTFNodeDict::substitutionInformation(QZEBffNode* node, const QString& element,
                                                   const QString& rest) const
{
    static const Pattern sequenceItem("/(Alternate|Sequence)[#0-9]*$");
    static const Pattern componentItem("/Component[#0-9]*$");

    QString text;
    if (rest.isEmpty()) {
        if (element.isEmpty())
            return text;
        if (inheritsClass(node, "QZEBffGSUBLut1GIDSUBList")) {
            QString glyph;
            QString substitute;
            glyphValueText(glyph, node, "GID", false);
            glyphValueText(substitute, node, "SUB", false);
            // Both glyph texts are built separately because the sentence is translated and a
            // language may need them in another order.
            text = tr("replace '%1' with '%2'").arg(glyph, substitute);
        } else if (inheritsClass(node, "QZEBffGSUBLut2GIDMULList")) {
            glyphValueText(text, node, "GID", false);
            text += QLatin1String(" -> ");
            // The source glyph and the arrow count towards the 64 characters, so a long glyph name
            // shortens the list behind it.
            glyphListText(text, asList(childOf(node, "Sequence")), "GID", 64);
        } else if (inheritsClass(node, "QZEBffGSUBLut3GIDALTList")) {
            glyphValueText(text, node, "GID", false);
            text += QLatin1String(" -> ");
            glyphListText(text, asList(childOf(node, "Alternate")), "GID", 64);
        } else if (inheritsClass(node, "QZEBffGSUBLut4LigatureList")) {
            glyphValueText(text, node, "LigGlyph", false);
            // The arrow points to the ligature, as several components are replaced by this one
            // glyph.
            text += QLatin1String(" <- ");
            glyphListText(text, asList(childOf(node, "Component")), "GID", 64);
        }
        return text;
    }
    if (sequenceItem.in(rest)) {
        // The replaced glyph is held by the row above, while the node itself holds the
        // replacement.
        glyphValueText(text, node->parentNode(), "GID", false);
        text += QLatin1String(" -> ");
        glyphValueText(text, node, "GID", false);
    } else if (componentItem.in(rest)) {
        QString ligature;
        QString glyph;
        // The ligature is read from the parent row and its component from the node; both values
        // are glyph indices under different names.
        glyphValueText(ligature, node->parentNode(), "LigGlyph", false);
        glyphValueText(glyph, node, "GID", false);
        text = tr("'%1' component '%2'").arg(ligature, glyph);
    }
    return text;
}
