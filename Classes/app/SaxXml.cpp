#include "app/SaxXml.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

void SaxXml::Record::set(const std::string& key, const std::string& value) {
    for (auto& entry : entries_) {
        if (entry.first == key) {
            entry.second = value;
            return;
        }
    }
    entries_.emplace_back(key, value);
}

const std::string* SaxXml::Record::find(const std::string& key) const {
    for (const auto& entry : entries_) {
        if (entry.first == key)
            return &entry.second;
    }
    return nullptr;
}

SaxXml::SaxXml(std::string name) : recordName(std::move(name)) {}

SaxXml* SaxXml::parserWithFile(const std::string& fileName, const std::string& recordName) {
    SaxXml* reader = new SaxXml(recordName);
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
    engine::log("%s,%s", fullPath.c_str(), fileName.c_str());
    return parser.parseFile(fullPath, "UTF-8");
}

void SaxXml::startElement(const std::string& name, const engine::XmlAttributes& attributes) {
    elementName = name;
    if (!inRoot) {
        // The root's own attributes carry no record data.
        inRoot = true;
        rootName = name;
        return;
    }
    for (const auto& [key, value] : attributes) current.set(key, value);
}

void SaxXml::textHandler(const std::string& content) {
    text = content;
    if (!rootName.empty())
        current.set(elementName, text);
}

void SaxXml::endElement(const std::string& name) {
    closingName = name;
    if (closingName == recordName) {
        records_.push_back(std::move(current));
        current = Record();
    } else if (closingName == rootName) {
        engine::log("close xml read!");
        inRoot = false;
        rootName.clear();
    }
}
