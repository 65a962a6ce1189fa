/*
 * Sets SIGXFSZ to ignored for the whole process through sigaction.
 */
#include "app/fileSizeSignal.h"

#include <csignal>

void ignoreFileSizeSignal()
{
    struct sigaction action{};
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    sigaction(SIGXFSZ, &action, nullptr);
}
