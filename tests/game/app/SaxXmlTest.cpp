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
        previousRoot = engine::FileUtils::instance().resourceRoot();
        engine::FileUtils::instance().setResourceRoot(dir.path());
    }
    void TearDown() override {
        engine::AutoreleasePool::current().drain();
        engine::FileUtils::instance().setResourceRoot(previousRoot);
    }

    SaxXml* read(const std::string& xml) {
        testsupport::writeFile(dir.file("level.xml"), xml);
        return SaxXml::parserWithFile("level.xml", "Data");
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
    EXPECT_EQ(read("<Level><Data showtime=\"1\"></Level>"), nullptr);
    EXPECT_EQ(read(""), nullptr);
}

}  // namespace
