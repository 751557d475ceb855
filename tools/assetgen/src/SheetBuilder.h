#pragma once

#include <string>
#include <vector>

#include "AssetStore.h"
#include "Canvas.h"

namespace assetgen {

// Collects named frames and writes them as one texture plus a sheet file in our text format.
class SheetBuilder {
  public:
    // A sheet file name as the game loads it (e.g. "ship2.plist") and its texture's file name.
    SheetBuilder(std::string sheetName, std::string textureName);

    // Adds a frame; the picture's size becomes the frame size.
    void add(const std::string& frameName, Surface picture);
    // Packs the frames, writes texture and sheet, and lists both and every frame.
    void write(AssetStore& store) const;

  private:
    struct Frame {
        std::string name;
        Surface picture;
    };
    struct Placement {
        const Frame* frame;
        int x, y;
    };
    std::vector<Placement> pack(int textureWidth, int& textureHeight) const;

    std::string sheetName_;
    std::string textureName_;
    std::vector<Frame> frames_;
};

}  // namespace assetgen
