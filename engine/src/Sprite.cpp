/*
 * Draws a rectangle of a texture as one quad, taken either from a sprite frame or from a texture
 * directly. The create functions all end in setDisplayFrame or setTexture, apart from the plain
 * one, which leaves the sprite empty. Both setters keep texture, rectangle, frame name and content
 * size in step, and buildQuad reads them at draw time.
 */
#include "engine/Sprite.h"

#include "engine/Renderer.h"

namespace engine {

// The anchor is the centre. The result is autoreleased, so it must be retained or added to a
// parent before the pool drains.
Sprite* Sprite::create() {
    Sprite* sprite = new Sprite();
    sprite->setAnchorPoint({0.5f, 0.5f});
    sprite->autorelease();
    return sprite;
}

Sprite* Sprite::createWithTexture(Texture* texture, const Rect& rect) {
    Sprite* sprite = create();
    sprite->setTexture(texture, rect);
    return sprite;
}

Sprite* Sprite::createWithTexture(Texture* texture) {
    return createWithTexture(texture, {0, 0, texture->size().width, texture->size().height});
}

Sprite* Sprite::create(const std::string& file) {
    Sprite* sprite = createWithTexture(TextureCache::instance().addImage(file));
    // Set after creation, because setTexture has just stored the texture's own name here.
    sprite->frameName_ = file;
    return sprite;
}

Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    Sprite* sprite = createWithTexture(TextureCache::instance().addImage(file), rect);
    sprite->frameName_ = file;
    return sprite;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    Sprite* sprite = create();
    sprite->setDisplayFrame(frame);
    return sprite;
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::instance().spriteFrameByName(frameName);
    if (!frame) {
        // The cache has logged the missing name; show a placeholder of the same name.
        Sprite* sprite = createWithTexture(TextureCache::instance().addImage(frameName));
        sprite->frameName_ = frameName;
        return sprite;
    }
    return createWithSpriteFrame(frame);
}

// A null frame empties the sprite, which then draws nothing and has zero size.
void Sprite::setDisplayFrame(SpriteFrame* frame) {
    frame_ = frame;
    if (!frame) {
        texture_.reset();
        rect_ = {};
        frameName_.clear();
        setContentSize({});
        return;
    }
    texture_ = frame->texture();
    rect_ = frame->rect();
    frameName_ = frame->name();
    setContentSize(rect_.size);
}

// Leaves the frame and its name alone, so isFrameDisplayed can still report the earlier frame.
void Sprite::setTextureRect(const Rect& rect) {
    rect_ = rect;
    setContentSize(rect.size);
}

void Sprite::setTexture(Texture* texture, const Rect& rect) {
    texture_ = texture;
    // A directly set texture belongs to no frame, so isFrameDisplayed is false from here on.
    frame_.reset();
    frameName_ = texture ? texture->name() : std::string();
    setTextureRect(rect);
}

bool Sprite::isFrameDisplayed(const SpriteFrame* frame) const {
    return frame && frame_.get() == frame;
}

// A 64 by 32 rectangle at (64, 32) in a 256 by 128 texture gives u from 0.25 to 0.5 and v from
// 0.25 to 0.5. Flipping swaps these coordinates only, so the corners stay in place.
void Sprite::buildQuad(Quad& quad, const Transform& nodeToWorld) const {
    const Size size = contentSize();
    const Size textureSize = texture_ ? texture_->size() : Size(1, 1);
    float u0 = rect_.minX() / textureSize.width;
    float u1 = rect_.maxX() / textureSize.width;
    float v0 = rect_.minY() / textureSize.height;  // top of the rectangle
    float v1 = rect_.maxY() / textureSize.height;
    if (isFlipX())
        std::swap(u0, u1);
    if (isFlipY())
        std::swap(v0, v1);
    const Color3B c = color();
    const Color4B tint{c.r, c.g, c.b, opacity()};
    const Vec2 corners[4] = {{0, 0}, {size.width, 0}, {0, size.height}, {size.width, size.height}};
    const float us[4] = {u0, u1, u0, u1};
    // Texture v grows downwards while node y grows upwards, so the two lower corners take v1.
    const float vs[4] = {v1, v1, v0, v0};
    for (int i = 0; i < 4; ++i) {
        quad.corners[i] = {nodeToWorld.apply(corners[i]), us[i], vs[i], tint};
    }
}

void Sprite::draw(Renderer& renderer, const Transform& nodeToWorld) {
    // Tested before the counting branch, so counted and drawn quads agree.
    if (!texture_ || opacity() == 0)
        return;
    if (renderer.countsOnly()) {
        renderer.countQuads(1);
        return;
    }
    Quad quad;
    buildQuad(quad, nodeToWorld);
    renderer.drawQuads(texture_.get(), &quad, 1, blendMode());
}

}  // namespace engine
