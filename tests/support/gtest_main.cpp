/*
 * Runs the GoogleTest tests after moving into the program's folder.
 */
#include "support/ProgramFolder.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    vorna::test::enterProgramFolder();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
