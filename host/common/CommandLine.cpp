/*
 * Turns command line arguments into host options and collects a message for each argument it
 * refuses. One table describes the options, and both the parser and the help text are driven by
 * it. Each row carries a function that checks the value and stores it; an empty string from it
 * means success. Parsing goes on after a refusal, so the user sees all the problems at once, and
 * pairs that contradict each other are checked at the end. The options may be partly filled when
 * there are refusals, so the caller has to look at the returned list first.
 */
#include "CommandLine.h"

#include <algorithm>

#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <set>
#include <string_view>
#include <utility>

#include "Persona.h"
#include "app/GameShape.h"

namespace {

// Used for both the accepted range and the help text, so the two cannot drift apart.
constexpr long kMaxFrameRate = 500;
constexpr long kMaxSeeds = 10'000;

using Apply = decltype(CommandLineOption::apply);

// printf into a string, for the refusals.
[[gnu::format(printf, 1, 2)]] std::string printed(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    // Formatting takes two passes, one to measure and one to write, and the first uses up its
    // argument list, so the second needs a copy.
    va_list again;
    va_copy(again, arguments);
    std::string text(size_t(std::vsnprintf(nullptr, 0, format, arguments)), '\0');
    // The size passed counts the terminator, which lands on the string's own closing zero.
    // "--frames needs N" measures 16 and is written with a limit of 17.
    std::vsnprintf(text.data(), text.size() + 1, format, again);
    va_end(again);
    va_end(arguments);
    return text;
}

// Builds the function for an option without a value. The pointer to member selects the field to
// set, and passing false lets an option such as --no-vsync switch something off.
Apply flag(bool HostOptions::*field, bool value = true) {
    return [field, value](const CommandLineOption&, HostOptions& options, const char*) {
        options.*field = value;
        return std::string();
    };
}

// Takes the value as it is; parseCommandLine has already refused an empty one.
Apply text(std::string HostOptions::*field) {
    return [field](const CommandLineOption&, HostOptions& options, const char* value) {
        options.*field = value;
        return std::string();
    };
}

// A whole decimal number from low to high, nothing before or after it; what names it
// ("a number", "a level index") goes into the refusal.
Apply number(long low, long high, const char* what, std::function<void(HostOptions&, long)> store) {
    // Captured by copy, because the returned function outlives this call. Only the pointer of what
    // is copied, so it has to be a string literal or something else that lasts as long.
    return [=](const CommandLineOption& self, HostOptions& options, const char* value) {
        const char* end = value + std::strlen(value);
        long parsed = 0;
        const auto [stop, error] = std::from_chars(value, end, parsed);
        // The parser stops at the first character that does not fit, so "12x" leaves stop short of
        // the end and is refused. A leading space or plus sign fails as well, and a number too
        // large for long comes back as an error instead of wrapping.
        if (error != std::errc() || stop != end || stop == value || parsed < low || parsed > high)
            return printed("%s needs %s from %ld to %ld, not \"%s\"", self.name, what, low, high, value);
        store(options, parsed);
        return std::string();
    };
}

// Whether value is one of the words the placeholder lists ("careful|weave").
bool isListed(std::string_view value, std::string_view words) {
    for (size_t start = 0;;) {
        const size_t bar = words.find('|', start);
        // Compares whole words only: against "careful|weave" the first round tests "careful" and
        // the second, from position 8, "weave", so "care" matches neither. In the last round bar
        // is npos, and the oversized length is cut at the end of the string.
        if (words.substr(start, bar - start) == value)
            return true;
        if (bar == std::string_view::npos)
            return false;
        start = bar + 1;
    }
}

// One of the words the placeholder lists.
Apply choice(std::function<void(HostOptions&, const std::string&)> store) {
    // The accepted words are read from the option's own placeholder, so adding a word there
    // changes the help, the check and the refusal together. An option that uses this must
    // therefore have a placeholder.
    return
        [store = std::move(store)](const CommandLineOption& self, HostOptions& options, const char* value) {
            if (!isListed(value, self.value)) {
                std::string words = self.value;
                // Rewrites the separators for the message, so "easy|normal|hard" reads "easy or
                // normal or hard".
                for (size_t bar; (bar = words.find('|')) != std::string::npos;) words.replace(bar, 1, " or ");
                return printed("%s takes %s, not \"%s\"", self.name, words.c_str(), value);
            }
            store(options, value);
            return std::string();
        };
}

// A calendar day written YYYY-MM-DD.
std::string applyDate(const CommandLineOption& self, HostOptions& options, const char* value) {
    int year = 0;
    int month = 0;
    int day = 0;
    char tail = 0;
    // The extra %c catches anything after the day: "2024-05-06x" fills four fields instead of
    // three and is refused. Nothing is stored until the whole date has passed.
    if (std::sscanf(value, "%4d-%2d-%2d%c", &year, &month, &day, &tail) != 3 ||
        !isCalendarDay(year, month, day))
        return printed("%s needs a day written %s, not \"%s\"", self.name, self.value, value);
    options.dateYear = year;
    options.dateMonth = month;
    options.dateDay = day;
    return std::string();
}

// Levels A-B, counted from 1 as the game shows them: A and B from 1 to the last level, A <= B.
std::string applyLevels(const CommandLineOption& self, HostOptions& options, const char* value) {
    int first = 0, last = 0;
    char tail = 0;
    const int count = game_shape::kLevelCount;
    // As with the date, a third field means trailing text. A single level is written with both
    // ends equal, such as "3-3".
    if (std::sscanf(value, "%d-%d%c", &first, &last, &tail) != 2 || first < 1 || last > count || first > last)
        return printed("%s needs levels written %s from 1 to %d, not \"%s\"", self.name, self.value, count,
                       value);
    // The fields count from 0, so "3-5" is stored as 2 and 4.
    options.firstLevel = first - 1;
    options.lastLevel = last - 1;
    return std::string();
}

std::string fromTo(long low, long high) {
    return "(" + std::to_string(low) + " to " + std::to_string(high) + ")";
}

// A row holds the name, the placeholder, the description, the hosts that offer it, and the
// function that applies it. A null placeholder marks an option without a value, and the parser
// then leaves the next argument alone. The help lists the options in the order of these rows.
std::vector<CommandLineOption> buildOptions() {
    const long lastLevel = game_shape::kLastLevelIndex;
    // Static because the table keeps only a pointer to its characters and is itself kept until the
    // program ends.
    static const std::string pilots = pilot::styleNames();
    constexpr OfferedTo kDesktop = OfferedTo::Desktop;
    constexpr OfferedTo kEveryHost = OfferedTo::EveryHost;
    return {
        {"--headless", nullptr, "run without a window or audio device, in fixed 1/60 s steps", kDesktop,
         flag(&HostOptions::headless)},
        {"--frames", "N", "headless: run N frames, then exit (default: until the script's last event)",
         kDesktop, number(0, kMaxFrames, "a number", [](HostOptions& o, long n) { o.frames = n; })},
        {"--data-dir", "DIR", "keep the saved progress in DIR instead of the user's data folder", kDesktop,
         text(&HostOptions::dataDir)},
        {"--read-only", nullptr,
         "headless: only read the data folder, saving nothing, even while another game holds it", kDesktop,
         flag(&HostOptions::readOnly)},
        {"--resources", "DIR", "read the game's assets from DIR", kDesktop, text(&HostOptions::resources)},
        {"--sound", "on|off", "the host's answer to the game's sound question (default on)", kDesktop,
         choice([](HostOptions& o, const std::string& word) { o.soundOn = word == "on"; })},
        {"--script", "FILE", "apply input events from FILE, one \"FRAME VERB ARGS\" a line", kDesktop,
         text(&HostOptions::script)},
        {"--no-vsync", nullptr, "desktop: do not wait for the display's refresh", kDesktop,
         flag(&HostOptions::vsync, false)},
        {"--fullscreen", nullptr, "desktop: start in fullscreen (F11 or Alt+Enter toggles)", kDesktop,
         flag(&HostOptions::fullscreen)},
        {"--frame-rate", "N",
         "desktop: draw N frames a second " + fromTo(1, kMaxFrameRate) + " instead of the display's rate",
         kDesktop,
         number(1, kMaxFrameRate, "a number", [](HostOptions& o, long n) { o.frameRate = int(n); })},
        {"--start-level", "N",
         "open the battle of level index N " + fromTo(0, lastLevel) + " at once, for practice and tests",
         kEveryHost,
         number(0, lastLevel, "a level index", [](HostOptions& o, long n) { o.startLevel = int(n); })},
        {"--date", "YYYY-MM-DD", "headless: date the high scores with this day instead of today", kDesktop,
         applyDate},
        {"--language", "zh|en",
         "show the game in Chinese or English (default: the saved choice, else the locale)", kEveryHost,
         choice([](HostOptions& o, const std::string& word) { o.language = word; })},
        {"--version", nullptr, "show the version and exit", kDesktop, flag(&HostOptions::version)},
        {"--autopilot", nullptr, "let the autopilot play, from the menus on", kEveryHost,
         flag(&HostOptions::autopilot)},
        {"--pilot", pilots.c_str(), "the autopilot's style (implies --autopilot; default careful)", kDesktop,
         choice([](HostOptions& o, const std::string& word) {
             o.pilotStyle = word;
             // Choosing a style switches the autopilot on too, so --autopilot need not be given
             // with it.
             o.autopilot = true;
         })},
        {"--campaign", nullptr, "headless: the autopilot plays every level from a fresh save; prints a table",
         kDesktop, flag(&HostOptions::campaign)},
        {"--seeds", "N", "campaign: play N fresh saves, the pilot's seeds 1 to N, side by side", kDesktop,
         number(1, kMaxSeeds, "a number", [](HostOptions& o, long n) { o.seeds = int(n); })},
        {"--levels", "A-B", "campaign: play levels A to B (from 1), starting with A unlocked", kDesktop,
         applyLevels},
        {"--difficulty", "easy|normal|hard",
         "choose the difficulty at launch, as the options screen does, and keep it (default: the saved "
         "choice)",
         kEveryHost, choice([](HostOptions& o, const std::string& word) { o.difficulty = word; })},
        {"--csv", "FILE", "campaign: write one row per battle to FILE", kDesktop, text(&HostOptions::csv)},
        {"--record", "FILE", "write every input of the session, with its frame, to FILE", kDesktop,
         text(&HostOptions::record)},
        {"--replay", "FILE", "play a recorded session back exactly (--script adds snapshots only)", kDesktop,
         text(&HostOptions::replay)},
        {"--verbose", nullptr, "also print the game's running commentary, not only its warnings and errors",
         kDesktop, flag(&HostOptions::verbose)},
        {"--help", nullptr, "show this list", kDesktop, flag(&HostOptions::help)},
    };
}

// Options that each decide where the input comes from, or where it goes, cannot share a run:
// a replay recorded again could overwrite the very file it plays.
constexpr std::pair<std::string_view, std::string_view> kClashes[] = {
    {"--record", "--replay"},
    {"--autopilot", "--replay"},
    {"--pilot", "--replay"},
    {"--campaign", "--replay"},
    {"--campaign", "--record"},
    {"--campaign", "--start-level"},
    // A recording starts from the saved difficulty, which its replay finds in the same folder.
    {"--difficulty", "--record"},
    {"--difficulty", "--replay"},
};

// The desktop host accepts every option; other hosts accept only those marked for every host.
bool offers(Host host, const CommandLineOption& option) {
    return host == Host::Desktop || option.offeredTo == OfferedTo::EveryHost;
}

// An option that this host does not offer is treated like one that does not exist, so the user
// gets the "unknown option" message. The returned pointer stays valid, because the table is never
// changed once built.
const CommandLineOption* findOption(std::string_view name, Host host) {
    for (const CommandLineOption& option : commandLineOptions()) {
        if (option.name == name && offers(host, option))
            return &option;
    }
    return nullptr;
}

}  // namespace

const std::vector<CommandLineOption>& commandLineOptions() {
    // Built on first use and then shared, which keeps the pointers and names taken from it valid
    // for the whole run.
    static const std::vector<CommandLineOption> options = buildOptions();
    return options;
}

std::string optionsHelp() {
    const auto leftOf = [](const CommandLineOption& option) {
        // The same text is used to measure the column and to print it: "--date YYYY-MM-DD" counts
        // as 17 characters.
        return option.value ? option.name + std::string(" ") + option.value : std::string(option.name);
    };
    // Every description starts in one column, past the longest option.
    int width = 0;
    for (const CommandLineOption& option : commandLineOptions())
        width = std::max(width, static_cast<int>(leftOf(option).size()));
    std::string help;
    // The star in the format takes the width as an argument, and the minus sign pads on the right,
    // so shorter options are filled up with spaces.
    for (const CommandLineOption& option : commandLineOptions())
        help += printed("  %-*s  %s\n", width, leftOf(option).c_str(), option.help.c_str());
    return help;
}

// Expects the arguments without the program name, since the first element is already looked up as
// an option. An empty result means that everything was accepted.
std::vector<std::string> parseCommandLine(std::span<char* const> args, HostOptions& options, Host host) {
    std::vector<std::string> refusals;
    // Holds the names as written on the command line, for the checks on repeats and clashes. It
    // stores views, which rely on the names in the table staying in place.
    std::set<std::string_view> given;
    for (size_t i = 0; i < args.size(); ++i) {
        const CommandLineOption* option = findOption(args[i], host);
        if (!option) {
            refusals.push_back(printed("unknown option \"%s\" (see --help)", args[i]));
            continue;
        }
        const char* value = nullptr;
        if (option->value) {
            // The argument that follows is taken as the value whatever it looks like: in "--frames
            // --headless" the number check refuses "--headless", which is not then read as an
            // option.
            const bool present = i + 1 < args.size();
            if (!present || args[i + 1][0] == '\0') {
                refusals.push_back(printed("%s needs %s%s", option->name, option->value,
                                           present ? ", not an empty value" : ""));
                // Steps over the empty value, which would otherwise be reported a second time as
                // an unknown option. When the value is absent altogether, this only moves past the
                // end and the loop stops.
                ++i;
                continue;
            }
            value = args[++i];
        }
        // Which of two values was meant cannot be guessed.
        if (!given.insert(option->name).second) {
            refusals.push_back(printed("%s is given more than once", option->name));
            continue;
        }
        std::string refusal = option->apply(*option, options, value);
        if (!refusal.empty())
            refusals.push_back(std::move(refusal));
    }
    // Goes by the options as typed and not by the fields they set. That is why --pilot needs its
    // own entry beside --autopilot, although it switches the autopilot on.
    for (const auto& [first, second] : kClashes) {
        if (given.contains(first) && given.contains(second))
            refusals.push_back(std::string(first) + " and " + std::string(second) +
                               " cannot be given together");
    }
    return refusals;
}
