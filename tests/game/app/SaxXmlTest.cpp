/*
 * Runs SaxXml on small files written to a temporary folder and checks the records, the log lines
 * and the refusals. The fixture makes that folder the resource root, and read() writes level.xml
 * there and parses its Data elements, giving null when the file is refused. Limits on bytes,
 * records, keys and depth can be passed in, so most limits are tested with short texts.
 */
#include "app/SaxXml.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "TestSupport.h"
#include "engine/FileUtils.h"
#include "engine/Ref.h"

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

class SaxXmlTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The FileUtils instance is shared by the whole process, so the old root is saved before
        // it is replaced; otherwise later tests would look for their files in this test's folder.
        previousRoot = engine::FileUtils::instance().resourceRoot();
        engine::FileUtils::instance().setResourceRoot(dir.path());
    }
    void TearDown() override {
        // Tests do not delete the readers they get; draining the pool releases the autoreleased
        // ones before the next test.
        engine::AutoreleasePool::current().drain();
        engine::FileUtils::instance().setResourceRoot(previousRoot);
    }

    // Writes over the same level.xml at each call, so one test can read several texts in turn.
    SaxXml* read(const std::string& xml, const SaxXml::Limits& limits = SaxXml::kDefaultLimits) {
        testsupport::writeFile(dir.file("level.xml"), xml);
        return SaxXml::parserWithFile("level.xml", "Data", limits);
    }

    testsupport::TempDir dir;
    testsupport::LogCapture log;
    std::string previousRoot;
};

TEST_F(SaxXmlTest, CollectsAttributesAndElementTextIntoOneRecordPerDataElement) {
    SaxXml* reader = read(R"(<Level name="ignored">
  <Data showtime="3" types0="1"/>
  <Data>
    <showtime>7</showtime>
    <slots types1="4" types2="5"/>
  </Data>
  <Data types0="2"><types0>6</types0></Data>
</Level>)");
    ASSERT_NE(reader, nullptr);
    ASSERT_EQ(reader->records().size(), 3u);
    EXPECT_EQ(reader->records()[0].entries(), (Entries{{"showtime", "3"}, {"types0", "1"}}));
    // The slots element has no text of its own, so it adds its attributes but no key named slots.
    EXPECT_EQ(reader->records()[1].entries(), (Entries{{"showtime", "7"}, {"types1", "4"}, {"types2", "5"}}));
    // Element text replaces the attribute of the same key met before it.
    EXPECT_EQ(reader->records()[2].entries(), (Entries{{"types0", "6"}}));
    EXPECT_NE(std::find(log.lines().begin(), log.lines().end(), "close xml read!"), log.lines().end());
}

TEST_F(SaxXmlTest, LogsThePathAndTheNameItReads) {
    ASSERT_NE(read("<Level/>"), nullptr);
    const std::string expected =
        engine::FileUtils::instance().fullPathForFilename("level.xml") + ",level.xml";
    EXPECT_NE(std::find(log.lines().begin(), log.lines().end(), expected), log.lines().end());
}

TEST_F(SaxXmlTest, RefusesMissingAndMalformedFiles) {
    EXPECT_EQ(SaxXml::parserWithFile("absent.xml", "Data"), nullptr);
    // Data is still open when Level closes.
    EXPECT_EQ(read("<Level><Data showtime=\"1\"></Level>"), nullptr);
    EXPECT_EQ(read(""), nullptr);
}

std::string repeated(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

TEST_F(SaxXmlTest, FilesPastALimitAreRefusedOrCutWithOneLineNamingFileAndLimit) {
    // In order: 200 bytes, 3 records, 2 keys in a record, 4 nested elements.
    constexpr SaxXml::Limits small{200, 3, 2, 4};
    // Comes to 107 bytes, below the 200 allowed, so the record limit is the one it meets.
    const std::string fiveRecords = "<L>" + repeated("<Data showtime=\"1\"/>", 5) + "</L>";
    // Too many records or keys cut the result, while too many bytes or levels refuse the file. L,
    // a, b and Data make 4 levels and pass; d inside L, a, b and c is the fifth and fails.
    const struct {
        const char* what;
        std::string xml;
        SaxXml::Limits limits;
        int records;  // -1: refused
        // Null: no message is expected.
        const char* logged;
    } cases[] = {
        {"records past the limit", fiveRecords, small, 3,
         "level.xml has more than 3 records; only the first 3"},
        {"keys past the limit", "<L><Data a=\"1\" b=\"2\" c=\"3\"><d>4</d></Data></L>", small, 1,
         "level.xml has a record with more than 2 keys"},
        {"a larger file", "<L>" + std::string(300, ' ') + "</L>", small, -1,
         "level.xml is 307 bytes, more than the 200 a file may have"},
        {"nesting past the limit", "<L><a><b><c><d/></c></b></a></L>", small, -1,
         "level.xml is nested more than 4 elements deep"},
        {"nesting at the limit", "<L><a><b><Data showtime=\"2\"/></b></a></L>", small, 1, nullptr},
        {"ten thousand deep", "<L>" + repeated("<a>", 10000) + repeated("</a>", 10000) + "</L>",
         SaxXml::kDefaultLimits, -1, "level.xml is nested more than 16 elements deep"},
        {"a file over a megabyte", "<L>" + std::string(1 << 20, ' ') + "</L>", SaxXml::kDefaultLimits, -1,
         "more than the 1048576 a file may have"},
    };
    for (const auto& c : cases) {
        // A fresh capture for each case keeps earlier messages out of the counts below.
        testsupport::LogCapture lines;
        SaxXml* reader = read(c.xml, c.limits);
        if (c.records < 0) {
            EXPECT_EQ(reader, nullptr) << c.what;
        } else {
            ASSERT_NE(reader, nullptr) << c.what;
            EXPECT_EQ(reader->records().size(), size_t(c.records)) << c.what;
        }
        if (c.logged) {
            EXPECT_EQ(lines.linesWith(c.logged), 1u) << c.what;
        }
        // The trailing space leaves out the path line, which ends in the bare name, so this counts
        // the limit messages and catches a second one.
        EXPECT_EQ(lines.linesWith("level.xml "), c.logged ? 1u : 0u) << c.what;
    }
}

TEST_F(SaxXmlTest, KeysPastTheLimitLeaveTheEarlierOnesAndReplacementsAlone) {
    SaxXml* reader = read("<L><Data a=\"1\" b=\"2\" c=\"3\"><a>9</a></Data></L>", {1 << 20, 10, 2, 16});
    ASSERT_NE(reader, nullptr);
    // The keys a and b fill the record, so c is dropped, yet the later a element still replaces
    // its value and keeps first place.
    EXPECT_EQ(reader->records()[0].entries(), (Entries{{"a", "9"}, {"b", "2"}}));
}

}  // namespace
