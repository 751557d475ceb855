// The 36 shipped level files parse cleanly and hold only values the spawner can use.
#include <gtest/gtest.h>

#include <map>
#include <regex>

#include "AssetScan.h"
#include "engine/XmlSaxParser.h"

namespace {

using assetscan::listed;
using Record = std::map<std::string, std::string>;

// Collects the "Data" records the way the game's level reader does: keys from the attributes of
// every element inside the root and from the text of child elements.
class RecordCollector : public engine::SaxDelegate {
  public:
    void startElement(const std::string& name, const engine::XmlAttributes& attributes) override {
        element_ = name;
        // The first element becomes the root and its attributes are dropped; merged, they would
        // turn up as keys of the first record.
        if (root_.empty()) {
            root_ = name;
            return;
        }
        for (const auto& [key, value] : attributes) current_[key] = value;
    }
    void textHandler(const std::string& text) override {
        // Text directly inside a Data element is ignored. Other text is stored under its element's
        // name and replaces any value already there, including one from an attribute.
        if (!root_.empty() && element_ != "Data")
            current_[element_] = text;
    }
    void endElement(const std::string& name) override {
        // A record is complete only when its Data element closes; clearing current_ keeps its keys
        // out of the next one. The end of a child element changes nothing.
        if (name == "Data") {
            records.push_back(current_);
            current_.clear();
        } else if (name == root_) {
            root_.clear();
        }
    }

    std::vector<Record> records;

  private:
    std::string root_;
    std::string element_;
    Record current_;
};

// Both bounds are inclusive.
struct KeyRange {
    std::string key;
    int low;
    int high;
};

// Every key a record may hold, with the values the spawner accepts.
std::vector<KeyRange> levelKeys() {
    // The list comes to 14 keys: showtime and types0 to types12. A slot may be -1, which the test
    // below does not count as a spawn.
    std::vector<KeyRange> keys = {{"showtime", 1, 26}};
    for (int slot = 0; slot <= 11; ++slot) keys.push_back({"types" + std::to_string(slot), -1, 11});
    keys.push_back({"types12", -1, 12});  // stored but never spawned
    return keys;
}

class LevelFilesTest : public ::testing::TestWithParam<int> {};

TEST_P(LevelFilesTest, ParsesWithEveryValueInRange) {
    char name[32];
    // Zero-padded to three digits: level 7 reads XML/007.xml.
    std::snprintf(name, sizeof name, "XML/%03d.xml", GetParam());
    const std::string path = (assetscan::kResourceDir / name).string();

    RecordCollector collector;
    // Must exist before the parse starts, so that what the parser logs is caught: a file that
    // parses but logs something still fails.
    assetscan::LogCapture log;
    const bool parsed = engine::XmlSaxParser(collector).parseFile(path);
    ASSERT_TRUE(parsed) << name << " does not parse:" << listed(log.lines());
    EXPECT_TRUE(log.lines().empty()) << name << " logged while parsing:" << listed(log.lines());
    // Stops the test here, because front() below needs at least one record.
    ASSERT_FALSE(collector.records.empty()) << name << " has no Data records";

    const std::vector<KeyRange> keys = levelKeys();
    const std::regex integer("-?[0-9]+");
    std::vector<std::string> problems;
    for (const KeyRange& key : keys) {
        // Only the first record must hold every key; later ones may leave some out.
        if (!collector.records.front().count(key.key))
            problems.push_back("record 1 lacks " + key.key);
    }
    bool spawnsAnything = false;
    for (size_t i = 0; i < collector.records.size(); ++i) {
        const std::string record = "record " + std::to_string(i + 1) + ": ";
        for (const auto& [key, value] : collector.records[i]) {
            // The order of these checks matters: the key must be known before range is read, and
            // the text must be a whole integer before std::stoi, which would take "3x" as 3 and
            // throw on "x".
            const auto range =
                std::find_if(keys.begin(), keys.end(), [&](const KeyRange& k) { return k.key == key; });
            if (range == keys.end()) {
                problems.push_back(record + "unknown key " + key + "=" + value);
            } else if (!std::regex_match(value, integer)) {
                problems.push_back(record + key + "=\"" + value + "\" is not an integer");
            } else if (const int n = std::stoi(value); n < range->low || n > range->high) {
                problems.push_back(record + key + "=" + value + " outside " + std::to_string(range->low) +
                                   ".." + std::to_string(range->high));
            } else {
                // Only values in range get here. showtime is at least 1 and would set the flag in
                // any level, so it is left out, as is types12. Zero counts: types3=0 spawns,
                // types3=-1 does not.
                spawnsAnything |= key != "showtime" && key != "types12" && n >= 0;
            }
        }
    }
    if (!spawnsAnything)
        problems.push_back("no record spawns an enemy");
    EXPECT_TRUE(problems.empty()) << name << " has " << problems.size() << " problems:" << listed(problems);
}

// Range leaves out its end, so this runs levels 1 to 36.
INSTANTIATE_TEST_SUITE_P(AllLevels, LevelFilesTest, ::testing::Range(1, 37),
                         [](const ::testing::TestParamInfo<int>& info) {
                             // GoogleTest wants unique names of letters, digits and underscores
                             // here, such as Level7.
                             return "Level" + std::to_string(info.param);
                         });

}  // namespace
