// Choosing the application object of a Qt test program. The test main makes
// a plain QApplication unless a source of the program chooses another, most
// simply with VORNA_TEST_APPLICATION(KestoApplication), or with
// VORNA_TEST_APPLICATION_FACTORY(function) for a function that builds it.
//
// A folder's test files are linked into one program per choice (the build
// reads the choice from the line that starts with the macro), so several
// files of a program may make the same choice; two different choices in one
// program stop it before any test runs.
#pragma once

class QApplication;

namespace vorna::test {

using ApplicationFactory = QApplication* (*)(int& argc, char** argv);

// Records the program's choice; called while the program's statics start.
bool chooseTestApplication(const char* name, ApplicationFactory factory);

} // namespace vorna::test

#define VORNA_TEST_APPLICATION(Type)                                                         \
    namespace {                                                                              \
    QApplication* vornaNewTestApplication(int& argc, char** argv)                            \
    {                                                                                        \
        return new Type(argc, argv);                                                         \
    }                                                                                        \
    [[maybe_unused]] const bool vornaTestApplicationChosen =                                 \
        ::vorna::test::chooseTestApplication(#Type, &vornaNewTestApplication);               \
    }

#define VORNA_TEST_APPLICATION_FACTORY(function)                                             \
    namespace {                                                                              \
    [[maybe_unused]] const bool vornaTestApplicationChosen =                                 \
        ::vorna::test::chooseTestApplication(#function, &function);                          \
    }
