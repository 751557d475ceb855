/*
 * Builds effects from plain sprites and timed engine actions, which then run without any update
 * code here. The sprites belong to the parent the caller passes, and their action sequences end in
 * killSprite, so nothing here tracks them. The shared state lies in the engine's caches:
 * sharedExplosion fills the animation cache, explode reads it through explosionAnimation, and
 * showFrame looks up a sheet frame before it falls back to a texture.
 */
#include "level/Effect.h"

#include <array>
#include <cstdio>
#include <vector>

#include "app/Config.h"
#include "engine/Actions.h"
#include "engine/Animation.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture.h"

namespace {

// The cache key: sharedExplosion stores under it and explosionAnimation looks it up, so both must
// use the same name.
constexpr const char* kExplosionName = "Explosion";
constexpr int kExplosionFrames = 13;
constexpr float kExplosionFrameDelay = 0.04f;

// spark indexes the third picture directly and gives the first two their turns, so the order
// matters and three is the minimum.
constexpr std::array<const char*, 3> sparkPictures{"explode1.jpg", "explode2.jpg", "explode3.jpg"};
// Sprites 1 and 2 of a spark turn opposite ways; the third only gets a random start angle.
constexpr std::array<float, 2> sparkTurns{-45.0f, 45.0f};

engine::FiniteTimeAction* killAction() {
    return engine::CallFuncN::create(&Effect::killSprite);
}

engine::Animation* explosionAnimation() {
    engine::Animation* animation = engine::AnimationCache::instance().animationByName(kExplosionName);
    if (animation)
        return animation;
    // Battles always prepare it first; anything else gets it built on first use.
    Effect::sharedExplosion();
    return engine::AnimationCache::instance().animationByName(kExplosionName);
}

}  // namespace

// The host may go away while its effects still play, since their sprites hang on the parent;
// Enemy::destroy relies on this and keeps no reference.
Effect* Effect::create() {
    Effect* effect = new Effect();
    effect->autorelease();
    return effect;
}

void Effect::sharedExplosion() {
    engine::SpriteFrameCache& frames = engine::SpriteFrameCache::instance();
    frames.addSpriteFramesWithFile("explosion004.plist");
    std::vector<engine::SpriteFrame*> list;
    char name[32];
    // Frame names count from 1 with four digits, so i = 7 gives bzz0007.png; 13 frames at 0.04 s
    // play for 0.52 s.
    for (int i = 1; i <= kExplosionFrames; ++i) {
        std::snprintf(name, sizeof name, "bzz%04d.png", i);
        engine::trace("%s", name);
        list.push_back(frames.spriteFrameByName(name));
    }
    engine::AnimationCache::instance().addAnimation(engine::Animation::create(list, kExplosionFrameDelay),
                                                    kExplosionName);
}

void Effect::explode(engine::Node* parent, engine::Vec2 point) {
    if (!parent)
        return;
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName("bzz0001.png");
    parent->addChild(sprite);
    sprite->setPosition(point);
    sprite->runAction(
        engine::Sequence::create({engine::Animate::create(explosionAnimation()), killAction()}));
}

void Effect::spark(engine::Vec2 point, engine::Node* parent, float scale, float duration) {
    if (!parent)
        return;
    std::array<engine::Sprite*, sparkPictures.size()> sprites{};
    for (size_t i = 0; i < sprites.size(); ++i) {
        sprites[i] = engine::Sprite::create(sparkPictures[i]);
        sprites[i]->setBlendMode(engine::BlendMode::Additive);
        sprites[i]->setPosition(point);
        parent->addChild(sprites[i]);
        sprites[i]->setScale(scale);
    }
    sprites[2]->setRotation(static_cast<float>(Config::randomFraction() * 360));
    for (size_t i = 0; i < sparkTurns.size(); ++i)
        sprites[i]->runAction(engine::RotateBy::create(duration, sparkTurns[i]));
    // Growth and fade last equally long: with scale 1.2 and duration 0.7 a sprite reaches 3.6 just
    // as it turns invisible, and is then removed.
    for (engine::Sprite* sprite : sprites) {
        sprite->runAction(engine::ScaleBy::create(duration, 3));
        sprite->runAction(engine::Sequence::create({engine::FadeOut::create(duration), killAction()}));
    }
}

void Effect::flareEffect(engine::Node* parent, engine::FiniteTimeAction* callback) {
    if (!parent)
        return;
    engine::Sprite* flare = engine::Sprite::create("flare.jpg");
    flare->setBlendMode(engine::BlendMode::Additive);
    parent->addChild(flare, 10);
    flare->setOpacity(0);
    flare->setPosition(-30, engine::Director::instance().winSize().height - 130);
    flare->setRotation(-120);
    flare->setScale(0.2f);

    // Removing the flare stops its own actions, so the callback is run on the parent instead,
    // in the same step, right after the flare is gone.
    engine::RefPtr<engine::FiniteTimeAction> then(callback);
    auto removeThenCall = [then](engine::Node* node) {
        // Read the parent before the removal, which clears it.
        engine::Node* host = node->parent();
        killSprite(node);
        if (!then || !host)
            return;
        then->startWithTarget(host);
        then->step(0);
    };
    // Fade in, growth and fade out take 0.5 + 0.7 + 1.0 = 2.2 s. The growth waits for the separate
    // 0.5 s scale-up to 1 below, so the two do not compete and the flare peaks near 1.2.
    flare->runAction(engine::Sequence::create({
        engine::FadeTo::create(0.5f, 255),
        engine::EaseSineOut::create(engine::ScaleBy::create(0.7f, 1.2f)),
        engine::FadeTo::create(1.0f, 0),
        engine::CallFuncN::create(removeThenCall),
    }));
    flare->runAction(engine::EaseSineOut::create(engine::MoveBy::create(0.5f, {328, 0})));
    // Removal at 2.2 s cuts this 2.5 s turn short, but the easing has almost completed it by then.
    flare->runAction(engine::EaseExponentialOut::create(engine::RotateBy::create(2.5f, 90)));
    flare->runAction(engine::ScaleTo::create(0.5f, 1.0f));
}

// The parent may hold the last reference, so callers must not use the node afterwards.
void Effect::killSprite(engine::Node* node) {
    if (node)
        node->removeFromParent();
}

void Effect::showFrame(engine::Sprite* sprite, const std::string& frameName) {
    if (engine::SpriteFrame* frame = engine::SpriteFrameCache::instance().spriteFrameByName(frameName)) {
        sprite->setDisplayFrame(frame);
        return;
    }
    // The cache has logged the missing name; the placeholder keeps the unit visible and sized.
    engine::Texture* placeholder = engine::TextureCache::instance().addImage(frameName);
    sprite->setTexture(placeholder, {0, 0, placeholder->size().width, placeholder->size().height});
}
