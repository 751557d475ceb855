/*
 * Reads an XML file in one pass and gathers its records while the parser runs. The factory creates
 * a reader, which checks the file's size and then hands itself to the parser as the delegate.
 * Start tags and text fill the one record under construction, and the record's end tag moves it to
 * the finished list. Limits that cut data only set flags during the parse; they are logged once
 * afterwards.
 */
#include "app/SaxXml.h"

#include <filesystem>
#include <system_error>

#include "engine/FileUtils.h"
#include "engine/Log.h"

bool SaxXml::Record::set(const std::string& key, const std::string& value, size_t maxKeys) {
    for (auto& entry : entries_) {
        if (entry.first == key) {
            entry.second = value;
            return true;
        }
    }
    // Checked after the search, so a full record still takes new values for keys it holds: with 32
    // of 32 keys, a repeated key succeeds and a 33rd fails.
    if (entries_.size() >= maxKeys)
        return false;
    entries_.emplace_back(key, value);
    return true;
}

const std::string* SaxXml::Record::find(const std::string& key) const {
    for (const auto& entry : entries_) {
        if (entry.first == key)
            return &entry.second;
    }
    return nullptr;
}

SaxXml::SaxXml(std::string name, const Limits& bounds) : limits(bounds), recordName(std::move(name)) {}

SaxXml* SaxXml::parserWithFile(const std::string& fileName, const std::string& recordName,
                               const Limits& limits) {
    SaxXml* reader = new SaxXml(recordName, limits);
    if (!reader->initXmlParse(fileName)) {
        reader->release();
        return nullptr;
    }
    reader->autorelease();
    return reader;
}

bool SaxXml::initXmlParse(const std::string& fileName) {
    engine::XmlSaxParser parser(*this);
    const std::string fullPath = engine::FileUtils::instance().fullPathForFilename(fileName);
    engine::trace("%s,%s", fullPath.c_str(), fileName.c_str());
    // The size test comes first, so an oversized file never reaches the parser.
    if (!fitsInSize(fullPath, fileName) || !parser.parseFile(fullPath, "UTF-8"))
        return false;
    // The callbacks cannot stop the parser; they ignore the rest of the file, and the refusal
    // comes here.
    if (tooDeep) {
        engine::log("%s is nested more than %d elements deep; it is not read", fileName.c_str(),
                    limits.maxDepth);
        return false;
    }
    reportCuts(fileName);
    return true;
}

bool SaxXml::fitsInSize(const std::string& fullPath, const std::string& fileName) const {
    std::error_code error;
    const auto bytes = std::filesystem::file_size(fullPath, error);
    // A size that cannot be told is left to the parser, which reports a missing file.
    if (error || bytes <= limits.maxFileBytes)
        return true;
    engine::log("%s is %llu bytes, more than the %zu a file may have; it is not read", fileName.c_str(),
                static_cast<unsigned long long>(bytes), limits.maxFileBytes);
    return false;
}

void SaxXml::reportCuts(const std::string& fileName) const {
    if (recordsCut)
        engine::log("%s has more than %zu records; only the first %zu are read", fileName.c_str(),
                    limits.maxRecords, limits.maxRecords);
    if (keysCut)
        engine::log("%s has a record with more than %zu keys; the keys past them are left out",
                    fileName.c_str(), limits.maxKeysPerRecord);
}

void SaxXml::startElement(const std::string& name, const engine::XmlAttributes& attributes) {
    // Past the depth limit the file is refused, so nothing more of it needs keeping.
    if (++depth > limits.maxDepth)
        tooDeep = true;
    if (tooDeep)
        return;
    elementName = name;
    if (!inRoot) {
        // The root's own attributes carry no record data.
        inRoot = true;
        rootName = name;
        return;
    }
    // The set call runs for every attribute even once keysCut is true, because |= does not
    // short-circuit.
    for (const auto& [key, value] : attributes) keysCut |= !current.set(key, value, limits.maxKeysPerRecord);
}

void SaxXml::textHandler(const std::string& content) {
    if (tooDeep)
        return;
    text = content;
    if (!rootName.empty())
        keysCut |= !current.set(elementName, text, limits.maxKeysPerRecord);
}

void SaxXml::endElement(const std::string& name) {
    // Counted down before the tooDeep check, matching the count up in startElement, which also
    // happens for ignored elements.
    --depth;
    if (tooDeep)
        return;
    closingName = name;
    if (closingName == recordName) {
        if (records_.size() < limits.maxRecords)
            records_.push_back(std::move(current));
        else
            recordsCut = true;
        // Starts the next record empty, whether this one was moved out or dropped past maxRecords.
        current = Record();
    } else if (closingName == rootName) {
        engine::trace("close xml read!");
        inRoot = false;
        rootName.clear();
    }
}
