// The player's ship: entry and its immunity, hits, banking frames and flame loops, fly-out and end.
#include "BattleTestSupport.h"
#include "engine/Sprite.h"

namespace {

using battle::ShipTest;

// Child tag that flame() looks the flame sprite up by.
constexpr int kFlameTag = 101;
// Tag of a child the ship carries during its entry; the entry test expects it at spawn and gone
// once the ship can be hurt.
constexpr int kMaterialiseTag = 99999;

class ShipBehaviour : public ShipTest {
  protected:
    // Looks the flame up afresh on each call, so no pointer outlives a change of children. The
    // result is null when no child has the tag or the child is not a Sprite, and the tests use it
    // unchecked, so call it only on a ship that has its flame.
    engine::Sprite* flame() const { return dynamic_cast<engine::Sprite*>(ship->getChildByTag(kFlameTag)); }
    // A ship past its 5-second entry, fighting.
    Ship* fightingShip() {
        addShip();
        // Five seconds is just enough: the entry test still finds the ship immune at 4.9 s and
        // open to hits at 5.0 s.
        wait(5.0f);
        return ship;
    }
    // change() takes no argument, so the drag distance has to be in the config before the call.
    void drag(float dx) {
        config().moveDeltaX = dx;
        ship->change();
    }
};

TEST_F(ShipBehaviour, EntersFromBelowFiresFromTwoSecondsAndIsImmuneForFive) {
    // Values other than the expected 1 and 0, so the checks below prove that the entry resets the
    // weapon.
    config().weaponType = 4;
    config().weaponLevel = 3;
    addShip();
    EXPECT_EQ(ship->position(), engine::Vec2(240, -100));
    EXPECT_EQ(config().weaponType, 1);
    EXPECT_EQ(config().weaponLevel, 0);
    EXPECT_TRUE(ship->canMove);
    EXPECT_NE(ship->getChildByTag(kMaterialiseTag), nullptr);

    wait(1.0f);
    // The entry overshoots: from y -100 up to 200 in the first second, then back down to 50 in the
    // next.
    EXPECT_FLOAT_EQ(ship->position().y, 200.0f);
    wait(1.0f);
    EXPECT_FLOAT_EQ(ship->position().y, 50.0f);
    EXPECT_EQ(bullets->count(), 0u);
    wait(0.3f);
    EXPECT_GT(bullets->count(), 0u) << "firing starts at the end of the second move";

    // Hits do not count during the whole entry.
    ship->hurt();
    EXPECT_EQ(ship->hp, 5);
    // The waits add up to 1 + 1 + 0.3 + 2.6 = 4.9 s, the last moment before the immunity ends; the
    // 0.1 s after the checks completes the five seconds.
    wait(2.6f);
    EXPECT_FALSE(ship->canHurt);
    EXPECT_EQ(config().hudunLock, 1);
    wait(0.1f);
    EXPECT_TRUE(ship->canHurt);
    EXPECT_TRUE(ship->isVisible());
    EXPECT_EQ(ship->getChildByTag(kMaterialiseTag), nullptr);
    EXPECT_EQ(config().hudunLock, 0);
    // The flame loops, so any of its four frames will do. Comparing the names as strings works as
    // a range check because they have the same length and zero-padded numbers.
    const std::string flameFrame = flame()->snapshotFrame();
    EXPECT_TRUE(flameFrame >= "fj01_001.png" && flameFrame <= "fj01_004.png") << flameFrame;
}

TEST_F(ShipBehaviour, AHitCostsOnePointAndGivesHalfASecondOfImmunity) {
    fightingShip();
    ship->hurt();
    EXPECT_EQ(ship->hp, 4);
    EXPECT_TRUE(logged("under fire!"));
    // Still inside the half second, so the next hit must cost nothing. The 0.15 s further down
    // brings the total to 0.55 s, and the hit after that counts again.
    wait(0.4f);
    ship->hurt();
    EXPECT_EQ(ship->hp, 4);
    wait(0.15f);
    EXPECT_TRUE(ship->canHurt);
    EXPECT_TRUE(ship->isVisible());
    ship->hurt();
    EXPECT_EQ(ship->hp, 3);
}

TEST_F(ShipBehaviour, UpdatePublishesHitPointsAndPositionUntilTheShipIsDead) {
    fightingShip();
    ship->setPosition(100, 300);
    // Called by hand with no time passing, so the ship stays exactly where the test put it.
    ship->update(0);
    EXPECT_EQ(config().shipPosition, engine::Vec2(100, 300));
    EXPECT_EQ(config().shipHp, 5);
    // Death is set directly, without hurt(), and the ship is then moved. The update must publish
    // the 0 hit points, yet leave the position at (100, 300) rather than (200, 300).
    ship->hp = 0;
    ship->setPosition(200, 300);
    ship->update(0);
    EXPECT_FALSE(ship->isActive());
    EXPECT_EQ(config().shipHp, 0);
    EXPECT_EQ(config().shipPosition, engine::Vec2(100, 300)) << "a dead ship no longer moves the aim point";
}

TEST_F(ShipBehaviour, BanksBothWaysAndStraightensUpMirroredAsItWas) {
    fightingShip();
    struct Step {
        const char* what;
        float dx;  // 0: the drag ends
        const char* shipFrame;
        bool shipMirrored;
        bool flameMirrored;
        const char* flameFrames;  // the frames the flame may show once the step settled
    };
    // The rows run in order on one ship, and each starts from the state the last one left. After
    // the left bank the first release straightens the picture but keeps it mirrored; a drag of 1
    // is too small to bank; the second release then clears the mirroring. Reordering rows changes
    // what they should expect.
    const Step steps[] = {
        {"right bank", 5, "fj01_03.png", false, false, "fj01_006.png fj01_007.png"},
        {"still right", 7, "fj01_03.png", false, false, "fj01_006.png fj01_007.png"},
        {"left bank", -5, "fj01_03.png", true, true, "fj01_006.png"},
        {"release", 0, "fj01_01.png", true, false, "fj01_001.png fj01_002.png fj01_003.png fj01_004.png"},
        {"small steps", 1, "fj01_01.png", true, false, "fj01_001.png fj01_002.png fj01_003.png fj01_004.png"},
        {"release again", 0, "fj01_01.png", false, false,
         "fj01_001.png fj01_002.png fj01_003.png fj01_004.png"},
    };
    for (const Step& s : steps) {
        if (s.dx == 0) {
            ship->changeReverse();
        } else {
            drag(s.dx);
        }
        // Gives the bank or the straightening time to settle before the frames are read.
        wait(0.3f);
        EXPECT_EQ(ship->snapshotFrame(), s.shipFrame) << s.what;
        EXPECT_EQ(ship->isFlipX(), s.shipMirrored) << s.what;
        EXPECT_EQ(flame()->isFlipX(), s.flameMirrored) << s.what;
        // A substring search in the space-separated list. It cannot match half a name, because the
        // names are equally long and contain no spaces.
        EXPECT_NE(std::string(s.flameFrames).find(flame()->snapshotFrame()), std::string::npos)
            << s.what << ": " << flame()->snapshotFrame();
    }
}

TEST_F(ShipBehaviour, BankingWaitsForTheEndOfTheEntry) {
    addShip();
    // Three seconds is within the five-second entry. A drag of -10 is larger than the -5 that
    // banks a fighting ship to the left, so an unmirrored ship here shows that the drag was
    // ignored.
    wait(3.0f);
    drag(-10);
    ship->changeReverse();
    wait(0.3f);
    EXPECT_FALSE(ship->isFlipX());
    EXPECT_EQ(ship->snapshotFrame(), "fj01_01.png");
}

TEST_F(ShipBehaviour, FlyOutStopsDragsAfterTwoSecondsLeavesThroughTheTopAndWinsStillFiring) {
    fightingShip();
    ship->setPosition(120, 300);
    ship->overaction();
    EXPECT_FALSE(ship->canHurt);
    // The waits bracket the two moments tested: 1.9 s and 2.1 s lie either side of the end of
    // dragging, and 2.9 s more makes the five seconds after which the battle is won.
    wait(1.9f);
    EXPECT_TRUE(ship->canMove);
    wait(0.2f);
    EXPECT_FALSE(ship->canMove);
    EXPECT_FALSE(config().isWin);
    const size_t fired = bullets->count();
    wait(2.9f);
    EXPECT_TRUE(config().isWin);
    // The ship leaves straight up from x 120, ending a quarter of its height above y 854.
    EXPECT_EQ(ship->position(), engine::Vec2(120, 854 + ship->contentSize().height / 4));
    EXPECT_GT(bullets->count(), fired);
}

TEST_F(ShipBehaviour, DestroyCountsTheLifeDownExplodesAndLeaves) {
    fightingShip();
    config().shipLife = 1;
    const size_t before = field->children().size();
    // destroy() takes the ship off its parent, which could free it. The extra reference keeps it
    // alive for the checks below, and release() gives it back.
    ship->retain();
    ship->destroy();
    EXPECT_EQ(ship->parent(), nullptr);
    EXPECT_EQ(config().shipLife, 0);
    EXPECT_TRUE(logged("destroy one ship"));
    EXPECT_TRUE(logged("life count is 0"));
    // One child out and one in: the count stays equal only if the explosion is added to the same
    // field.
    EXPECT_EQ(field->children().size(), before) << "the explosion takes the ship's place";
    ship->release();
}

TEST_F(ShipBehaviour, LooksAndEscortsFollowTheShopSelection) {
    struct Case {
        int plane;  // -1: none selected
        int escort;
        const char* frame;
        const char* escortFrame;
    };
    // Frame numbers run ahead of the selection: plane 0 gives fj02 and plane 5 gives fj07, with
    // fj01 for no plane, while escort 0 gives bd01 and escort 4 gives bd05.
    const Case cases[] = {
        {-1, 0, "fj01_01.png", "bd01.png"},
        {0, 1, "fj02_01.png", "bd02.png"},
        {5, 4, "fj07_01.png", "bd05.png"},
    };
    engine::Rect firstArea;
    for (const Case& c : cases) {
        Config::resetForTests();
        bool* planes[] = {&config().isSelectPlane0, &config().isSelectPlane1, &config().isSelectPlane2,
                          &config().isSelectPlane3, &config().isSelectPlane4, &config().isSelectPlane5};
        bool* escorts[] = {&config().isSelectHuhang0, &config().isSelectHuhang1, &config().isSelectHuhang2,
                           &config().isSelectHuhang3, &config().isSelectHuhang4};
        // Cleared before the row's own escort is set, so that two are not selected at once; the
        // first row sets it straight back.
        config().isSelectHuhang0 = false;
        if (c.plane >= 0)
            *planes[c.plane] = true;
        *escorts[c.escort] = true;
        // Made after the selection is in place, since the picture is checked straight after
        // creation.
        Ship* made = Ship::create();
        EXPECT_EQ(made->snapshotFrame(), c.frame);
        int escortsShown = 0;
        for (engine::Node* child : made->children()) {
            // The ship has other children too, so the escorts are told apart by their frame.
            if (child->snapshotFrame() != c.escortFrame)
                continue;
            ++escortsShown;
            EXPECT_FLOAT_EQ(child->scale(), 0.3f);
            EXPECT_FLOAT_EQ(child->position().y, 40.0f);
        }
        EXPECT_EQ(escortsShown, 2) << c.escortFrame;
        // Every model is hit on the same small square on its centre line, in the top third of its
        // picture, where each canopy is drawn.
        const engine::Rect area = made->collideRect();
        const engine::Rect drawn = made->boundingBox();
        // True for the first row only, as c refers to the array element itself. Later rows are
        // compared with that row's area.
        if (&c == cases)
            firstArea = area;
        EXPECT_EQ(area, firstArea);
        EXPECT_FLOAT_EQ(area.midX(), drawn.midX());
        // For a picture spanning y 0 to 90, the whole area must lie above 60 and below 90.
        EXPECT_GT(area.minY(), drawn.maxY() - drawn.size.height / 3);
        EXPECT_LT(area.maxY(), drawn.maxY());
        EXPECT_LE(area.size.width, drawn.size.width / 6);
    }
}

TEST_F(ShipBehaviour, TheHitDotShowsTheHitAreaOnlyWhileAsked) {
    fightingShip();
    EXPECT_FALSE(ship->hitDotShown());
    const size_t children = ship->children().size();
    // Shown twice on purpose: the second call must not add another dot.
    for (int shown = 0; shown < 2; ++shown) ship->showHitDot(true);
    ASSERT_TRUE(ship->hitDotShown());
    ASSERT_EQ(ship->children().size(), children + 1) << "one dot, however often it is shown";
    const engine::Node* dot = ship->children().back();
    EXPECT_EQ(dot->snapshotFrame(), "W9.png");
    EXPECT_TRUE(dot->isVisible());
    // The dot's bright ball, 34 of its picture's 44 pixels, spans the hit area, on its centre.
    const engine::Rect area = ship->collideRect();
    const engine::Rect drawn = dot->worldBoundingBox();
    EXPECT_NEAR(drawn.midX(), area.midX(), 1e-3);
    EXPECT_NEAR(drawn.midY(), area.midY(), 1e-3);
    // For example, a hit area 17 wide needs the picture drawn 22 wide, as 22 * 34 / 44 = 17.
    EXPECT_NEAR(drawn.size.width * 34 / 44, area.size.width, 1e-3);
    EXPECT_GT(dot->zOrder(), 0) << "over the ship's picture";

    // The dot rides with the ship, and goes when hidden.
    ship->setPosition(ship->position() + engine::Vec2{30, 40});
    EXPECT_NEAR(dot->worldBoundingBox().midX(), ship->collideRect().midX(), 1e-3);
    EXPECT_NEAR(dot->worldBoundingBox().midY(), ship->collideRect().midY(), 1e-3);
    // Hiding twice must take away the dot and no other child. The dot pointer must not be used
    // from here on.
    for (int hidden = 0; hidden < 2; ++hidden) ship->showHitDot(false);
    EXPECT_FALSE(ship->hitDotShown());
    EXPECT_EQ(ship->children().size(), children);
}

}  // namespace
