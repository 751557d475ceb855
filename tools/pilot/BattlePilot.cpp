#include "BattlePilot.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "SceneReader.h"
#include "engine/Node.h"

namespace pilot {

namespace {

constexpr int kEnemyTag = 1000;
constexpr int kBossTag = 1050;
constexpr int kEnemyBulletTag = 900;
constexpr int kPickupTag = 1100;
constexpr int kHudTag = 5;
constexpr int kShipZ = 3000;
constexpr int kPauseMenuTag = 10;
constexpr int kSkillButtonTags[3] = {700, 701, 702};  // bomb, health pack, shield
constexpr int kSkillLabelTags[3] = {706, 707, 708};
constexpr int kBomb = 0, kPack = 1, kShield = 2;
constexpr float kScreenW = 480, kScreenH = 854;
constexpr float kHitBarWidth = 202;  // the HUD bar at full health (5 points)
constexpr int kFullHealth = 5;

// A finger moves at most this far in a frame (720 points a second).
constexpr float kMaxStep = 12;
// Frames looked ahead, in steps of kLookStride.
constexpr int kLookAhead = 18;
constexpr int kLookStride = 2;
// Only threats this close matter for the next kLookAhead frames.
constexpr float kThreatRadius = 260;
// Extra room kept around the ship's core.
constexpr float kMargin = 5;
constexpr int kSkillCooldown = 45;
// The weaver's schedule: one skill every this many fight frames, bomb, pack, shield in turn.
constexpr int kScheduleFrames = 25 * 60;

bool onScreen(const engine::Rect& box) {
    return box.maxX() > 0 && box.minX() < kScreenW && box.maxY() > 0 && box.minY() < kScreenH;
}

const BattlePilot::Body* findBody(const std::vector<BattlePilot::Body>& sorted, const engine::Node* node) {
    auto it = std::lower_bound(sorted.begin(), sorted.end(), node,
                               [](const BattlePilot::Body& b, const engine::Node* n) { return b.node < n; });
    return it != sorted.end() && it->node == node ? &*it : nullptr;
}

// The part of the ship that enemy fire can hit, around its centre, with a safety margin.
engine::Rect coreAt(engine::Vec2 at, engine::Size ship) {
    const float w = ship.width / 3 + 2 * kMargin, h = ship.height / 4 + 2 * kMargin;
    return {at.x - w / 2, at.y - ship.height / 4 - kMargin, w, h};
}

// Enemy bodies hurt from half their unscaled size around the centre, which for the small
// ordinary craft reaches past the picture: a player soon learns to give them that room.
engine::Rect bodyReach(const engine::Node* enemy, const engine::Rect& shown) {
    const engine::Size size = enemy->contentSize();
    const float w = std::max(shown.size.width, size.width / 2), h = std::max(shown.size.height, size.height / 2);
    const engine::Vec2 at = centre(shown);
    return {at.x - w / 2, at.y - h / 2, w, h};
}

engine::Vec2 clampToField(engine::Vec2 p, engine::Size ship) {
    return {std::clamp(p.x, ship.width, kScreenW - ship.width),
            std::clamp(p.y, 0.75f * ship.height, kScreenH - ship.height)};
}

engine::Vec2 limitStep(engine::Vec2 step) {
    const float length = step.length();
    return length > kMaxStep ? step * (kMaxStep / length) : step;
}

}  // namespace

void BattlePilot::reset() {
    fightFrames_ = 0;
    hitPoints_ = -1;
    skillCooldown_ = 0;
    nextScheduled_ = 0;
    for (long& count : counts_) count = -1;
    threats_.clear();
    previous_.clear();
    release();
}

void BattlePilot::release() {
    if (finger_.isDown()) finger_.lift();
}

void BattlePilot::fly(engine::Node* battle, BattleRecord& record) {
    const engine::Node* ship = nullptr;
    see(battle, ship);
    trackHitPoints(battle, record);
    countSkillUse(battle, record);
    record.peakEnemies = std::max(record.peakEnemies, static_cast<int>(enemies_.size()));
    int bullets = 0;
    for (engine::Node* child : battle->children()) bullets += child->tag() == kEnemyBulletTag && onScreen(child->boundingBox());
    record.peakBullets = std::max(record.peakBullets, bullets);
    if (!ship) {
        release();
        return;
    }
    ++record.frames;
    record.bossFrames += boss_;
    ++fightFrames_;
    if (skillCooldown_ > 0) --skillCooldown_;
    const engine::Vec2 step = style_ == Style::Careful ? carefulStep(ship) : weavingStep(ship);
    if (useSkills(battle, record)) return;
    steer(battle, ship, step);
}

// Gather this frame's ship, threats (enemy fire and bodies, with their motion) and pickups.
void BattlePilot::see(engine::Node* battle, const engine::Node*& ship) {
    std::swap(previous_, threats_);
    std::sort(previous_.begin(), previous_.end(), [](const Body& a, const Body& b) { return a.node < b.node; });
    threats_.clear();
    enemies_.clear();
    pickups_.clear();
    boss_ = false;
    for (const engine::Node* child : battle->children()) {
        if (child->zOrder() == kShipZ && std::strcmp(child->className(), "Ship") == 0 && child->isVisible()) {
            ship = child;
            break;
        }
    }
    const engine::Vec2 shipAt = ship ? ship->position() : engine::Vec2{240, 100};
    for (const engine::Node* child : battle->children()) {
        const int tag = child->tag();
        if (tag != kEnemyTag && tag != kBossTag && tag != kEnemyBulletTag && tag != kPickupTag) continue;
        const engine::Rect box = child->boundingBox();
        if (!onScreen(box)) continue;
        if (tag == kPickupTag) {
            pickups_.push_back(centre(box));
            continue;
        }
        const Body* before = findBody(previous_, child);
        const engine::Vec2 velocity = before ? centre(box) - centre(before->box) : engine::Vec2{0, -3};
        Body body{child, box, velocity};
        if (tag != kEnemyBulletTag) body.box = bodyReach(child, box);
        if (tag != kEnemyBulletTag) {
            enemies_.push_back(body);
            boss_ |= tag == kBossTag;
        }
        if ((centre(box) - shipAt).length() < kThreatRadius + std::max(box.size.width, box.size.height))
            threats_.push_back(body);
    }
}

void BattlePilot::trackHitPoints(engine::Node* battle, BattleRecord& record) {
    for (const engine::Node* child : battle->children()) {
        if (child->tag() != kHudTag || child->snapshotFrame() != "hp.png") continue;
        const int now = static_cast<int>(std::lround(child->contentSize().width / kHitBarWidth * kFullHealth));
        if (hitPoints_ > now) {
            record.hitsTaken += hitPoints_ - now;
            if (boss_) record.bossHits += hitPoints_ - now;
        }
        hitPoints_ = now;
        return;
    }
}

// A count that went down was a skill used (only the pilot spends them during a fight).
void BattlePilot::countSkillUse(engine::Node* battle, BattleRecord& record) {
    int* used[3] = {&record.bombs, &record.packs, &record.shields};
    for (int skill = 0; skill < 3; ++skill) {
        const long count = numberIn(battle->getChildByTag(kSkillLabelTags[skill]), -1);
        if (counts_[skill] >= 0 && count >= 0 && count < counts_[skill]) *used[skill] += counts_[skill] - count;
        counts_[skill] = count;
    }
}

bool BattlePilot::tapSkill(engine::Node* battle, int skill) {
    const engine::Node* button = battle->getChildByTag(kSkillButtonTags[skill]);
    if (!button || counts_[skill] <= 0 || skillCooldown_ > 0) return false;
    finger_.tap(centreOf(button));
    skillCooldown_ = kSkillCooldown;
    return true;
}

bool BattlePilot::useSkills(engine::Node* battle, BattleRecord&) {
    if (skillCooldown_ > 0) return false;
    if (style_ == Style::Weaving) {
        if (fightFrames_ < (nextScheduled_ + 1) * kScheduleFrames) return false;
        const int skill = nextScheduled_ % 3;
        ++nextScheduled_;
        if (skill == kPack && hitPoints_ >= kFullHealth) return false;
        return tapSkill(battle, skill);
    }
    if (hitPoints_ > 0 && hitPoints_ <= 2 && tapSkill(battle, kPack)) return true;
    // A hit the look-ahead cannot steer around: clear the fire when it is thick, else shield.
    if (nearestHit_ <= 6) {
        if (threats_.size() >= 10 && tapSkill(battle, kBomb)) return true;
        if (tapSkill(battle, kShield)) return true;
        if (tapSkill(battle, kBomb)) return true;
    }
    return false;
}

// Where the guns should be: under the boss, else under an enemy that hovers (they pile up and
// keep firing), else under the lowest enemy ahead; a pickup within reach comes first.
engine::Vec2 BattlePilot::aimPoint(engine::Vec2 ship) const {
    constexpr float kCruiseHeight = 130;
    for (const engine::Vec2& pickup : pickups_) {
        if ((pickup - ship).length() < 180 && pickup.y < 520) return pickup;
    }
    auto rank = [](const Body& enemy) {
        if (enemy.node->tag() == kBossTag) return 0;
        return enemy.velocity.length() < 0.6f ? 1 : 2;
    };
    const Body* target = nullptr;
    for (const Body& enemy : enemies_) {
        const engine::Vec2 at = centre(enemy.box);
        if (at.y < ship.y + 60 || at.y > kScreenH - 40) continue;
        if (!target || rank(enemy) < rank(*target) ||
            (rank(enemy) == rank(*target) && at.y < centre(target->box).y))
            target = &enemy;
    }
    if (!target) return {240, kCruiseHeight};
    const engine::Vec2 at = centre(target->box) + target->velocity * 8;
    return {at.x, kCruiseHeight};
}

// Danger of holding a velocity for the look-ahead: hits weigh more the sooner they come.
float BattlePilot::danger(engine::Vec2 start, engine::Vec2 velocity, engine::Size shipSize, int& firstHit) const {
    float total = 0;
    firstHit = kLookAhead + 1;
    for (int t = kLookStride; t <= kLookAhead; t += kLookStride) {
        const engine::Rect core = coreAt(clampToField(start + velocity * float(t), shipSize), shipSize);
        for (const Body& threat : threats_) {
            engine::Rect box = threat.box;
            box.origin = box.origin + threat.velocity * float(t);
            if (!core.intersectsRect(box)) continue;
            total += 1000.0f / float(t);
            firstHit = std::min(firstHit, t);
        }
    }
    return total;
}

engine::Vec2 BattlePilot::carefulStep(const engine::Node* ship) {
    constexpr int kDirections = 12;
    constexpr float kSpeeds[] = {4, 8, kMaxStep};
    const engine::Vec2 at = ship->position();
    const engine::Size size = ship->contentSize();
    const engine::Vec2 aim = aimPoint(at);
    engine::Vec2 best{0, 0};
    float bestCost = 1e30f;
    nearestHit_ = 1e9f;
    auto consider = [&](engine::Vec2 velocity) {
        int firstHit = 0;
        const float risk = danger(at, velocity, size, firstHit);
        const engine::Vec2 end = clampToField(at + velocity * float(kLookAhead), size);
        float cost = risk + std::fabs(end.x - aim.x) * 0.6f + std::fabs(end.y - aim.y) * 0.3f;
        // Keep clear of nearby fire even when it would miss: gaps, not grazes.
        for (const Body& threat : threats_) {
            const float d = (centre(threat.box) + threat.velocity * 6 - end).length();
            if (d < 70) cost += (70 - d) * 0.8f;
        }
        if (cost < bestCost) {
            bestCost = cost;
            best = velocity;
            nearestHit_ = float(firstHit);
        }
    };
    consider({0, 0});
    for (float speed : kSpeeds) {
        for (int i = 0; i < kDirections; ++i) {
            const float angle = 6.2831853f * float(i) / kDirections;
            consider({speed * std::cos(angle), speed * std::sin(angle)});
        }
    }
    if (nearestHit_ > kLookAhead) nearestHit_ = 1e9f;
    return best;
}

// A slow figure of eight over the lower half.
engine::Vec2 BattlePilot::weavingStep(const engine::Node* ship) const {
    const float t = float(fightFrames_) / 60.0f;
    const engine::Vec2 goal{240 + 150 * std::sin(t * 0.9f), 260 + 120 * std::sin(t * 1.8f)};
    return limitStep(goal - ship->position());
}

// Where to put the finger down: below the ship, off the skill buttons and the pause button.
engine::Vec2 BattlePilot::gripPoint(engine::Node* battle, engine::Vec2 ship) const {
    engine::Vec2 grip{ship.x, std::max(ship.y - 40, 10.0f)};
    auto blocked = [battle](engine::Vec2 p) {
        for (int tag : kSkillButtonTags) {
            if (const engine::Node* b = battle->getChildByTag(tag); b && b->worldBoundingBox().containsPoint(p))
                return true;
        }
        const engine::Node* pause = battle->getChildByTag(kPauseMenuTag);
        const engine::Node* item = pause ? findMenuItem(const_cast<engine::Node*>(pause)) : nullptr;
        return item && item->worldBoundingBox().containsPoint(p);
    };
    for (int tries = 0; tries < 8 && blocked(grip); ++tries) grip.x += grip.x < 240 ? 30 : -30;
    return grip;
}

void BattlePilot::steer(engine::Node* battle, const engine::Node* ship, engine::Vec2 step) {
    const engine::Vec2 finger = finger_.at() + step;
    const bool offScreen = finger.x < 2 || finger.x > kScreenW - 2 || finger.y < 2 || finger.y > kScreenH - 2;
    if (!finger_.isDown() || offScreen) {
        finger_.press(gripPoint(battle, ship->position()));
        return;
    }
    if (step.x != 0 || step.y != 0) finger_.moveTo(finger);
}

}  // namespace pilot
