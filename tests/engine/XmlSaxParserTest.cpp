/*
 * Checks that the parser turns XML into a clean series of delegate events and reports failures in
 * the log. The recording delegate flattens each event to one string, so a test compares a whole
 * parse with an expected list. Well-formed strings go through parse(), while the failure tests
 * build the parser themselves and capture the log around the call. Expat is also driven directly,
 * to prove that the text-joining cases really arrive in pieces.
 */
#include "engine/XmlSaxParser.h"

#include <expat.h>
#include <gtest/gtest.h>

#include "TestSupport.h"

namespace {

using engine::XmlAttributes;
using engine::XmlSaxParser;
using testsupport::LogCapture;

// Writes each event as one line so a whole parse compares as a list.
class RecordingDelegate : public engine::SaxDelegate {
  public:
    void startElement(const std::string& name, const XmlAttributes& attributes) override {
        std::string event = "start " + name;
        // Attributes are written in the order received, so the expected strings also fix that
        // order.
        for (const auto& [key, value] : attributes) event += " " + key + "=" + value;
        events.push_back(event);
    }
    void endElement(const std::string& name) override { events.push_back("end " + name); }
    // The brackets make leading and trailing blanks visible in a failed comparison.
    void textHandler(const std::string& text) override { events.push_back("text [" + text + "]"); }

    std::vector<std::string> events;
};

using Events = std::vector<std::string>;

Events parse(const std::string& xml) {
    RecordingDelegate delegate;
    XmlSaxParser parser(delegate);
    // A failed parse is reported but does not stop the helper, so the caller still compares the
    // events gathered up to the error.
    EXPECT_TRUE(parser.parseString(xml)) << xml;
    return delegate.events;
}

// How many pieces raw expat delivers the text in, to prove a case really is split.
int expatTextPieces(const std::string& xml) {
    int pieces = 0;
    XML_Parser parser = XML_ParserCreate("UTF-8");
    XML_SetUserData(parser, &pieces);
    // The handler runs once for each piece, and the counter reaches it through the user data
    // pointer. The text itself is ignored.
    XML_SetCharacterDataHandler(parser,
                                [](void* count, const XML_Char*, int) { ++*static_cast<int*>(count); });
    XML_Parse(parser, xml.data(), static_cast<int>(xml.size()), XML_TRUE);
    XML_ParserFree(parser);
    return pieces;
}

TEST(XmlSaxParserTest, ReportsElementsWithAttributesInDocumentOrder) {
    EXPECT_EQ(
        parse(R"(<Level id="1"><Data showtime="7" types1="3" mode="Repeate"/></Level>)"),
        (Events{"start Level id=1", "start Data showtime=7 types1=3 mode=Repeate", "end Data", "end Level"}));
}

TEST(XmlSaxParserTest, SkipsWhitespaceOnlyTextAndKeepsOtherTextUntrimmed) {
    EXPECT_EQ(
        parse("<r>\n  <a> 7 \n</a>\t\r\n  <b>x</b>\n</r>"),
        (Events{"start r", "start a", "text [ 7 \n]", "end a", "start b", "text [x]", "end b", "end r"}));
}

TEST(XmlSaxParserTest, TextAroundAChildIsReportedBeforeEachEvent) {
    // Text has to be handed over before a start tag as well as before an end tag; otherwise
    // "hello" and "world" would merge or arrive after b.
    EXPECT_EQ(parse("<a>hello<b/>world</a>"),
              (Events{"start a", "text [hello]", "start b", "end b", "text [world]", "end a"}));
}

TEST(XmlSaxParserTest, TextThatExpatSplitsArrivesInOnePiece) {
    struct Case {
        const char* xml;
        const char* text;
    };
    // Entities, a CDATA section, line breaks and character references each make expat deliver text
    // separately. The reference 4E2D, for instance, must come out as the three UTF-8 bytes E4 B8
    // AD, joined to its neighbours.
    const Case cases[] = {
        {"<t>fish &amp; chips</t>", "fish & chips"},
        {"<t>a<![CDATA[<b>]]>c</t>", "a<b>c"},
        {"<t>line one\nline two\nline three</t>", "line one\nline two\nline three"},
        {"<t>&#x4E2D;&#x6587; text</t>", "\xE4\xB8\xAD\xE6\x96\x87 text"},
        {"<t>&lt;&gt;&quot;&apos;</t>", "<>\"'"},
    };
    for (const Case& c : cases) {
        // If expat delivered a single piece, the comparison below would pass without any joining.
        ASSERT_GT(expatTextPieces(c.xml), 1) << "expat does not split " << c.xml;
        EXPECT_EQ(parse(c.xml), (Events{"start t", std::string("text [") + c.text + "]", "end t"})) << c.xml;
    }
}

TEST(XmlSaxParserTest, ParsesAFileWithUtf8Text) {
    testsupport::TempDir dir;
    testsupport::writeFile(
        dir.file("001.xml"),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Level>\n  <Data>\xE7\xAC\xAC</Data>\n</Level>\n");
    RecordingDelegate delegate;
    XmlSaxParser parser(delegate);

    EXPECT_TRUE(parser.parseFile(dir.file("001.xml")));
    EXPECT_EQ(delegate.events,
              (Events{"start Level", "start Data", "text [\xE7\xAC\xAC]", "end Data", "end Level"}));
}

TEST(XmlSaxParserTest, MalformedXmlIsLoggedWithFileAndLine) {
    struct Case {
        const char* xml;
        const char* where;
    };
    const Case cases[] = {
        {"<Level>\n<Data>\n</Level>\n", ":3:"},
        {"<Level>\n  <Data a=\"1\">\n", ":3:"},
        {"", ":1:"},
        {"<a/>\n<b/>", ":2:"},
        {"<a x=1/>", ":1:"},
    };
    testsupport::TempDir dir;
    const std::string path = dir.file("bad.xml");
    for (const Case& c : cases) {
        testsupport::writeFile(path, c.xml);
        RecordingDelegate delegate;
        XmlSaxParser parser(delegate);
        // A new capture for each case keeps the count of one line from including earlier failures.
        LogCapture log;

        EXPECT_FALSE(parser.parseFile(path)) << c.xml;
        ASSERT_EQ(log.lines().size(), 1u) << c.xml;
        EXPECT_NE(log.lines()[0].find(path + c.where), std::string::npos) << log.lines()[0];
    }
}

TEST(XmlSaxParserTest, MissingFileIsLoggedAndFails) {
    testsupport::TempDir dir;
    // The XML folder is not created in the temporary directory, so opening the file must fail.
    const std::string path = dir.file("XML/404.xml");
    RecordingDelegate delegate;
    XmlSaxParser parser(delegate);
    LogCapture log;

    EXPECT_FALSE(parser.parseFile(path));
    EXPECT_TRUE(delegate.events.empty());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find(path), std::string::npos) << log.lines()[0];
}

TEST(XmlSaxParserTest, UnknownEncodingFails) {
    RecordingDelegate delegate;
    XmlSaxParser parser(delegate);
    LogCapture log;

    // The document itself is well formed, so the encoding name is the sole cause of the failure.
    EXPECT_FALSE(parser.parseString("<a/>", "NO-SUCH-ENCODING"));
    EXPECT_EQ(log.lines().size(), 1u);
}

}  // namespace
