#include "battle/BossBar.h"

#include <algorithm>
#include <typeinfo>

#include "app/NodeTags.h"
#include "app/Widgets.h"
#include "engine/BitmapLabel.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/RefArray.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "level/Enemy.h"
#include "units/UnitSprite.h"

namespace {

constexpr int kBossBarTag = 13;
constexpr int kBarZ = node_tags::kHudZ;
// The same frame and bar pictures as the ship's hit points, centred under the HUD.
constexpr float kBarWidth = 202;
constexpr float kBarHeight = 26;
constexpr float kFrameWidth = 218;
constexpr float kBelowTop = 112;
constexpr float kBarInset = 10;
constexpr float kLabelScale = 0.6f;

// Asked for every listed enemy every frame: the list holds enemies of exactly this class, whose
// type record answers without the search a cast makes.
Enemy* asEnemy(engine::Ref* member) {
    if (member && &typeid(*member) == &typeid(Enemy))
        return static_cast<Enemy*>(member);
    return dynamic_cast<Enemy*>(member);
}

}  // namespace

Enemy* BossBar::findBoss(const engine::RefArray* enemies) {
    if (!enemies)
        return nullptr;
    for (size_t i = 0; i < enemies->count(); ++i) {
        // Tests and future units may share the list: only a real enemy has hit points to show.
        auto* enemy = asEnemy(enemies->objectAtIndex(i));
        if (enemy && enemy->tag() == UnitSprite::kBossTag)
            return enemy;
    }
    return nullptr;
}

void BossBar::update(engine::Layer& layer, const engine::RefArray* enemies) {
    Enemy* boss = findBoss(enemies);
    if (!boss) {
        if (fill)
            hide(layer);
        return;
    }
    if (!fill)
        show(layer, boss->getHp());
    const float share = std::clamp(boss->getHp() / fullHp, 0.0f, 1.0f);
    if (share == shownShare)
        return;
    shownShare = share;
    fill->setTextureRect({0, 0, share * kBarWidth, kBarHeight});
    fill->setAnchorPoint({0, 1});
}

void BossBar::show(engine::Layer& layer, float hp) {
    fullHp = std::max(hp, 1.0f);
    shownShare = -1;
    const engine::Size size = engine::Director::instance().winSize();
    const float left = (size.width - kFrameWidth) / 2;
    const float top = size.height - kBelowTop;
    engine::Sprite* frame = engine::Sprite::create("hpbackground.png");
    frame->setAnchorPoint({0, 1});
    frame->setPosition(left, top);
    layer.addChild(frame, kBarZ, kBossBarTag);
    fill = engine::Sprite::createWithTexture(engine::TextureCache::instance().addImage("hp.png"));
    fill->setAnchorPoint({0, 1});
    fill->setPosition(left + kBarInset, top - kBarInset);
    layer.addChild(fill, kBarZ, kBossBarTag);
    Widgets::addLabel(&layer, "首领", kLabelScale, {0.5f, 1},
                      {size.width / 2, top - kBarHeight - 2 * kBarInset}, kBarZ)
        ->setTag(kBossBarTag);
}

void BossBar::hide(engine::Layer& layer) {
    while (layer.getChildByTag(kBossBarTag)) layer.removeChildByTag(kBossBarTag);
    fill = nullptr;
}
