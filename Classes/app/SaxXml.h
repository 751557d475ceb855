#pragma once
// A small event-driven reader that collects the records of an XML file as key/value lists.
#include <string>
#include <utility>
#include <vector>

#include "engine/Ref.h"
#include "engine/XmlSaxParser.h"

// Collects every element of one name (the record) into a list of text keys and values. Keys
// come from the attributes of every element inside the root and from element text.
class SaxXml : public engine::Ref, public engine::SaxDelegate {
  public:
    // One record's keys and values in the order first met; a repeated key replaces its value.
    class Record {
      public:
        // Store value under key, replacing an earlier value of the same key.
        void set(const std::string& key, const std::string& value);
        // The value under key, or null when the record has no such key.
        const std::string* find(const std::string& key) const;
        // Every key and value, in the order the keys were first stored.
        const std::vector<std::pair<std::string, std::string>>& entries() const { return entries_; }

      private:
        std::vector<std::pair<std::string, std::string>> entries_;
    };

    // A reader that has parsed the file, auto-released; null when the file could not be parsed.
    static SaxXml* parserWithFile(const std::string& fileName, const std::string& recordName);

    // Parse the resource file into records; false when it cannot be read or is not well-formed.
    bool initXmlParse(const std::string& fileName);

    // The finished records, in document order.
    const std::vector<Record>& records() const { return records_; }

    void startElement(const std::string& name, const engine::XmlAttributes& attributes) override;
    void endElement(const std::string& name) override;
    void textHandler(const std::string& text) override;

  private:
    explicit SaxXml(std::string recordName);

    std::string rootName;
    bool inRoot = false;
    std::vector<Record> records_;
    Record current;
    std::string recordName;
    std::string elementName;
    std::string closingName;
    std::string text;
};
