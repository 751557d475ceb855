#pragma once
// Event-driven XML reading: elements and text are handed to a delegate as they are read.
#include <string>
#include <utility>
#include <vector>

namespace engine {

// Attribute name/value pairs of one element, in document order.
using XmlAttributes = std::vector<std::pair<std::string, std::string>>;

// Receives the events of an XmlSaxParser.
class SaxDelegate {
  public:
    virtual ~SaxDelegate() = default;

    // An element opened, with its attributes in document order.
    virtual void startElement(const std::string& name, const XmlAttributes& attributes) = 0;

    // An element closed.
    virtual void endElement(const std::string& name) = 0;

    // A run of text that is not only whitespace, in one piece, untrimmed.
    virtual void textHandler(const std::string& text) = 0;
};

// Reads XML and reports its elements and text to a delegate.
class XmlSaxParser {
  public:
    // A parser reporting to delegate, which must outlive it.
    explicit XmlSaxParser(SaxDelegate& delegate);

    // Parse the file; logs a missing file or a parse error (file, line, reason) and returns false.
    bool parseFile(const std::string& fullPath, const char* encoding = "UTF-8");

    // Parse XML held in memory; logs a parse error and returns false.
    bool parseString(const std::string& xml, const char* encoding = "UTF-8");

  private:
    bool parse(const std::string& xml, const char* encoding, const std::string& sourceName);

    SaxDelegate& delegate_;
};

}  // namespace engine
