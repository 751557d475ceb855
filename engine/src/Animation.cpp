/*
 * Builds animations from a list of frames and keeps them under names in one shared table, so code
 * that plays one can look it up rather than build it again.
 */
#include "engine/Animation.h"

namespace engine {

Animation* Animation::create(const std::vector<SpriteFrame*>& frames, float delayPerFrame, int loops) {
    Animation* animation = makeAutoreleased<Animation>();
    for (SpriteFrame* frame : frames) animation->frames_.emplace_back(frame);
    animation->delay_ = delayPerFrame;
    animation->loops_ = loops;
    return animation;
}

AnimationCache& AnimationCache::instance() {
    // Never destroyed, so objects released late at exit still find it.
    static AnimationCache* cache = new AnimationCache();
    return *cache;
}

// A name already in use is overwritten, and the table drops its reference to the earlier
// animation.
void AnimationCache::addAnimation(Animation* animation, const std::string& name) {
    animations_[name] = RefPtr<Animation>(animation);
}

// Null for an unknown name. The pointer is borrowed: retain it to keep it past a removal.
Animation* AnimationCache::animationByName(const std::string& name) const {
    auto it = animations_.find(name);
    return it == animations_.end() ? nullptr : it->second.get();
}

void AnimationCache::removeAnimation(const std::string& name) {
    animations_.erase(name);
}

void AnimationCache::removeAll() {
    animations_.clear();
}

}  // namespace engine
