#pragma once
// Named rectangles of textures, loaded from sheets, and the cache that finds them by name.
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/Ref.h"
#include "engine/Texture.h"

namespace engine {

// A rectangle of a texture with the name the game knows it by.
class SpriteFrame : public Ref {
  public:
    // A frame of the texture's rectangle (pixels, origin top left), auto-released.
    static SpriteFrame* create(Texture* texture, const Rect& rect, std::string name = {});

    Texture* texture() const { return texture_.get(); }
    const Rect& rect() const { return rect_; }
    const std::string& name() const { return name_; }

  private:
    template <class T, class... Args>
    friend T* makeAutoreleased(Args&&... args);
    SpriteFrame(Texture* texture, const Rect& rect, std::string name);
    RefPtr<Texture> texture_;
    Rect rect_;
    std::string name_;
};

// Holds the frames of every loaded sheet by frame name.
//
// A sheet file is text: a "pelagor-sheet 1" line, a "texture FILE" line, then one
// "frame NAME X Y W H" line per frame (pixels, origin at the picture's top left).
class SpriteFrameCache {
  public:
    static SpriteFrameCache& instance();

    // Load a sheet's frames (once per sheet); a missing or bad file is logged once and gives false.
    bool addSpriteFramesWithFile(const std::string& sheetName);
    // Add one frame under a name.
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // The frame, or null (logged once per missing name).
    SpriteFrame* spriteFrameByName(const std::string& name);
    // Drop every frame (tests only).
    void removeAll();
    // Changes whenever a frame is added, replaced or dropped: a kept frame pointer is looked up
    // again when this differs from the value it was found under.
    unsigned generation() const { return generation_; }

  private:
    bool parseSheet(const std::string& sheetName, const std::string& text);

    std::unordered_map<std::string, RefPtr<SpriteFrame>> frames_;
    std::unordered_set<std::string> loadedSheets_;
    std::unordered_set<std::string> failedSheets_;
    std::unordered_set<std::string> reportedMissing_;
    unsigned generation_ = 0;
};

}  // namespace engine
