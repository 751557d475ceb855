#pragma once
// A small event-driven reader that collects the records of an XML file as key/value lists.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/Ref.h"
#include "engine/XmlSaxParser.h"

// Collects every element of one name (the record) into a list of text keys and values. Keys
// come from the attributes of every element inside the root and from element text.
class SaxXml : public engine::Ref, public engine::SaxDelegate {
  public:
    // Bounds a file may not pass, far above anything a real file needs, so that a hostile file is
    // refused or cut with one log line instead of stalling the game.
    struct Limits {
        size_t maxFileBytes;      // larger files are refused unread
        size_t maxRecords;        // records after these are left out
        size_t maxKeysPerRecord;  // new keys past these are left out of their record
        int maxDepth;             // a file nested deeper is refused
    };
    // Level files are under 5 KB, with 26 records of 14 keys, two elements deep.
    static constexpr Limits kDefaultLimits{1 << 20, 1000, 32, 16};

    // One record's keys and values in the order first met; a repeated key replaces its value.
    class Record {
      public:
        // Store value under key, replacing an earlier value of the same key; false when the key is
        // new and the record already holds maxKeys keys.
        bool set(const std::string& key, const std::string& value, size_t maxKeys = SIZE_MAX);
        // The value under key, or null when the record has no such key.
        const std::string* find(const std::string& key) const;
        // Every key and value, in the order the keys were first stored.
        const std::vector<std::pair<std::string, std::string>>& entries() const { return entries_; }

      private:
        std::vector<std::pair<std::string, std::string>> entries_;
    };

    // A reader that has parsed the file, auto-released; null when the file could not be parsed or
    // passed a limit that refuses it.
    static SaxXml* parserWithFile(const std::string& fileName, const std::string& recordName,
                                  const Limits& limits = kDefaultLimits);

    // Parse the resource file into records; false when it cannot be read, is not well-formed, is
    // too large or nested too deep.
    bool initXmlParse(const std::string& fileName);

    // The finished records, in document order.
    const std::vector<Record>& records() const { return records_; }

    void startElement(const std::string& name, const engine::XmlAttributes& attributes) override;
    void endElement(const std::string& name) override;
    void textHandler(const std::string& text) override;

  private:
    SaxXml(std::string recordName, const Limits& limits);
    bool fitsInSize(const std::string& fullPath, const std::string& fileName) const;
    void reportCuts(const std::string& fileName) const;

    Limits limits;
    int depth = 0;
    bool tooDeep = false;
    bool recordsCut = false;
    bool keysCut = false;

    std::string rootName;
    bool inRoot = false;
    std::vector<Record> records_;
    Record current;
    std::string recordName;
    std::string elementName;
    std::string closingName;
    std::string text;
};
