// The pelagor executable: the desktop window, or the headless runner with --headless.
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <utility>

#include "Campaign.h"
#include "HeadlessRunner.h"
#include "app/GameShape.h"
#include "HostOptions.h"
#include "engine/Log.h"
#ifdef PELAGOR_HAVE_SDL
#include "DesktopHost.h"
#endif

namespace {

constexpr int kUsageError = 2;
constexpr int kMaxFrameRate = 500;

struct OptionInfo {
    const char* name;
    const char* argument;  // null for flags
    const char* help;
};

constexpr OptionInfo kOptions[] = {
    {"--headless", nullptr, "run without a window or audio device, in fixed 1/60 s steps"},
    {"--frames", "N", "headless: run N frames, then exit (default: until the script's last event)"},
    {"--data-dir", "DIR", "keep the saved progress in DIR instead of the user's data folder"},
    {"--resources", "DIR", "read the game's assets from DIR"},
    {"--sound", "on|off", "the host's answer to the game's sound question (default on)"},
    {"--script", "FILE", "apply input events from FILE, one \"FRAME VERB ARGS\" a line"},
    {"--no-vsync", nullptr, "desktop: do not wait for the display's refresh"},
    {"--fullscreen", nullptr, "desktop: start in fullscreen (F11 or Alt+Enter toggles)"},
    {"--frame-rate", "N", "desktop: draw N frames a second (1 to 500) instead of the display's rate"},
    {"--start-level", "N", "open the battle of level index N (0 to 35) at once, for practice and tests"},
    {"--date", "YYYY-MM-DD", "headless: date the high scores with this day instead of today"},
    {"--language", "zh|en", "show the game in Chinese or English (default: the saved choice, else the locale)"},
    {"--version", nullptr, "show the version and exit"},
    {"--autopilot", nullptr, "let the autopilot play, from the menus on"},
    {"--pilot", "careful|weave", "the autopilot's style (implies --autopilot; default careful)"},
    {"--campaign", nullptr, "headless: the autopilot plays every level from a fresh save; prints a table"},
    {"--record", "FILE", "write every input of the session, with its frame, to FILE"},
    {"--replay", "FILE", "play a recorded session back exactly (--script adds snapshots only)"},
    {"--verbose", nullptr, "also print the game's running commentary, not only its warnings and errors"},
    {"--help", nullptr, "show this list"},
};

void printHelp() {
    std::printf("usage: pelagor [options]\n\n");
    for (const OptionInfo& option : kOptions) {
        std::string left = option.name;
        if (option.argument) left += std::string(" ") + option.argument;
        std::printf("  %-20s %s\n", left.c_str(), option.help);
    }
    std::printf("\nscript verbs: down X Y, move X Y, up X Y, tap X Y, back, background, foreground,\n"
                "snapshot PATH, screenshot PATH (window only), quit; X and Y in design points.\n"
                "window only: key down|up KEYNAME, unfocus, pad attach|detach, pad axis leftx|lefty VALUE,\n"
                "pad button BUTTON down|up (a virtual game controller).\n");
}

const OptionInfo* findOption(const char* name) {
    for (const OptionInfo& option : kOptions) {
        if (std::strcmp(option.name, name) == 0) return &option;
    }
    return nullptr;
}

// A whole decimal number from low to high, nothing before or after it.
bool parseNumber(const char* text, long low, long high, long& value) {
    const char* end = text + std::strlen(text);
    long parsed = 0;
    const auto [stop, error] = std::from_chars(text, end, parsed);
    if (error != std::errc() || stop != end || stop == text || parsed < low || parsed > high) return false;
    value = parsed;
    return true;
}

// A calendar day written YYYY-MM-DD; months 1 to 12, days 1 to 31.
bool parseDate(const char* text, HostOptions& options) {
    int year = 0;
    int month = 0;
    int day = 0;
    char tail = 0;
    if (std::sscanf(text, "%4d-%2d-%2d%c", &year, &month, &day, &tail) != 3) return false;
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > 31) return false;
    options.dateYear = year;
    options.dateMonth = month;
    options.dateDay = day;
    return true;
}

// Store one option's value; false with a message when the value is not acceptable.
bool applyOption(HostOptions& options, const std::string& name, const char* value) {
    if (name == "--headless") options.headless = true;
    else if (name == "--help") options.help = true;
    else if (name == "--version") options.version = true;
    else if (name == "--verbose") options.verbose = true;
    else if (name == "--no-vsync") options.vsync = false;
    else if (name == "--fullscreen") options.fullscreen = true;
    else if (name == "--data-dir") options.dataDir = value;
    else if (name == "--resources") options.resources = value;
    else if (name == "--script") options.script = value;
    else if (name == "--autopilot") options.autopilot = true;
    else if (name == "--campaign") options.campaign = true;
    else if (name == "--record") options.record = value;
    else if (name == "--replay") options.replay = value;
    else if (name == "--pilot") {
        if (std::strcmp(value, "careful") != 0 && std::strcmp(value, "weave") != 0) {
            std::fprintf(stderr, "pelagor: --pilot takes careful or weave, not \"%s\"\n", value);
            return false;
        }
        options.pilotStyle = value;
        options.autopilot = true;
    }
    else if (name == "--frames") {
        if (!parseNumber(value, 0, kMaxFrames, options.frames)) {
            std::fprintf(stderr, "pelagor: --frames needs a number from 0 to %ld, not \"%s\"\n", kMaxFrames, value);
            return false;
        }
    } else if (name == "--frame-rate") {
        long rate = 0;
        if (!parseNumber(value, 1, kMaxFrameRate, rate)) {
            std::fprintf(stderr, "pelagor: --frame-rate needs a number from 1 to %d, not \"%s\"\n", kMaxFrameRate,
                         value);
            return false;
        }
        options.frameRate = static_cast<int>(rate);
    } else if (name == "--start-level") {
        long level = 0;
        if (!parseNumber(value, 0, game_shape::kLastLevelIndex, level)) {
            std::fprintf(stderr, "pelagor: --start-level needs a level index from 0 to %d, not \"%s\"\n", game_shape::kLastLevelIndex,
                         value);
            return false;
        }
        options.startLevel = static_cast<int>(level);
    } else if (name == "--date") {
        if (!parseDate(value, options)) {
            std::fprintf(stderr, "pelagor: --date needs a day written YYYY-MM-DD, not \"%s\"\n", value);
            return false;
        }
    } else if (name == "--language") {
        if (std::strcmp(value, "zh") != 0 && std::strcmp(value, "en") != 0) {
            std::fprintf(stderr, "pelagor: --language takes zh or en, not \"%s\"\n", value);
            return false;
        }
        options.language = value;
    } else if (name == "--sound") {
        if (std::strcmp(value, "on") != 0 && std::strcmp(value, "off") != 0) {
            std::fprintf(stderr, "pelagor: --sound takes on or off, not \"%s\"\n", value);
            return false;
        }
        options.soundOn = std::strcmp(value, "on") == 0;
    }
    return true;
}

// Options that each decide where the input comes from, or where it goes, cannot share a run:
// a replay recorded again could overwrite the very file it plays.
constexpr std::pair<const char*, const char*> kClashes[] = {
    {"--record", "--replay"},   {"--autopilot", "--replay"}, {"--pilot", "--replay"},
    {"--campaign", "--replay"}, {"--campaign", "--record"},  {"--campaign", "--start-level"},
};

bool refuseClashes(const std::set<const OptionInfo*>& given) {
    for (const auto& [first, second] : kClashes) {
        if (given.count(findOption(first)) && given.count(findOption(second))) {
            std::fprintf(stderr, "pelagor: %s and %s cannot be given together\n", first, second);
            return false;
        }
    }
    return true;
}

bool parseArguments(int argc, char** argv, HostOptions& options) {
    std::set<const OptionInfo*> given;
    for (int i = 1; i < argc; ++i) {
        const OptionInfo* option = findOption(argv[i]);
        if (!option) {
            std::fprintf(stderr, "pelagor: unknown option \"%s\" (see --help)\n", argv[i]);
            return false;
        }
        const char* value = nullptr;
        if (option->argument) {
            if (i + 1 >= argc || argv[i + 1][0] == '\0') {
                std::fprintf(stderr, "pelagor: %s needs %s%s\n", option->name, option->argument,
                             i + 1 < argc ? ", not an empty value" : "");
                return false;
            }
            value = argv[++i];
        }
        // Which of two values was meant cannot be guessed.
        if (!given.insert(option).second) {
            std::fprintf(stderr, "pelagor: %s is given more than once\n", option->name);
            return false;
        }
        if (!applyOption(options, option->name, value)) return false;
    }
    return refuseClashes(given);
}

}  // namespace

int main(int argc, char** argv) {
    HostOptions options;
    if (!parseArguments(argc, argv, options)) return kUsageError;
    if (options.help) {
        printHelp();
        return 0;
    }
    if (options.version) {
        std::printf("pelagor %s\n", PELAGOR_VERSION);
        return 0;
    }
    engine::setTraceToStderr(options.verbose);
    if (options.campaign) return runCampaign(options);
    if (options.headless) return runHeadless(options);
#ifdef PELAGOR_HAVE_SDL
    return runDesktopHost(options);
#else
    std::fprintf(stderr, "pelagor: this build has no window support; run it with --headless\n");
    return kUsageError;
#endif
}
