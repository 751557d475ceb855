#include "BattlePilot.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include "SceneReader.h"
#include "app/NodeTags.h"
#include "engine/Node.h"

namespace pilot {

namespace {

constexpr int kEnemyTag = node_tags::kEnemy;
constexpr int kBossTag = node_tags::kBoss;
constexpr int kEnemyBulletTag = node_tags::kEnemyBullet;
constexpr int kPickupTag = node_tags::kPickup;
constexpr int kBomb = 0, kPack = 1, kShield = 2;
constexpr float kHitBarWidth = 202;  // the HUD bar at full health (5 points)
constexpr int kFullHealth = 5;
// A pickup this close and this low is fetched first (if the pilot notices it).
constexpr float kPickupReach = 180, kPickupBelow = 520;
constexpr int kSkillCooldown = 45;
// The weaver's schedule: one skill every this many fight frames, bomb, pack, shield in turn.
constexpr int kScheduleFrames = 25 * 60;
// A human player: the pack when one more hit could end the ship, the bomb when this much fire
// is about it, the shield when low and a hit is coming with no pack left.
constexpr int kNearlyDead = 1, kLow = 2, kSwamped = 10;

bool onScreen(const engine::Rect& box) {
    return box.maxX() > 0 && box.minX() < kFieldWidth && box.maxY() > 0 && box.minY() < kFieldHeight;
}

// Bodies in the order of their nodes, so last frame's are found by halving.
bool byNode(const Body& a, const Body& b) {
    return std::less<const engine::Node*>()(a.node, b.node);
}

// Enemy bodies are given room: their drawn box, or half their unscaled size around the centre
// where that is larger (the small ordinary craft), a margin a careful player keeps.
engine::Rect bodyReach(const engine::Node* enemy, const engine::Rect& shown) {
    const engine::Size size = enemy->contentSize();
    const float w = std::max(shown.size.width, size.width / 2),
                h = std::max(shown.size.height, size.height / 2);
    const engine::Vec2 at = centre(shown);
    return {at.x - w / 2, at.y - h / 2, w, h};
}

// Only threats this close matter for the look-ahead: the centre within the pilot's notice
// radius plus the body's larger side.
bool nearShip(const engine::Rect& box, engine::Vec2 ship, float radius) {
    return (centre(box) - ship).length() < radius + std::max(box.size.width, box.size.height);
}

// What a node's position and how far its box can reach (boxRadius) tell without working out the
// box: that it lies wholly in the field or wholly out of it, or that it is surely too far from a
// point to matter. The box's centre lies within the radius of the position along each axis, so
// within 1.5 radii along any line, and its sides are within twice the radius.
bool surelyInField(engine::Vec2 at, float radius) {
    return at.x - radius > 0 && at.x + radius < kFieldWidth && at.y - radius > 0 &&
           at.y + radius < kFieldHeight;
}

bool surelyOutOfField(engine::Vec2 at, float radius) {
    return at.x + radius < 0 || at.x - radius > kFieldWidth || at.y + radius < 0 ||
           at.y - radius > kFieldHeight;
}

float leastDistance(engine::Vec2 at, float radius, engine::Vec2 point) {
    return std::max(std::fabs(at.x - point.x), std::fabs(at.y - point.y)) - radius;
}

// Further than nearShip() takes threats: the notice radius, twice the radius for the larger
// side and 1.5 radii from the position to the box's centre, with a point to spare for rounding.
bool surelyNoThreat(engine::Vec2 at, float radius, engine::Vec2 ship, float notice) {
    return (at - ship).length() > notice + 2 * radius + 1.5f * radius + 1;
}

engine::Vec2 limitStep(engine::Vec2 step) {
    const float length = step.length();
    return length > kMaxStep ? step * (kMaxStep / length) : step;
}

// Bodies as they should be now, from how they moved when last seen.
void carryForward(std::vector<Body>& bodies, float frames) {
    for (Body& body : bodies) body.box.origin = body.box.origin + body.velocity * frames;
}

}  // namespace

BattlePilot::BattlePilot(Style style, Finger& finger, uint64_t seed)
    : style_(style),
      persona_(personaOf(style)),
      finger_(finger),
      planner_(plannerLimits(persona_)),
      dice_(seed),
      delay_(reactionFrames(persona_)) {}

void BattlePilot::reset() {
    fightFrames_ = 0;
    hitPoints_ = -1;
    skillCooldown_ = 0;
    nextScheduled_ = 0;
    for (long& count : counts_) count = -1;
    now_ = View{};
    previous_.clear();
    memory_.assign(size_t(delay_) + 1, View{});
    aimError_ = {};
    pendingSkill_ = -1;
    release();
}

void BattlePilot::release() {
    if (finger_.isDown())
        finger_.lift();
}

void BattlePilot::fly(const ChildrenByTag& layer, BattleRecord& record) {
    const engine::Node* ship = nullptr;
    see(layer, ship);
    trackHitPoints(record);
    readGold(goldPanel_, record);
    countSkillUse(layer, record);
    record.peakEnemies = std::max(record.peakEnemies, static_cast<int>(now_.enemies.size()));
    record.peakBullets = std::max(record.peakBullets, bulletsShown_);
    if (!ship) {
        release();
        return;
    }
    ++record.frames;
    record.bossFrames += now_.boss;
    ++fightFrames_;
    if (skillCooldown_ > 0)
        --skillCooldown_;
    const engine::Vec2 step = style_ == Style::Weaving ? weavingStep(ship)
                              : delay_ == 0            ? plannedStep(ship, now_, ship->position())
                                                       : humanStep(ship);
    if (useSkills(layer))
        return;
    steer(layer, ship, step);
}

// A body's motion since the last frame, from its box then; one not seen then is taken to fall.
engine::Vec2 BattlePilot::motionOf(const engine::Node* node, const engine::Rect& box) const {
    const auto before = std::lower_bound(previous_.begin(), previous_.end(), Body{node, {}, {}}, byNode);
    if (before == previous_.end() || before->node != node)
        return {0, -3};
    return centre(box) - centre(before->box);
}

// One enemy bullet that may be on screen and near the ship; its motion matters only to the
// look-ahead.
void BattlePilot::seeBullet(const engine::Node* bullet, engine::Vec2 shipAt) {
    const engine::Rect box = bullet->boundingBox();
    if (!onScreen(box))
        return;
    ++bulletsShown_;
    if (nearShip(box, shipAt, persona_.noticeRadius))
        now_.threats.push_back({bullet, box, motionOf(bullet, box)});
}

// One enemy or pickup.
void BattlePilot::seeBody(const engine::Node* child, int tag, engine::Vec2 shipAt) {
    const engine::Rect box = child->boundingBox();
    if (!onScreen(box))
        return;
    if (tag == kPickupTag) {
        now_.pickups.push_back(centre(box));
        return;
    }
    Body body{child, bodyReach(child, box), motionOf(child, box), tag == kBossTag};
    now_.enemies.push_back(body);
    now_.boss |= body.boss;
    if (nearShip(box, shipAt, persona_.noticeRadius))
        now_.threats.push_back(body);
}

// Gather this frame's ship, threats (enemy fire and bodies, with their motion), pickups, the
// health bar and the enemy fire on screen.
void BattlePilot::see(const ChildrenByTag& layer, const engine::Node*& ship) {
    std::swap(previous_, now_.threats);
    std::sort(previous_.begin(), previous_.end(), byNode);
    now_.threats.clear();
    now_.enemies.clear();
    now_.pickups.clear();
    now_.boss = false;
    hitBar_ = nullptr;
    goldPanel_ = nullptr;
    bulletsShown_ = 0;
    // Children are listed in drawing order: the ship's layer is found by halving.
    const std::vector<engine::Node*>& children = layer.children();
    auto shipLayer = std::lower_bound(children.begin(), children.end(), node_tags::kShipZ,
                                      [](const engine::Node* child, int z) { return child->zOrder() < z; });
    for (; shipLayer != children.end() && (*shipLayer)->zOrder() == node_tags::kShipZ; ++shipLayer) {
        if (std::strcmp((*shipLayer)->className(), "Ship") == 0 && (*shipLayer)->isVisible()) {
            ship = *shipLayer;
            break;
        }
    }
    const engine::Vec2 shipAt = ship ? ship->position() : engine::Vec2{240, 100};
    // Only the runs of the kinds looked at are walked; the ship's own fire is most of the rest.
    for (const ChildrenByTag::Run& run : layer.runs()) {
        if (run.tag == node_tags::kHud) {
            for (size_t i = run.begin; i < run.end; ++i) {
                const std::string& frame = children[i]->snapshotFrame();
                if (!hitBar_ && frame == "hp.png")
                    hitBar_ = children[i];
                if (!goldPanel_ && frame == "scorebackground.png")
                    goldPanel_ = children[i];
            }
            continue;
        }
        // Most enemy fire is far from the ship and most pickups out of reach: their boxes need
        // not be worked out.
        if (run.tag == kEnemyBulletTag) {
            for (size_t i = run.begin; i < run.end; ++i) {
                const engine::Vec2 at = children[i]->position();
                const float radius = boxRadius(children[i]);
                if (surelyOutOfField(at, radius))
                    continue;
                if (surelyInField(at, radius) && surelyNoThreat(at, radius, shipAt, persona_.noticeRadius)) {
                    ++bulletsShown_;
                    continue;
                }
                seeBullet(children[i], shipAt);
            }
        } else if (run.tag == kPickupTag) {
            for (size_t i = run.begin; i < run.end; ++i) {
                const engine::Vec2 at = children[i]->position();
                const float radius = boxRadius(children[i]);
                if (leastDistance(at, radius, shipAt) > pickupReach() || at.y - radius > kPickupBelow)
                    continue;
                seeBody(children[i], run.tag, shipAt);
            }
        } else if (run.tag == kEnemyTag || run.tag == kBossTag) {
            for (size_t i = run.begin; i < run.end; ++i) seeBody(children[i], run.tag, shipAt);
        }
    }
}

// The gold on the HUD: the first figure of a battle is what it brought, the last what it kept.
void BattlePilot::readGold(const engine::Node* hudPanel, BattleRecord& record) const {
    if (!hudPanel)
        return;
    for (const engine::Node* part : hudPanel->children()) {
        const long gold = numberIn(part, -1);
        if (gold < 0)
            continue;
        if (record.goldBefore < 0)
            record.goldBefore = gold;
        record.goldAfter = gold;
        return;
    }
}

void BattlePilot::trackHitPoints(BattleRecord& record) {
    if (!hitBar_)
        return;
    const int now = static_cast<int>(std::lround(hitBar_->contentSize().width / kHitBarWidth * kFullHealth));
    if (hitPoints_ > now) {
        record.hitsTaken += hitPoints_ - now;
        if (now_.boss)
            record.bossHits += hitPoints_ - now;
    }
    hitPoints_ = now;
}

// A count that went down was a skill used (only the pilot spends them during a fight).
void BattlePilot::countSkillUse(const ChildrenByTag& layer, BattleRecord& record) {
    int* used[3] = {&record.bombs, &record.packs, &record.shields};
    for (int skill = 0; skill < 3; ++skill) {
        const long count = numberIn(layer.find(node_tags::kFirstSkillLabel + skill), -1);
        if (counts_[skill] >= 0 && count >= 0 && count < counts_[skill])
            *used[skill] += counts_[skill] - count;
        counts_[skill] = count;
    }
}

bool BattlePilot::tapSkill(const ChildrenByTag& layer, int skill) {
    const engine::Node* button = layer.find(node_tags::kFirstSkillButton + skill);
    if (!button || counts_[skill] <= 0 || skillCooldown_ > 0)
        return false;
    finger_.tap(centreOf(button));
    skillCooldown_ = kSkillCooldown;
    return true;
}

bool BattlePilot::useSkills(const ChildrenByTag& layer) {
    if (skillCooldown_ > 0)
        return false;
    if (style_ == Style::Weaving) {
        if (fightFrames_ < (nextScheduled_ + 1) * kScheduleFrames)
            return false;
        const int skill = nextScheduled_ % 3;
        ++nextScheduled_;
        if (skill == kPack && hitPoints_ >= kFullHealth)
            return false;
        return tapSkill(layer, skill);
    }
    return delay_ == 0 ? carefulSkills(layer) : humanSkills(layer);
}

bool BattlePilot::carefulSkills(const ChildrenByTag& layer) {
    if (hitPoints_ > 0 && hitPoints_ <= 2 && tapSkill(layer, kPack))
        return true;
    // A hit the look-ahead cannot steer around: clear the fire when it is thick, else shield.
    if (nearestHit_ <= 6) {
        if (now_.threats.size() >= 10 && tapSkill(layer, kBomb))
            return true;
        if (tapSkill(layer, kShield))
            return true;
        if (tapSkill(layer, kBomb))
            return true;
    }
    return false;
}

// A player decides on what it saw, then takes a moment of its own to reach the button.
bool BattlePilot::humanSkills(const ChildrenByTag& layer) {
    if (pendingSkill_ >= 0) {
        if (--pendingWait_ > 0)
            return false;
        const int skill = pendingSkill_;
        pendingSkill_ = -1;
        return tapSkill(layer, skill);
    }
    const bool hitComing = nearestHit_ <= float(delay_);
    int skill = -1;
    if (hitPoints_ > 0 && hitPoints_ <= kNearlyDead && counts_[kPack] > 0)
        skill = kPack;
    else if (hitComing && int(recalled_.threats.size()) >= kSwamped && counts_[kBomb] > 0)
        skill = kBomb;
    else if (hitComing && hitPoints_ > 0 && hitPoints_ <= kLow && counts_[kPack] <= 0 && counts_[kShield] > 0)
        skill = kShield;
    if (skill < 0)
        return false;
    pendingSkill_ = skill;
    pendingWait_ = 1 + int(dice_.uniform() * float(delay_));
    return false;
}

float BattlePilot::pickupReach() const {
    return std::min(kPickupReach, persona_.noticeRadius);
}

// Where the guns should be: under the boss, else under an enemy that hovers (they pile up and
// keep firing), else under the lowest enemy ahead; a pickup within reach comes first.
engine::Vec2 BattlePilot::aimPoint(const View& view, engine::Vec2 ship) const {
    constexpr float kCruiseHeight = 130;
    for (const engine::Vec2& pickup : view.pickups) {
        if ((pickup - ship).length() < pickupReach() && pickup.y < kPickupBelow)
            return pickup;
    }
    auto rank = [](const Body& enemy) {
        if (enemy.boss)
            return 0;
        return enemy.velocity.length() < 0.6f ? 1 : 2;
    };
    const Body* target = nullptr;
    for (const Body& enemy : view.enemies) {
        const engine::Vec2 at = centre(enemy.box);
        if (at.y < ship.y + 60 || at.y > kFieldHeight - 40)
            continue;
        if (!target || rank(enemy) < rank(*target) ||
            (rank(enemy) == rank(*target) && at.y < centre(target->box).y))
            target = &enemy;
    }
    if (!target)
        return {240, kCruiseHeight};
    const engine::Vec2 at = centre(target->box) + target->velocity * 8;
    return {at.x, kCruiseHeight};
}

engine::Vec2 BattlePilot::plannedStep(const engine::Node* ship, const View& view, engine::Vec2 believedAt) {
    const MovePlanner::Choice choice =
        planner_.choose(believedAt, ship->contentSize(), aimPoint(view, believedAt), view.threats);
    nearestHit_ = choice.firstHit > planner_.lookAhead() ? 1e9f : float(choice.firstHit);
    return choice.velocity;
}

// The scene as it was a reaction ago, carried forward as the pilot expects it to have moved,
// from where it believes its ship is (a new guess each reaction).
engine::Vec2 BattlePilot::humanStep(const engine::Node* ship) {
    const size_t slots = memory_.size();
    memory_[size_t(fightFrames_) % slots] = now_;
    recalled_ = memory_[size_t(fightFrames_ + 1) % slots];
    carryForward(recalled_.threats, float(delay_));
    carryForward(recalled_.enemies, float(delay_));
    if (fightFrames_ % delay_ == 1)
        aimError_ = {dice_.gauss(persona_.aimNoise), dice_.gauss(persona_.aimNoise)};
    return plannedStep(ship, recalled_, ship->position() + aimError_);
}

// A slow figure of eight over the lower half.
engine::Vec2 BattlePilot::weavingStep(const engine::Node* ship) const {
    const float t = float(fightFrames_) / 60.0f;
    const engine::Vec2 goal{240 + 150 * std::sin(t * 0.9f), 260 + 120 * std::sin(t * 1.8f)};
    return limitStep(goal - ship->position());
}

// Where to put the finger down: below the ship, off the skill buttons and the pause button.
engine::Vec2 BattlePilot::gripPoint(const ChildrenByTag& layer, engine::Vec2 ship) const {
    engine::Vec2 grip{ship.x, std::max(ship.y - 40, 10.0f)};
    auto blocked = [&layer](engine::Vec2 p) {
        for (int skill = 0; skill < node_tags::kSkillCount; ++skill) {
            if (const engine::Node* b = layer.find(node_tags::kFirstSkillButton + skill);
                b && b->worldBoundingBox().containsPoint(p))
                return true;
        }
        const engine::Node* pause = layer.find(node_tags::kPauseButton);
        const engine::Node* item = pause ? findMenuItem(const_cast<engine::Node*>(pause)) : nullptr;
        return item && item->worldBoundingBox().containsPoint(p);
    };
    for (int tries = 0; tries < 8 && blocked(grip); ++tries) grip.x += grip.x < 240 ? 30 : -30;
    return grip;
}

void BattlePilot::steer(const ChildrenByTag& layer, const engine::Node* ship, engine::Vec2 step) {
    const engine::Vec2 finger = finger_.at() + step;
    const bool offScreen =
        finger.x < 2 || finger.x > kFieldWidth - 2 || finger.y < 2 || finger.y > kFieldHeight - 2;
    if (!finger_.isDown() || offScreen) {
        finger_.press(gripPoint(layer, ship->position()));
        return;
    }
    if (step.x != 0 || step.y != 0)
        finger_.moveTo(finger);
}

}  // namespace pilot
