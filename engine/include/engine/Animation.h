#pragma once
// Frame sequences for frame animations, and the cache that keeps them by name.
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Ref.h"
#include "engine/SpriteFrame.h"

namespace engine {

// A list of frames shown one after the other, each for the same time.
class Animation : public Ref {
  public:
    // An animation of the frames, auto-released. A null frame shows nothing for its time.
    static Animation* create(const std::vector<SpriteFrame*>& frames, float delayPerFrame, int loops = 1);

    const std::vector<RefPtr<SpriteFrame>>& frames() const { return frames_; }
    float delayPerFrame() const { return delay_; }
    int loops() const { return loops_; }
    // Show the sprite's original frame again when the animation ends.
    bool restoreOriginalFrame() const { return restore_; }
    void setRestoreOriginalFrame(bool restore) { restore_ = restore; }
    // Whole duration of one run (all loops).
    float duration() const { return delay_ * float(frames_.size()) * float(loops_); }

  private:
    template <class T, class... Args>
    friend T* makeAutoreleased(Args&&... args);
    Animation() = default;
    std::vector<RefPtr<SpriteFrame>> frames_;
    float delay_ = 0;
    int loops_ = 1;
    bool restore_ = false;
};

// Keeps animations under names so scenes can share them.
class AnimationCache {
  public:
    static AnimationCache& instance();
    void addAnimation(Animation* animation, const std::string& name);
    // The animation, or null.
    Animation* animationByName(const std::string& name) const;
    void removeAnimation(const std::string& name);
    void removeAll();

  private:
    std::unordered_map<std::string, RefPtr<Animation>> animations_;
};

}  // namespace engine
