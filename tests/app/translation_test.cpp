// On a German system locale the program loads its German translation; the
// texts built before the translator exists stay untranslated.
#include "app/KestoApplication.h"
#include "app/QZEBMessenger.h"
#include "support/TestApplication.h"

#include <QLocale>
#include <QPushButton>
#include <QTranslator>
#include <gtest/gtest.h>

QApplication* vornaCreateTestApplication(int& argc, char** argv)
{
    // Any German-speaking country counts.
    qputenv("LC_ALL", "de_AT.UTF-8");
    return new KestoApplication(argc, argv);
}

namespace {
KestoApplication* app()
{
    return qobject_cast<KestoApplication*>(QCoreApplication::instance());
}
} // namespace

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
