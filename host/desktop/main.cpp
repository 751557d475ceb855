// The pelagor executable: the desktop window, or the headless runner with --headless.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "Campaign.h"
#include "CommandLine.h"
#include "HeadlessRunner.h"
#include "ProcessMemory.h"
#include "engine/Log.h"
#ifdef PELAGOR_HAVE_SDL
#include "DesktopHost.h"
#endif

namespace {

// Exit status for a refused command line, and for asking for a window in a build that has none.
constexpr int kUsageError = 2;

void printHelp() {
    // The options' text goes in through %s, so a percent sign in it prints as it is.
    std::printf("usage: pelagor [options]\n\n%s", optionsHelp().c_str());
    std::printf(
        "\nscript verbs: down X Y, move X Y, up X Y, tap X Y, back, background, foreground,\n"
        "snapshot PATH, screenshot PATH (window only), quit; X and Y in design points.\n"
        "window only: key down|up KEYNAME, unfocus, pad attach|detach, pad axis leftx|lefty VALUE,\n"
        "pad button BUTTON down|up (a virtual game controller).\n");
}

}  // namespace

int main(int argc, char** argv) {
    applyProcessMemoryPolicy();
    HostOptions options;
    // Skips the program's name: with argc 3 the parser gets argv[1] and argv[2]. The min keeps the
    // range empty, not reversed, when argc is 0.
    const std::vector<std::string> refusals =
        parseCommandLine({argv + std::min(argc, 1), argv + argc}, options, Host::Desktop);
    // The first refusal is the one to mend first; the others may only follow from it.
    if (!refusals.empty()) {
        std::fprintf(stderr, "pelagor: %s\n", refusals.front().c_str());
        return kUsageError;
    }
    // Reached only when nothing was refused, so --help beside a bad option prints the refusal and
    // returns 2.
    if (options.help) {
        printHelp();
        return 0;
    }
    if (options.version) {
        std::printf("pelagor %s\n", PELAGOR_VERSION);
        return 0;
    }
    // Set before any of the runners starts, so their traces follow the option from the first line.
    engine::setTraceToStderr(options.verbose);
    // Tested before headless: with both set, the campaign runs.
    if (options.campaign)
        return runCampaign(options);
    if (options.headless)
        return runHeadless(options);
#ifdef PELAGOR_HAVE_SDL
    return runDesktopHost(options);
#else
    std::fprintf(stderr, "pelagor: this build has no window support; run it with --headless\n");
    return kUsageError;
#endif
}
