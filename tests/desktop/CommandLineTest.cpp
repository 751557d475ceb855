// The hosts' one options table: the browser host takes only the options its page passes, and a
// refused option stores nothing, so the page can play on with the rest.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "app/GameShape.h"

namespace {

// Feeds lists of words to the option parser and compares the refusal texts and the resulting
// options with exact expectations. Each call of parse() starts from a fresh Parsed, so the cases
// share no state and an option that was refused or not given still shows its default. The last two
// tests read the help text instead, one against the option table and one by its column layout.
struct Parsed {
    HostOptions options;
    std::vector<std::string> refusals;
};

Parsed parse(std::vector<std::string> words, Host host) {
    // The pointers lead into the by-value copy of the words, which lives until the return. No
    // program name goes in front: the first element is already an option.
    std::vector<char*> args;
    for (std::string& word : words) args.push_back(word.data());
    Parsed parsed;
    parsed.refusals = parseCommandLine(args, parsed.options, host);
    return parsed;
}

// Follows the game's level count, unlike the campaign cases below, which write 36 and 35 out.
const std::string kLastLevel = std::to_string(game_shape::kLastLevelIndex);

TEST(CommandLine, EachHostTakesTheOptionsItOffers) {
    const struct {
        std::vector<std::string> args;
        Host host;
        // An unknown option takes no value word with it, so "--pilot weave" on the web host gives
        // two refusals, while the known --difficulty with the bad word "extreme" gives one.
        std::vector<std::string> refusals;
    } cases[] = {
        {{"--start-level", kLastLevel, "--language", "en", "--autopilot"}, Host::Web, {}},
        {{"--start-level", kLastLevel, "--language", "en", "--autopilot"}, Host::Desktop, {}},
        {{"--headless"}, Host::Web, {"unknown option \"--headless\" (see --help)"}},
        {{"--data-dir", "/tmp/x"},
         Host::Web,
         {"unknown option \"--data-dir\" (see --help)", "unknown option \"/tmp/x\" (see --help)"}},
        {{"--pilot", "weave"}, Host::Desktop, {}},
        {{"--pilot", "weave"},
         Host::Web,
         {"unknown option \"--pilot\" (see --help)", "unknown option \"weave\" (see --help)"}},
        {{"--difficulty", "hard"}, Host::Desktop, {}},
        {{"--difficulty", "extreme"},
         Host::Desktop,
         {"--difficulty takes easy or normal or hard, not \"extreme\""}},
        {{"--difficulty", "easy", "--record", "run.rec"},
         Host::Desktop,
         {"--difficulty and --record cannot be given together"}},
        {{"--difficulty", "easy"}, Host::Web, {}},
    };
    // The first word names a failing case, so a case needs at least one.
    for (const auto& c : cases) {
        EXPECT_EQ(parse(c.args, c.host).refusals, c.refusals) << c.args.front();
    }
    // An empty refusal list does not show that the values were stored, so they are read back.
    const Parsed page = parse({"--start-level", kLastLevel, "--language", "en", "--autopilot"}, Host::Web);
    EXPECT_EQ(page.options.startLevel, game_shape::kLastLevelIndex);
    EXPECT_EQ(page.options.language, "en");
    EXPECT_TRUE(page.options.autopilot);
    EXPECT_EQ(parse({"--difficulty", "hard"}, Host::Desktop).options.difficulty, "hard");
    EXPECT_EQ(parse({"--difficulty", "extreme"}, Host::Desktop).options.difficulty, "");
}

TEST(CommandLine, EveryRefusalIsToldAndTheRestIsStillTaken) {
    const Parsed page = parse({"--start-level", std::to_string(game_shape::kLevelCount), "--language", "fr",
                               "--autopilot", "--language", "en"},
                              Host::Web);
    // The second --language counts as a repeat although the first was refused, and its "en" is
    // consumed without a refusal of its own.
    EXPECT_EQ(page.refusals, (std::vector<std::string>{
                                 "--start-level needs a level index from 0 to " + kLastLevel + ", not \"" +
                                     std::to_string(game_shape::kLevelCount) + "\"",
                                 "--language takes zh or en, not \"fr\"",
                                 "--language is given more than once",
                             }));
    EXPECT_EQ(page.options.startLevel, -1) << "a refused level opens the menu";
    EXPECT_EQ(page.options.language, "") << "neither the refused word nor the second one is taken";
    EXPECT_TRUE(page.options.autopilot);

    const Parsed clash = parse({"--campaign", "--start-level", "2"}, Host::Desktop);
    EXPECT_EQ(clash.refusals,
              std::vector<std::string>{"--campaign and --start-level cannot be given together"});
}

TEST(CommandLine, CampaignOptionsAreReadOrRefused) {
    const struct {
        std::vector<std::string> args;
        std::vector<std::string> refusals;
        // --levels counts from 1 but the options from 0, so "1-6" becomes 0 and 5. Refused or
        // absent options leave one seed and levels 0 to 35.
        int seeds, firstLevel, lastLevel;
    } cases[] = {
        {{"--pilot", "casual", "--seeds", "20", "--levels", "1-6"}, {}, 20, 0, 5},
        {{"--levels", "36-36"}, {}, 1, game_shape::kLastLevelIndex, game_shape::kLastLevelIndex},
        {{"--levels", "7-6"}, {"--levels needs levels written A-B from 1 to 36, not \"7-6\""}, 1, 0, 35},
        {{"--levels", "0-3"}, {"--levels needs levels written A-B from 1 to 36, not \"0-3\""}, 1, 0, 35},
        {{"--levels", "2-37"}, {"--levels needs levels written A-B from 1 to 36, not \"2-37\""}, 1, 0, 35},
        {{"--seeds", "0"}, {"--seeds needs a number from 1 to 10000, not \"0\""}, 1, 0, 35},
        {{"--pilot", "expert"},
         {"--pilot takes careful or weave or novice or casual or skilled, not \"expert\""},
         1,
         0,
         35},
    };
    for (const auto& c : cases) {
        const Parsed parsed = parse(c.args, Host::Desktop);
        EXPECT_EQ(parsed.refusals, c.refusals) << c.args.back();
        // Checked after a refusal too: "7-6" must leave 0 and 35, not a half-stored 6.
        EXPECT_EQ(parsed.options.seeds, c.seeds) << c.args.back();
        EXPECT_EQ(parsed.options.firstLevel, c.firstLevel) << c.args.back();
        EXPECT_EQ(parsed.options.lastLevel, c.lastLevel) << c.args.back();
    }
}

TEST(CommandLine, HelpListsEveryOptionOnceWithTheLevelRange) {
    const std::string help = optionsHelp();
    for (const CommandLineOption& option : commandLineOptions()) {
        // The line break and indent keep out mentions inside descriptions; the closing space keeps
        // out longer names that begin alike.
        const std::string line = std::string("\n  ") + option.name + " ";
        // The added line break lets the very first help line match as well.
        const size_t at = ("\n" + help).find(line);
        ASSERT_NE(at, std::string::npos) << option.name;
        EXPECT_EQ(("\n" + help).find(line, at + 1), std::string::npos) << option.name;
    }
    EXPECT_NE(help.find("level index N (0 to " + kLastLevel + ")"), std::string::npos) << help;
}

// Each description starts in the same column, however long its option is.
TEST(CommandLine, HelpDescriptionsStartInOneColumn) {
    std::istringstream lines(optionsHelp());
    std::set<size_t> columns;
    for (std::string line; std::getline(lines, line);) {
        // Starts past the two-space indent. In "  --seeds N  text" the name ends at 9, the gap
        // starts at 11 and the description at 13.
        const size_t optionEnd = line.find_first_of(' ', 2);
        ASSERT_NE(optionEnd, std::string::npos) << line;
        // The option's value words, then the gap of at least two spaces.
        const size_t gap = line.find("  ", optionEnd);
        ASSERT_NE(gap, std::string::npos) << line;
        columns.insert(line.find_first_not_of(' ', gap));
    }
    // An empty help text fails here too, with no column at all.
    EXPECT_EQ(columns.size(), 1u) << optionsHelp();
}

}  // namespace
