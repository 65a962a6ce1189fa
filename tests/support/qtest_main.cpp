// Test main of the Qt tests: one offscreen application for the whole program
// and a private settings store, so that no test touches the user's settings.
// A test program that needs the program's own application class defines
// vornaCreateTestApplication (see TestApplication.h).
#include "support/TestApplication.h"

#include <QApplication>
#include <QStandardPaths>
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
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QStandardPaths::setTestModeEnabled(true);
    ::testing::InitGoogleTest(&argc, argv);
    std::unique_ptr<QApplication> app(vornaCreateTestApplication(argc, argv));
    return RUN_ALL_TESTS();
}
