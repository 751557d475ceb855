/*
 * Reads XML with Expat and reports elements and text to a SaxDelegate in document order. parseFile
 * and parseString both end in parse, which ties a parser to a session object for the length of one
 * call. The session collects text pieces and delivers them just before the next start or end tag.
 * Failures are logged and returned as false, but events sent before a syntax error have already
 * reached the delegate.
 */
#include "engine/XmlSaxParser.h"

#include <expat.h>

#include <climits>
#include <memory>
#include <optional>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine {
namespace {

bool isXmlWhitespace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Empty text counts as whitespace too, so two tags in a row cause no text event.
bool isOnlyWhitespace(const std::string& text) {
    for (const char c : text) {
        if (!isXmlWhitespace(c))
            return false;
    }
    return true;
}

// Expat hands text over in pieces (at line ends, entities, CDATA edges, buffer ends), so it is
// gathered here and passed on whole when the next element event arrives.
class ExpatSession {
  public:
    explicit ExpatSession(SaxDelegate& delegate) : delegate_(delegate) {}

    // Expat takes plain C function pointers, so these static functions get the session back from
    // the user data pointer set in parse.
    static void XMLCALL onStart(void* session, const XML_Char* name, const XML_Char** attributes) {
        static_cast<ExpatSession*>(session)->start(name, attributes);
    }

    static void XMLCALL onEnd(void* session, const XML_Char* name) {
        static_cast<ExpatSession*>(session)->end(name);
    }

    static void XMLCALL onText(void* session, const XML_Char* text, int length) {
        // Expat's text has no terminating zero, so the length must be used.
        static_cast<ExpatSession*>(session)->text_.append(text, static_cast<size_t>(length));
    }

  private:
    void start(const XML_Char* name, const XML_Char** attributes) {
        // Text ahead of this tag belongs before it: in <a>hi<b/></a>, "hi" is reported before b
        // starts.
        deliverText();
        attributes_.clear();
        // Expat passes names and values in turn, ended by a null name: id, 7, null makes one pair.
        for (const XML_Char** pair = attributes; pair[0]; pair += 2)
            attributes_.emplace_back(pair[0], pair[1]);
        name_ = name;
        delegate_.startElement(name_, attributes_);
    }

    void end(const XML_Char* name) {
        deliverText();
        name_ = name;
        delegate_.endElement(name_);
    }

    void deliverText() {
        // Text made up of nothing but whitespace, such as indentation between tags, is dropped.
        // Other text goes out whole, with its leading and trailing blanks.
        if (!isOnlyWhitespace(text_))
            delegate_.textHandler(text_);
        text_.clear();
    }

    SaxDelegate& delegate_;
    // Reused between events so a long file does not allocate per element.
    std::string text_;
    std::string name_;
    XmlAttributes attributes_;
};

// Lets unique_ptr free the parser on each way out of parse, early returns included.
struct ParserDeleter {
    void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};

}  // namespace

XmlSaxParser::XmlSaxParser(SaxDelegate& delegate) : delegate_(delegate) {}

bool XmlSaxParser::parseFile(const std::string& fullPath, const char* encoding) {
    const std::optional<std::string> xml = FileUtils::instance().readFile(fullPath);
    if (!xml) {
        log("XmlSaxParser: cannot read %s", fullPath.c_str());
        return false;
    }
    return parse(*xml, encoding, fullPath);
}

bool XmlSaxParser::parseString(const std::string& xml, const char* encoding) {
    return parse(xml, encoding, "<string>");
}

// A null encoding leaves the choice to Expat, which goes by the document itself. sourceName serves
// the log messages alone.
bool XmlSaxParser::parse(const std::string& xml, const char* encoding, const std::string& sourceName) {
    const std::unique_ptr<XML_ParserStruct, ParserDeleter> parser(XML_ParserCreate(encoding));
    if (!parser) {
        log("XmlSaxParser: cannot create a parser for encoding %s", encoding ? encoding : "(none)");
        return false;
    }
    // XML_Parse takes its length as an int, so a larger size would not survive the cast below.
    if (xml.size() > static_cast<size_t>(INT_MAX)) {
        log("XmlSaxParser: %s is too large to parse", sourceName.c_str());
        return false;
    }
    // Lives on the stack and is reached through a raw pointer, so it must outlast the XML_Parse
    // call.
    ExpatSession session(delegate_);
    XML_SetUserData(parser.get(), &session);
    XML_SetElementHandler(parser.get(), ExpatSession::onStart, ExpatSession::onEnd);
    XML_SetCharacterDataHandler(parser.get(), ExpatSession::onText);
    // The whole document goes in at once. XML_TRUE marks it as the last piece, which makes an
    // unclosed element an error rather than a wait for more input.
    if (XML_Parse(parser.get(), xml.data(), static_cast<int>(xml.size()), XML_TRUE) == XML_STATUS_OK)
        return true;
    log("XmlSaxParser: %s:%lu:%lu: %s", sourceName.c_str(),
        static_cast<unsigned long>(XML_GetCurrentLineNumber(parser.get())),
        static_cast<unsigned long>(XML_GetCurrentColumnNumber(parser.get())),
        XML_ErrorString(XML_GetErrorCode(parser.get())));
    return false;
}

}  // namespace engine
