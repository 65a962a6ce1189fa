// Test main of the Qt tests: one offscreen application for the whole program
// and a private settings store, so that no test touches the user's settings.
// A test program that needs the program's own application class chooses it
// (see TestApplication.h).
#include "support/ProgramFolder.h"
#include "support/TestApplication.h"

#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>

namespace {

struct ApplicationChoice {
    const char* name = nullptr;
    vorna::test::ApplicationFactory factory = nullptr;
    const char* conflicting = nullptr;
};

// A function's static: the choices are made while the statics of the test
// files start, in an order nobody controls.
ApplicationChoice& choice()
{
    static ApplicationChoice chosen;
    return chosen;
}

QApplication* createApplication(int& argc, char** argv)
{
    if (choice().factory)
        return choice().factory(argc, argv);
    return new QApplication(argc, argv);
}

} // namespace

bool vorna::test::chooseTestApplication(const char* name, ApplicationFactory factory)
{
    ApplicationChoice& chosen = choice();
    if (chosen.name && std::strcmp(chosen.name, name) != 0) {
        chosen.conflicting = name;
        return false;
    }
    // Files of one program that choose the same application each bring their
    // own copy of the factory; any of them builds the same object.
    chosen.name = name;
    chosen.factory = factory;
    return true;
}

int main(int argc, char** argv)
{
    if (choice().conflicting) {
        std::fprintf(stderr, "Test files of this program choose different applications: %s and %s\n",
                     choice().name, choice().conflicting);
        return 2;
    }
    vorna::test::enterProgramFolder();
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
    std::unique_ptr<QApplication> app(createApplication(argc, argv));
    const int result = RUN_ALL_TESTS();
    // Settings objects of the program's own (static ones included) share
    // their pending changes per file: write them now, while the private
    // folder still exists, so that nothing is written into it after it went.
    QSettings().sync();
    return result;
}
