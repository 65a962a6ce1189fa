// Test main of the Qt tests: one offscreen application for the whole program
// and a private settings store, so that no test touches the user's settings.
// A test program that needs the program's own application class defines
// vornaCreateTestApplication (see TestApplication.h).
#include "support/TestApplication.h"

#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

__attribute__((weak)) QApplication* vornaCreateTestApplication(int& argc, char** argv)
{
    return new QApplication(argc, argv);
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // A private configuration and data home per program. Qt's test mode is
    // not used: it puts every program's settings into one shared folder
    // (~/.qttest), where test programs run in parallel would meet.
    QTemporaryDir home;
    QDir(home.path()).mkpath("config");
    QDir(home.path()).mkpath("data");
    qputenv("XDG_CONFIG_HOME", home.filePath("config").toLocal8Bit());
    qputenv("XDG_DATA_HOME", home.filePath("data").toLocal8Bit());
    ::testing::InitGoogleTest(&argc, argv);
    std::unique_ptr<QApplication> app(vornaCreateTestApplication(argc, argv));
    const int result = RUN_ALL_TESTS();
    // Settings objects of the program's own (static ones included) share
    // their pending changes per file: write them now, while the private
    // folder still exists, so that nothing is written into it after it went.
    QSettings().sync();
    return result;
}
