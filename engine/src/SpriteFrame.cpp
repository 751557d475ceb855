/*
 * Reads sprite sheets, plain text with a header line followed by texture and frame lines, into one
 * shared table of named frames. Loading a sheet passes its text to the parser, which gets pictures
 * from the texture cache and files each frame under its name. Sheet names are remembered as loaded
 * or failed, so a sheet is read once until the cache is emptied. A change to the table raises a
 * generation counter, which lets holders of a looked-up frame notice that it may be stale.
 */
#include "engine/SpriteFrame.h"

#include <sstream>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine {

SpriteFrame::SpriteFrame(Texture* texture, const Rect& rect, std::string name)
    : texture_(texture), rect_(rect), name_(std::move(name)) {}

SpriteFrame* SpriteFrame::create(Texture* texture, const Rect& rect, std::string name) {
    return makeAutoreleased<SpriteFrame>(texture, rect, std::move(name));
}

SpriteFrameCache& SpriteFrameCache::instance() {
    // Never destroyed, so objects released late at exit still find it.
    static SpriteFrameCache* cache = new SpriteFrameCache();
    return *cache;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& sheetName) {
    if (loadedSheets_.count(sheetName))
        return true;
    // A bad sheet is reported once; callers that load it for every unit must not flood the log.
    if (failedSheets_.count(sheetName))
        return false;
    const std::string fullPath = FileUtils::instance().fullPathForFilename(sheetName);
    const std::optional<std::string> text = FileUtils::instance().readFile(fullPath);
    if (!text) {
        log("sheet: cannot read \"%s\"; its frames are missing", sheetName.c_str());
    }
    if (!text || !parseSheet(sheetName, *text)) {
        failedSheets_.insert(sheetName);
        return false;
    }
    loadedSheets_.insert(sheetName);
    return true;
}

bool SpriteFrameCache::parseSheet(const std::string& sheetName, const std::string& text) {
    std::istringstream in(text);
    std::string line;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test;
    // text after it on the line, such as a carriage return, does no harm.
    if (!std::getline(in, line) || line.rfind("pelagor-sheet 1", 0) != 0) {
        log("sheet: \"%s\" is not a sheet file (bad first line)", sheetName.c_str());
        return false;
    }
    Texture* texture = nullptr;
    int lineNumber = 1;
    while (std::getline(in, line)) {
        ++lineNumber;
        std::istringstream fields(line);
        std::string kind;
        if (!(fields >> kind) || kind[0] == '#')
            continue;
        if (kind == "texture") {
            std::string file;
            fields >> file;
            texture = TextureCache::instance().addImage(file);
            continue;
        }
        std::string name;
        float x, y, w, h;
        // A frame belongs to the latest texture line above it, so one that comes before any
        // texture line is malformed. Zero width or height is accepted.
        if (kind != "frame" || !texture || !(fields >> name >> x >> y >> w >> h) || w < 0 || h < 0) {
            log("sheet: \"%s\" line %d is malformed; the rest of the sheet is skipped", sheetName.c_str(),
                lineNumber);
            // Frames added from earlier lines stay in the table, although the sheet as a whole is
            // recorded as failed.
            return false;
        }
        addSpriteFrame(SpriteFrame::create(texture, {x, y, w, h}, name), name);
    }
    return true;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    // A name that is already present gets the new frame, so with two sheets sharing a name the
    // later one wins.
    frames_[name] = RefPtr<SpriteFrame>(frame);
    ++generation_;
}

SpriteFrame* SpriteFrameCache::spriteFrameByName(const std::string& name) {
    auto it = frames_.find(name);
    if (it != frames_.end())
        return it->second.get();
    if (reportedMissing_.insert(name).second)
        log("sheet: no frame named \"%s\"", name.c_str());
    return nullptr;
}

void SpriteFrameCache::removeAll() {
    frames_.clear();
    loadedSheets_.clear();
    failedSheets_.clear();
    reportedMissing_.clear();
    ++generation_;
}

}  // namespace engine
