// Which texts the dictionary translates: the tag, lookup and path tables and
// the fallbacks go through the translation installed when the dictionary is
// built; the 'name' table's language and name-ID texts never do.
#include "dictionary/QZEBffOTFNodeDict.h"

#include <QCoreApplication>
#include <QTranslator>
#include <gtest/gtest.h>

#include <memory>

TEST(Translation, TablesTakeTheTranslationInstalledAtConstruction)
{
    auto translator = std::make_unique<QTranslator>();
    ASSERT_TRUE(translator->load(QStringLiteral(":/translation_de.qm")));
    QCoreApplication::installTranslator(translator.get());
    auto translated = std::make_unique<QZEBffOTFNodeDict>();

    using Table = QZEBffOTFNodeDict::Table;
    EXPECT_EQ(translated->tableText(Table::ScriptTags, QStringLiteral("kana")), "Katakana (de)");
    EXPECT_EQ(translated->pathDescription(QStringLiteral("/OTF/head")), "Font-Kopftabelle.");
    QString text;
    translated->languageText(text, 1, 0);
    EXPECT_EQ(text, "English");
    text.clear();
    translated->languageText(text, 1, 95);
    EXPECT_EQ(text, "unbekannte Sprache");
    text.clear();
    translated->nameIdText(text, 1);
    translated->nameIdText(text, 21);
    translated->nameIdText(text, 256);
    EXPECT_EQ(text, "Font Family nameReservedfontspezifischer Name");

    // Removing the translation later leaves the built tables as they are.
    QCoreApplication::removeTranslator(translator.get());
    EXPECT_EQ(translated->tableText(Table::ScriptTags, QStringLiteral("kana")), "Katakana (de)");
    QZEBffOTFNodeDict english;
    EXPECT_EQ(english.tableText(Table::ScriptTags, QStringLiteral("kana")), "Katakana");
}
