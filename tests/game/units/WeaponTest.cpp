// The ship's three weapons and the bullets they fire: volleys by kind and level, damage,
// escort shots, and each bullet kind's flight, growth, hit box and end.
#include <utility>
#include <vector>

#include "BattleTestSupport.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture.h"
#include "units/Bullet.h"

namespace {

using battle::ShipTest;

// shots() subtracts this point, so its offsets hold only while the ship stays here.
constexpr engine::Vec2 kShipAt{200, 300};

struct Shot {
    const char* frame;
    int kind;
    float dx;
    float dy;
};

class Weapons : public ShipTest {
  protected:
    void SetUp() override {
        ShipTest::SetUp();
        // Bringing the ship in sets the weapon to kind 1, level 0, so a test has to choose its own
        // weapon after this setup.
        addShip();
        // Held still, with no fire timers of its own: the test fires each volley by hand.
        ship->stopAllActions();
        ship->setPosition(kShipAt);
    }

    // The bullets fired so far, relative to the ship's position plus 0.3 of its height.
    std::vector<Shot> shots() const {
        // Also appends each bullet's frame name to frames, in step with the returned list. A
        // second call without clearShots() in between would append the names again, and the
        // indexes would no longer match.
        std::vector<Shot> fired;
        const float base = 0.3f * ship->contentSize().height;
        for (engine::Ref* member : bullets->objects()) {
            auto* bullet = dynamic_cast<Bullet*>(member);
            if (!bullet)
                continue;
            // Checked for every bullet collected, so all volleys, escort shots included, must
            // share the same parent, tag, depth and blending.
            EXPECT_EQ(bullet->parent(), field);
            EXPECT_EQ(bullet->tag(), 950);
            EXPECT_EQ(bullet->zOrder(), 3000);
            EXPECT_EQ(bullet->blendMode(), engine::BlendMode::Additive);
            fired.push_back({nullptr, bullet->getKind(), bullet->position().x - kShipAt.x,
                             bullet->position().y - kShipAt.y - base});
            frames.push_back(bullet->snapshotFrame());
        }
        return fired;
    }

    void clearShots() {
        // Walks a copy, so the loop holds even if taking a bullet off the field changes the list.
        // The static cast relies on the list holding nothing but bullets, where shots() skips
        // other members.
        for (engine::Ref* member : std::vector<engine::Ref*>(bullets->objects())) {
            static_cast<Bullet*>(member)->removeFromParent();
        }
        bullets->removeAllObjects();
        // Emptied together with the bullets, so that index 0 is again the first shot of the next
        // volley.
        frames.clear();
    }

    // Frame names of the shots, index for index with the result of shots(); mutable because that
    // method is const.
    mutable std::vector<std::string> frames;
};

struct VolleyCase {
    int weaponType;
    int weaponLevel;
    const char* frame;
    // In firing order, because the test compares index by index. Level 2 of the gun, for instance,
    // fires at -39, -13, 39 and then 13, not from left to right.
    std::vector<std::pair<int, float>> kindAndDx;
    float dy;
};

TEST_F(Weapons, EveryKindAndLevelFiresItsVolley) {
    // Kinds 0 and 1 space their bullets 26 apart about the ship's centre. Kind 2 fires everything
    // from the centre and spreads by bullet kind instead, as the flight test shows. Levels above 3
    // repeat the level 3 volley: see {1, 7} and {4, 9}.
    const std::vector<VolleyCase> cases = {
        {0, 0, "w10.png", {{0, -13}, {0, 13}}, 0},
        {0, 1, "w10.png", {{0, -26}, {0, 0}, {0, 26}}, 0},
        {0, 2, "w10.png", {{0, -39}, {0, -13}, {0, 39}, {0, 13}}, 0},
        {0, 3, "w10.png", {{0, -52}, {0, -26}, {0, 0}, {0, 26}, {0, 52}}, 0},
        {1, 0, "w02.png", {{1, -13}, {1, 13}}, 0},
        {1, 1, "w02.png", {{1, -26}, {1, 0}, {1, 26}}, 0},
        {1, 2, "w02.png", {{1, -39}, {1, -13}, {1, 39}, {1, 13}}, 0},
        {1, 3, "w02.png", {{1, -52}, {1, -26}, {1, 0}, {1, 26}, {1, 52}}, 0},
        {1, 7, "w02.png", {{1, -52}, {1, -26}, {1, 0}, {1, 26}, {1, 52}}, 0},
        {2, 0, "w03.png", {{2, 0}, {13, 0}, {14, 0}}, 0},
        {2, 1, "w03.png", {{13, 0}, {14, 0}, {2, 0}, {15, 0}, {16, 0}}, 0},
        {2, 2, "w03.png", {{18, 0}, {17, 0}, {13, 0}, {14, 0}, {2, 0}, {15, 0}, {16, 0}}, 0},
        {2,
         3,
         "w03.png",
         {{2, 0}, {17, 0}, {18, 0}, {13, 0}, {14, 0}, {15, 0}, {16, 0}, {19, 0}, {20, 0}},
         0},
        {3, 0, "w04.png", {{3, 0}, {3, 0}}, 3},
        {3, 1, "w04.png", {{3, 0}, {3, 0}, {3, 0}}, 3},
        {3, 2, "w04.png", {{3, -1}, {3, 0}, {3, 0}, {3, 1}}, 3},
        {3, 3, "w04.png", {{3, -2}, {3, -1}, {3, 0}, {3, 1}, {3, 2}}, 3},
        {4, 0, "w05.png", {{4, 0}, {4, 0}}, 3},
        {4, 3, "w05.png", {{4, -2}, {4, -1}, {4, 0}, {4, 1}, {4, 2}}, 3},
        {4, 9, "w05.png", {{4, -2}, {4, -1}, {4, 0}, {4, 1}, {4, 2}}, 3},
    };
    for (const VolleyCase& c : cases) {
        clearShots();
        config().weaponType = c.weaponType;
        config().weaponLevel = c.weaponLevel;
        // A value no volley writes, so damage left by the previous row cannot pass the check at
        // the end.
        config().bulletDamage = -1;
        // Both timers fire; only the one that owns the weapon kind shoots.
        ship->shootbullet(0);
        ship->shootlazer(0);
        const std::vector<Shot> fired = shots();
        // Stops the test on a wrong count, since the loop uses the number of shots fired to index
        // the expected list.
        ASSERT_EQ(fired.size(), c.kindAndDx.size()) << c.weaponType << "/" << c.weaponLevel;
        for (size_t i = 0; i < fired.size(); ++i) {
            EXPECT_EQ(fired[i].kind, c.kindAndDx[i].first)
                << c.weaponType << "/" << c.weaponLevel << " #" << i;
            EXPECT_FLOAT_EQ(fired[i].dx, c.kindAndDx[i].second)
                << c.weaponType << "/" << c.weaponLevel << " #" << i;
            // Near rather than equal: dy comes from subtracting the ship's y and 0.3 of its
            // height, which leaves rounding error.
            EXPECT_NEAR(fired[i].dy, c.dy, 1e-4) << c.weaponType << "/" << c.weaponLevel;
            EXPECT_EQ(frames[i], c.frame);
        }
        // The base damage of gun and beam, as neither a ship model nor a stronger escort is
        // selected here.
        EXPECT_FLOAT_EQ(config().bulletDamage, c.weaponType < 3 ? 5.0f : 1.0f) << c.weaponType;
    }
}

TEST_F(Weapons, TheGunAndTheBeamStayQuietForTheOtherKindsAndWriteNoDamage) {
    for (const int weaponType : {0, 1, 2, 3, 4, 7}) {
        clearShots();
        config().weaponType = weaponType;
        config().bulletDamage = -1;
        // Calls the timer that does not own the kind: the beam for 0 to 2, the gun for the rest.
        // Kind 7 belongs to neither, so both are tried.
        if (weaponType < 3) {
            ship->shootlazer(0);
        } else {
            ship->shootbullet(0);
        }
        if (weaponType == 7)
            ship->shootlazer(0);
        EXPECT_EQ(bullets->count(), 0u) << weaponType;
        // The -1 must survive: a timer that stays quiet may not overwrite the damage the other one
        // set.
        EXPECT_FLOAT_EQ(config().bulletDamage, -1.0f) << weaponType;
    }
}

TEST_F(Weapons, DamageScalesWithTheShipModelAndTheEscort) {
    struct Case {
        bool* plane;
        bool* escort;
        float gun;
        float beam;
    };
    Config& c = config();
    // The factors multiply: 5 * 1.2 * 1.2 = 7.2 for the gun in the second row, and 1.44 for the
    // beam. In the third row both bonuses together make 2.88, hence 5 * 2.88 = 14.4.
    const Case cases[] = {
        {nullptr, &c.isSelectHuhang0, 5.0f, 1.0f},
        {&c.isSelectPlane0, &c.isSelectHuhang1, 5.0f * 1.2f * 1.2f, 1.2f * 1.2f},
        {&c.isSelectPlane5, &c.isSelectHuhang4, 14.4f, 2.88f},
    };
    for (const Case& k : cases) {
        c.isSelectHuhang0 = false;
        if (k.plane)
            *k.plane = true;
        *k.escort = true;
        // Created with the row's flags already set; they stay set until all three weapons have
        // fired.
        Ship* model = Ship::create();
        field->addChild(model);
        c.weaponType = 0;
        model->shootbullet(0);
        EXPECT_NEAR(c.bulletDamage, k.gun, 1e-4);
        c.weaponType = 3;
        model->shootlazer(0);
        EXPECT_NEAR(c.bulletDamage, k.beam, 1e-4);
        // All three weapons write the same config field, so each result is checked before the next
        // one fires. The escorts' 2 is the same in every row, whatever the model.
        model->shoot(0);
        EXPECT_FLOAT_EQ(c.bulletDamage, 2.0f) << "the escorts' own damage";
        // The config is shared by the rows, so a flag left on would add its bonus to the next one.
        if (k.plane)
            *k.plane = false;
        *k.escort = false;
    }
}

TEST_F(Weapons, EscortsFireAVFromBothSidesWithTheirOwnFrame) {
    struct Case {
        // Pointer to a config flag, so that one loop can switch a different escort on and off in
        // each row.
        bool ConfigFields::*escort;
        const char* frame;
    };
    const Case cases[] = {{&ConfigFields::isSelectHuhang0, "w06.png"},
                          {&ConfigFields::isSelectHuhang1, "w07.png"},
                          {&ConfigFields::isSelectHuhang2, "w07.png"},
                          {&ConfigFields::isSelectHuhang3, "w09.png"},
                          {&ConfigFields::isSelectHuhang4, "w09.png"}};
    for (const Case& c : cases) {
        clearShots();
        config().isSelectHuhang0 = false;
        config().*c.escort = true;
        ship->shoot(0);
        const std::vector<Shot> fired = shots();
        ASSERT_EQ(fired.size(), 4u);
        // The side at +60 fires first. On both sides kind 12 drifts right and kind 11 left, as the
        // flight test shows, so each escort opens its own V.
        const std::pair<int, float> expected[] = {{12, 60}, {11, 60}, {12, -60}, {11, -60}};
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(fired[i].kind, expected[i].first);
            EXPECT_FLOAT_EQ(fired[i].dx, expected[i].second);
            EXPECT_NEAR(fired[i].dy, -5.0f, 1e-4);
            EXPECT_EQ(frames[i], c.frame);
        }
        config().*c.escort = false;
    }
}

TEST_F(Weapons, BulletsFlyByKindAndGrowWithTheWeaponLevel) {
    struct Case {
        int kind;
        int level;
        engine::Vec2 moved;  // in half a second from (200, 300)
        float scale;         // 0: left as it was (1)
    };
    // Kinds 0, 1 and 2 climb 450 in half a second, 900 a second; the slanted kinds climb 700 a
    // second and add a sideways drift, 150 a second for kinds 11 and 12. Growth goes by level:
    // kind 1 is 0.8 at level 0 and 1.2 at level 4, or 0.1 a level. Kinds 7 and 21 stay where they
    // are at full size.
    const Case cases[] = {
        {0, 0, {0, 450}, 0.5f},     {1, 0, {0, 450}, 0.8f},     {2, 2, {0, 450}, 0.7f},
        {1, 4, {0, 450}, 1.2f},     {11, 3, {-75, 350}, 1.0f},  {12, 3, {75, 350}, 1.0f},
        {13, 3, {-50, 350}, 0.5f},  {14, 3, {50, 350}, 0.5f},   {15, 0, {-125, 350}, 0.5f},
        {16, 0, {125, 350}, 0.5f},  {17, 0, {-175, 350}, 0.5f}, {18, 0, {175, 350}, 0.5f},
        {19, 0, {-225, 350}, 0.5f}, {20, 0, {225, 350}, 0.5f},  {7, 3, {0, 0}, 1.0f},
        {21, 3, {0, 0}, 1.0f},
    };
    for (const Case& c : cases) {
        config().weaponLevel = c.level;
        Bullet* bullet = Bullet::create(900, "w02.png", c.kind);
        bullet->setPosition(200, 300);
        // Moved by hand in a single step; the bullet is not on the field, so nothing else advances
        // it.
        bullet->update(0.5f);
        EXPECT_NEAR(bullet->position().x - 200, c.moved.x, 1e-3) << c.kind;
        EXPECT_NEAR(bullet->position().y - 300, c.moved.y, 1e-3) << c.kind;
        EXPECT_NEAR(bullet->scale(), c.scale, 1e-6) << c.kind << "/" << c.level;
        // Spent bullets of the listed kinds die at their next update; the others never do.
        bullet->hurt();
        // Zero time, so the update can end the bullet without moving it further.
        bullet->update(0);
        EXPECT_EQ(bullet->isActive(), c.kind == 7 || c.kind == 21) << c.kind;
    }
}

TEST_F(Weapons, BeamSegmentsFollowTheShipAndGrowInFlight) {
    config().weaponType = 3;
    config().weaponLevel = 0;
    ship->shootlazer(0);
    ASSERT_EQ(bullets->count(), 2u);
    auto* segment = static_cast<Bullet*>(bullets->objectAtIndex(0));
    // Changed in the config while the ship itself stays at x 200, which shows that the segment
    // follows the published position. The test does not wait, so no ship update can overwrite it.
    config().shipPosition = {320, 100};
    segment->update(0.1f);
    EXPECT_FLOAT_EQ(segment->position().x, 320.0f);
    EXPECT_FLOAT_EQ(segment->scale(), 1.3f);
    // The same segment goes on flying, so the next update must use the new level, not the one it
    // was fired at.
    config().weaponLevel = 4;
    segment->update(0.1f);
    EXPECT_FLOAT_EQ(segment->scale(), 1.7f);
}

TEST_F(Weapons, ARemovedBulletLeavesAFlashThatFadesAway) {
    config().weaponType = 1;
    ship->shootbullet(0);
    auto* bullet = static_cast<Bullet*>(bullets->objectAtIndex(0));
    // Copied before destroy(), after which the bullet may be gone.
    const engine::Vec2 at = bullet->position();
    bullet->destroy();
    // Level 0 fired two bullets, so one is left: destroy() takes the bullet out of the list as
    // well as off the field.
    EXPECT_EQ(bullets->count(), 1u);
    engine::Node* flash = field->getChildByTag(500000);
    ASSERT_NE(flash, nullptr);
    EXPECT_EQ(flash->snapshotFrame(), "hit.png");
    EXPECT_EQ(flash->position(), at);
    EXPECT_EQ(flash->zOrder(), 9999);
    EXPECT_EQ(flash->blendMode(), engine::BlendMode::Additive);
    wait(0.25f);
    EXPECT_EQ(field->getChildByTag(500000), nullptr);
}

TEST_F(Weapons, BulletsAndFlashesShowWhatTheCachesHoldAfterTheyChange) {
    // Bullets keep the frame and the flash picture they found. After each change of the caches a
    // new bullet and its flash must show what the caches hold now. Where the change lets it, the
    // test holds the old entries, so a kept pointer would still reach a live frame or picture, only
    // not the cache's.
    using Caches = std::pair<engine::SpriteFrameCache&, engine::TextureCache&>;
    struct Change {
        const char* what;
        void (*apply)(Caches caches);
        bool holdOldPicture;  // false where holding it would keep it in the cache
        bool dropsFlashPicture;
    };
    const Change changes[] = {
        {"frame replaced",
         [](Caches c) {
             // Puts a frame of another picture and size under the same name, so a bullet still
             // showing its old frame cannot be mistaken for one showing the new.
             c.first.addSpriteFrame(
                 engine::SpriteFrame::create(c.second.addImage("hit.png"), {0, 0, 5, 7}, "w02.png"),
                 "w02.png");
         },
         true, false},
        {"frame cache emptied", [](Caches c) { c.first.removeAll(); }, true, false},
        {"texture cache emptied", [](Caches c) { c.second.removeAll(); }, true, true},
        {"unused textures dropped", [](Caches c) { c.second.removeUnused(); }, false, true},
    };
    const Caches caches{engine::SpriteFrameCache::instance(), engine::TextureCache::instance()};
    // Fires one bullet, removes it, and returns its frame with the flash it left. The frame is
    // held by a counted reference, taken before destroy(). The flash is a plain pointer that is
    // good only until it fades, so callers must read it before their next wait. It is found by
    // tag, so an earlier flash has to be gone first.
    auto fireAndRemove = [this] {
        Bullet* bullet = Bullet::create(900, "w02.png", 0);
        field->addChild(bullet, 3000, 100);
        bullets->addObject(bullet);
        engine::RefPtr<engine::SpriteFrame> frame = bullet->displayFrame();
        bullet->destroy();
        return std::pair{frame, static_cast<engine::Sprite*>(field->getChildByTag(500000))};
    };
    for (const Change& change : changes) {
        // Holding oldFrame through the round also stops a new frame from being given the old one's
        // address, which would let the pointer check below pass wrongly.
        const auto [oldFrame, oldFlash] = fireAndRemove();
        ASSERT_NE(oldFlash, nullptr) << change.what;
        const engine::RefPtr<engine::Texture> oldPicture =
            change.holdOldPicture ? oldFlash->texture() : nullptr;
        // Its going also lets go of the picture, which the removal of unused textures depends on.
        wait(0.25f);  // the flash goes
        change.apply(caches);
        // Proves that the change really dropped the picture; otherwise the second flash would show
        // nothing about loading it again.
        if (change.dropsFlashPicture) {
            ASSERT_EQ(caches.second.textureForName("hit.png"), nullptr) << change.what;
        }

        const auto [frame, flash] = fireAndRemove();
        // Compares pointers, not names, because the old and the new frame are both called w02.png.
        EXPECT_EQ(frame.get(), caches.first.spriteFrameByName("w02.png")) << change.what;
        ASSERT_NE(flash, nullptr) << change.what;
        EXPECT_EQ(flash->texture(), caches.second.textureForName("hit.png")) << change.what;
        EXPECT_EQ(flash->snapshotFrame(), "hit.png") << change.what;
        // Lets this flash go too, so the next round's lookup by tag finds its own.
        wait(0.25f);
    }
}

}  // namespace
