// Start-up as the program runs it: command-line files (the GUI library's own
// options left out) and, on a German system locale, the German translation,
// with the texts built before the translator exists left untranslated.
#include "program/KestoApplication.h"
#include "app/QZEBMessenger.h"
#include "app/messageObserver.h"
#include "support/TestApplication.h"

#include <QLocale>
#include <QPushButton>
#include <QTranslator>
#include <gtest/gtest.h>

namespace {
QStringList startupMessages;

QApplication* startupApplication(int& argc, char** argv)
{
    // Any German-speaking country counts.
    qputenv("LC_ALL", "de_AT.UTF-8");
    // The program's arguments: a GUI option with its value, then two files.
    static std::vector<char*> args;
    static QByteArray style("-style"), fusion("fusion"), font("/no/such/dir/font.ttf"),
        notes("/no/such/dir/notes.txt");
    args.assign(argv, argv + argc);
    args.insert(args.end(), {style.data(), fusion.data(), font.data(), notes.data()});
    args.push_back(nullptr);
    static int count;
    count = int(args.size()) - 1;
    setMessageObserver([](const QString& text, bool) { startupMessages << text; });
    auto* app = new KestoApplication(count, args.data());
    setMessageObserver({});
    return app;
}
} // namespace

VORNA_TEST_APPLICATION_FACTORY(startupApplication)

namespace {
KestoApplication* app()
{
    return qobject_cast<KestoApplication*>(QCoreApplication::instance());
}
} // namespace

TEST(StartUp, CommandLineFilesGoThroughTheFileServices)
{
    // One message per file argument; "-style fusion" belongs to the GUI library.
    ASSERT_EQ(startupMessages.size(), 2) << startupMessages.join('|').toStdString();
    EXPECT_EQ(startupMessages[0], "[ERROR] File \"/no/such/dir/font.ttf\" does not exist.");
    EXPECT_EQ(startupMessages[1], "[ERROR] File \"/no/such/dir/notes.txt\" does not exist.");
}

TEST(Translation, GermanLocaleLoadsTheGermanFile)
{
    ASSERT_EQ(QLocale::system().language(), QLocale::German);
    ASSERT_NE(app()->translator(), nullptr);
    EXPECT_EQ(app()->translator()->filePath(), ":/kesto_de.qm");
    EXPECT_EQ(QCoreApplication::translate("QZEBMessenger", "Clear"), "Löschen");
    EXPECT_EQ(QCoreApplication::translate("KestoApplication", "Select file to import"),
              "Datei zum Importieren wählen");
    // The messenger was built before the translator was installed.
    auto* clear = app()->messenger()->findChild<QPushButton*>("m_button_clear");
    ASSERT_NE(clear, nullptr);
    EXPECT_EQ(clear->text(), "Clear");
}
