/*
 * The handler for SIGHUP and SIGTERM only sets a flag, which the host polls between frames.
 */
#include "QuitSignals.h"

#include <signal.h>

#include <initializer_list>

namespace {

// A type that a signal handler may write.
volatile sig_atomic_t signalled = 0;

void noteSignal(int) {
    signalled = 1;
}

}  // namespace

void catchQuitSignals() {
    struct sigaction action {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGHUP, SIGTERM}) sigaction(signal, &action, nullptr);
}

bool quitSignalled() {
    return signalled != 0;
}
