// Choosing the application object of a Qt test program. The test main makes
// a plain QApplication unless the program defines this factory, most simply
// with VORNA_TEST_APPLICATION(KestoApplication) in one of its sources.
#pragma once

class QApplication;

QApplication* vornaCreateTestApplication(int& argc, char** argv);

#define VORNA_TEST_APPLICATION(Type)                                         \
    QApplication* vornaCreateTestApplication(int& argc, char** argv)         \
    {                                                                        \
        return new Type(argc, argv);                                         \
    }
