// The global node dictionary of the program: caption, path description, value
// summary, further information and data-type name of every node of a font
// tree, with the nine name tables behind them (OpenType registry names, the
// 'name' table's IDs and languages, and the description of every known node
// path).
//
// The tables are static data compiled into the program (see
// QZEBffOTFNodeDictTables.h); the constructor translates the translatable
// texts once, in the language installed at that moment, so that a lookup is a
// binary search and the copy of a shared QString. Node paths without an entry
// warn once ("MISSING_DESCRIPTION_ENTRY {path}") and then describe themselves.
#pragma once

#include "datatree/QZEBffNodeDictionary.h"

#include <QHash>
#include <QString>
#include <QStringView>

#include <span>
#include <vector>

class QZEBffList;

namespace nodedict {
struct TagEntry;
}

class QZEBffOTFNodeDict : public QZEBffNodeDictionary
{
    Q_OBJECT

public:
    // The nine tables, numbered in the order in which they are built.
    enum Table {
        BaselineTags = 1,
        PathDescriptions,
        FeatureTags,
        LanguageTags,
        ScriptTags,
        LookupTypes,
        MacLanguages,
        WindowsLanguages,
        NameIds,
    };

    explicit QZEBffOTFNodeDict(QObject* parent = nullptr);
    ~QZEBffOTFNodeDict() override;

    // Caption: fixed texts for the file, font, collection, directory and
    // table nodes and a few lists; the value summary otherwise; never empty.
    QString caption(QZEBffNode* node) const override;
    // Description entry (label) of a node path in any form: the font prefix
    // and every list index are taken out before the lookup.
    QString pathDescription(const QString& path) const override;
    // Value summary: the node's label, with a count for sequence lists and
    // own texts for some coverage tables.
    QString description(QZEBffNode* node) const override;
    // Further information: what the node's value or loaded element means.
    QString information(QZEBffNode* node) const override;
    // OpenType data type of a value, "list", "struct"; "void" for no node.
    QString typeName(QZEBffNode* node) const override;

    // Number of entries of a table; the path table counts the self entries
    // of the unknown paths asked for so far.
    int tableSize(Table table) const;
    // The text of a key of one of the tables, a null QString when the key
    // has no entry. Tag keys have four characters, blanks included; lookup
    // class keys read "GPOSLut2Fmt1"; the integer tables take their number.
    QString tableText(Table table, QStringView key) const;
    QString tableText(Table table, int key) const;
    // The text of a tag (first character in the most significant byte) in
    // table BaselineTags, FeatureTags, LanguageTags or ScriptTags.
    QString tagText(Table table, quint32 tag) const;
    // The text of a lookup type, or of one subtable format of it (format 0:
    // the type alone), of 'GPOS' or 'GSUB'.
    QString lookupTypeText(bool gpos, int lookupType, int format = 0) const;
    // The four characters of a tag.
    static QString tagString(quint32 tag);

    // Appenders of the further information texts.
    void languageText(QString& text, int platformId, int languageId) const;
    void nameIdText(QString& text, int nameId) const;
    void glyphIdText(QString& text, QZEBffNode* node, int glyphIndex, bool withSource) const;
    void glyphValueText(QString& text, QZEBffNode* node, const char* valueName, bool withSource) const;
    void glyphListText(QString& text, QZEBffList* list, const char* valueName, unsigned maxLength) const;

private:
    void buildBaselineTagMap();
    void buildPathDescriptionMap();
    void buildFeatureTagMap();
    void buildLanguageTagMap();
    void buildScriptTagMap();
    void buildLookupTypeMap();

    QString tagText(const std::vector<QString>& texts, std::span<const nodedict::TagEntry> table,
                    quint32 tag) const;
    QString tableInformation(QZEBffNode* node, const QString& path) const;
    // The charset or encoding note of a name-keyed CFF font's glyph list or
    // encoding node; empty for every other node.
    QString cffNote(QZEBffNode* node) const;
    QString gdefInformation(QZEBffNode* node, const QString& path) const;
    QString layoutInformation(QZEBffNode* node, const QString& path) const;
    QString baseInformation(QZEBffNode* node, const QString& path) const;
    QString positioningInformation(QZEBffNode* node, const QString& element, const QString& rest) const;
    QString substitutionInformation(QZEBffNode* node, const QString& element, const QString& rest) const;

    // Translated texts, one per row of the static table of the same name.
    std::vector<QString> m_baselineTagTexts;
    std::vector<QString> m_pathTexts;
    std::vector<QString> m_featureTagTexts;
    std::vector<QString> m_languageTagTexts;
    std::vector<QString> m_scriptTagTexts;
    std::vector<QString> m_lookupTypeTexts;
    // Normalised paths that have no entry, each describing itself.
    mutable QHash<QString, QString> m_unknownPaths;
};
