#pragma once
// A node that draws a texture rectangle or a named frame.
#include <string>

#include "engine/Node.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture.h"

namespace engine {

// Draws one picture, a rectangle of one, or a sheet frame; tinted, faded, flipped, blended.
class Sprite : public Node {
  public:
    // A sprite of a whole picture file (a placeholder when the file is missing).
    static Sprite* create(const std::string& file);
    // A sprite of a rectangle of a picture file (pixels, origin top left).
    static Sprite* create(const std::string& file, const Rect& rect);
    // A sprite of a sheet frame; a missing frame gives a placeholder.
    static Sprite* createWithSpriteFrameName(const std::string& frameName);
    // A sprite of a frame.
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // A sprite of a rectangle of a texture.
    static Sprite* createWithTexture(Texture* texture, const Rect& rect);
    // A sprite of a whole texture.
    static Sprite* createWithTexture(Texture* texture);
    // A sprite with nothing to draw yet.
    static Sprite* create();

    const char* className() const override { return "Sprite"; }

    // Show a frame; the content size becomes the frame's size. Null shows nothing.
    void setDisplayFrame(SpriteFrame* frame);
    // Show another texture rectangle; the content size follows it.
    void setTextureRect(const Rect& rect);
    // Show a rectangle of another texture.
    void setTexture(Texture* texture, const Rect& rect);
    // True when the given frame is the one shown.
    bool isFrameDisplayed(const SpriteFrame* frame) const;
    // The frame shown, when it came from a frame.
    SpriteFrame* displayFrame() const { return frame_.get(); }
    Texture* texture() const { return texture_.get(); }
    const Rect& textureRect() const { return rect_; }

    void draw(Renderer& renderer, const Transform& nodeToWorld) override;
    std::string snapshotFrame() const override { return frameName_; }

  protected:
    Sprite() = default;
    // Fill the quad's corners for the given transform; shared with subclasses that draw sprites.
    void buildQuad(Quad& quad, const Transform& nodeToWorld) const;

  private:
    RefPtr<Texture> texture_;
    RefPtr<SpriteFrame> frame_;
    Rect rect_;
    std::string frameName_;
};

}  // namespace engine
