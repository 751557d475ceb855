// Targeted touch dispatch (order, claiming, swallowing, changes during dispatch) and the Back key.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Touch.h"

namespace {

using engine::TouchDispatcher;

// Writes "name:phase" for every call it receives into a shared journal.
class Recorder : public engine::TouchDelegate {
  public:
    // The journal is held by reference and shared, so calls to different recorders stand in it in
    // the order they were made. The claims argument fixes the answer to every onTouchBegan.
    Recorder(std::string name, std::vector<std::string>& journal, bool claims = true)
        : name_(std::move(name)), journal_(journal), claims_(claims) {}

    bool onTouchBegan(const engine::Touch&) override {
        journal_.push_back(name_ + ":began");
        // The entry is already written when the hook runs, so whatever the hook sets off comes
        // after it in the journal.
        if (onBegan)
            onBegan();
        return claims_;
    }
    void onTouchMoved(const engine::Touch&) override { journal_.push_back(name_ + ":moved"); }
    void onTouchEnded(const engine::Touch&) override { journal_.push_back(name_ + ":ended"); }
    void onTouchCancelled(const engine::Touch&) override { journal_.push_back(name_ + ":cancelled"); }

    // Runs inside onTouchBegan, before the answer is returned.
    std::function<void()> onBegan;

  private:
    std::string name_;
    std::vector<std::string>& journal_;
    bool claims_;
};

// Owns the recorders and their common journal. Comparing the whole journal catches a missing call,
// an extra one and one out of order alike.
class TouchTest : public testsupport::RunningSceneTest {
  protected:
    // The dispatcher gets a bare pointer while recorders_ owns the object. Each recorder sits in
    // its own allocation, so that pointer and the returned reference stay valid when the vector
    // grows, even if a handler calls this in the middle of a dispatch.
    Recorder& add(const std::string& name, int priority, bool swallows, bool claims = true) {
        recorders_.push_back(std::make_unique<Recorder>(name, journal_, claims));
        dispatcher().addTargetedDelegate(recorders_.back().get(), priority, swallows);
        return *recorders_.back();
    }
    static TouchDispatcher& dispatcher() { return TouchDispatcher::instance(); }
    // One finger down and up at the same spot. Tests that tap twice pass another id, which keeps
    // the two touches apart.
    static void tap(int id = 1) {
        dispatcher().touchBegan(id, {10, 10});
        dispatcher().touchEnded(id, {10, 10});
    }

    // Declared ahead of recorders_ and so destroyed after them, since they hold references to it.
    std::vector<std::string> journal_;
    std::vector<std::unique_ptr<Recorder>> recorders_;
};

struct Registration {
    const char* name;
    int priority;
};

// The registrations are made in the order listed, which decides who counts as newest among equals.
struct OrderCase {
    const char* title;
    std::vector<Registration> registrations;
    std::vector<std::string> expected;
};

// In the mixed case b and d share priority -1 and d came later, so d goes before b; a and c follow
// at 1, again with the later one, c, first.
TEST_F(TouchTest, HandlersAreServedByPriorityThenNewestFirst) {
    const std::vector<OrderCase> cases = {
        {"lower priority first", {{"a", 5}, {"b", -3}, {"c", 0}}, {"b:began", "c:began", "a:began"}},
        {"newest of equals first", {{"a", 0}, {"b", 0}, {"c", 0}}, {"c:began", "b:began", "a:began"}},
        {"menus before ordinary handlers",
         {{"layer", -1}, {"menu", TouchDispatcher::kMenuPriority}, {"late", 0}},
         {"menu:began", "layer:began", "late:began"}},
        {"mixed", {{"a", 1}, {"b", -1}, {"c", 1}, {"d", -1}}, {"d:began", "b:began", "c:began", "a:began"}},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.title);
        // All cases run in one fixture. Without this clean start, the recorders and journal
        // entries of the case before would show up in the next comparison.
        dispatcher().resetForTests();
        journal_.clear();
        recorders_.clear();
        // Nobody claims or swallows, so the touch passes through the whole list and the journal
        // shows the full order.
        for (const Registration& r : c.registrations) add(r.name, r.priority, false, false);
        dispatcher().touchBegan(1, {0, 0});
        EXPECT_EQ(journal_, c.expected);
    }
}

TEST_F(TouchTest, OnlyClaimersGetMovesAndEnds) {
    add("claimer", 0, false, true);
    add("passer", 1, false, false);
    // Both handlers see the begin, because the claimer does not swallow. The answer given here
    // settles who is told of the rest: the passer returned false and hears no more.
    dispatcher().touchBegan(1, {0, 0});
    dispatcher().touchMoved(1, {5, 0});
    dispatcher().touchEnded(1, {5, 0});
    EXPECT_EQ(journal_,
              (std::vector<std::string>{"claimer:began", "passer:began", "claimer:moved", "claimer:ended"}));
}

TEST_F(TouchTest, CancelReachesClaimersOnly) {
    add("claimer", 0, false, true);
    add("passer", 1, false, false);
    dispatcher().touchBegan(1, {0, 0});
    // A cancel takes the place of the end, so the claimer gets one closing call and not two.
    dispatcher().touchCancelled(1, {0, 0});
    EXPECT_EQ(journal_, (std::vector<std::string>{"claimer:began", "passer:began", "claimer:cancelled"}));
}

TEST_F(TouchTest, SwallowingClaimerStopsLaterHandlers) {
    // This handler would claim the touch if asked, so its absence from the journal shows that it
    // never saw the begin.
    add("swallower", -1, true, true);
    add("later", 0, false, true);
    tap();
    EXPECT_EQ(journal_, (std::vector<std::string>{"swallower:began", "swallower:ended"}));
}

TEST_F(TouchTest, SwallowerThatDeclinesLetsTheTouchThrough) {
    // Swallowing takes effect only together with a claim. This handler returns false, so the touch
    // goes on to the next one and its end does not come back here.
    add("swallower", -1, true, false);
    add("later", 0, false, true);
    tap();
    EXPECT_EQ(journal_, (std::vector<std::string>{"swallower:began", "later:began", "later:ended"}));
}

TEST_F(TouchTest, NonSwallowingClaimerSharesTheTouch) {
    add("first", -1, false, true);
    add("second", 0, false, true);
    // Ends are handed out in the same order as begins, by priority.
    tap();
    EXPECT_EQ(journal_,
              (std::vector<std::string>{"first:began", "second:began", "first:ended", "second:ended"}));
}

TEST_F(TouchTest, TouchesAreTrackedPerFinger) {
    // Claims finger 1 and declines finger 2 while both are down. Finger 2 lifts first, so a
    // dispatcher that matched ends to claims by order instead of by id would report the wrong
    // finger.
    struct FirstOnly : engine::TouchDelegate {
        std::vector<int> ended;
        bool onTouchBegan(const engine::Touch& t) override { return t.id == 1; }
        void onTouchEnded(const engine::Touch& t) override { ended.push_back(t.id); }
    } firstOnly;
    dispatcher().addTargetedDelegate(&firstOnly, 0, false);
    dispatcher().touchBegan(1, {0, 0});
    dispatcher().touchBegan(2, {1, 1});
    dispatcher().touchEnded(2, {1, 1});
    dispatcher().touchEnded(1, {0, 0});
    EXPECT_EQ(firstOnly.ended, std::vector<int>{1});
}

// Fingers that never lift: past the bound the oldest is cancelled, so a flood of them stays cheap.
TEST_F(TouchTest, FingersBeyondTheBoundCancelTheOldestOne) {
    struct Claimer : engine::TouchDelegate {
        std::vector<int> cancelled;
        int moved = 0;
        bool onTouchBegan(const engine::Touch&) override { return true; }
        void onTouchMoved(const engine::Touch&) override { ++moved; }
        void onTouchCancelled(const engine::Touch& t) override { cancelled.push_back(t.id); }
    } claimer;
    dispatcher().addTargetedDelegate(&claimer, 0, false);
    const int bound = static_cast<int>(TouchDispatcher::kMaxTouches);
    // Ids 0 to bound - 1 fill the limit exactly and cancel nobody. The next begin, with id bound,
    // is one too many and pushes out id 0.
    for (int id = 0; id < bound; ++id) dispatcher().touchBegan(id, {1, 1});
    EXPECT_TRUE(claimer.cancelled.empty());
    dispatcher().touchBegan(bound, {1, 1});
    EXPECT_EQ(claimer.cancelled, std::vector<int>{0});
    dispatcher().touchMoved(0, {2, 2});
    dispatcher().touchMoved(1, {2, 2});
    EXPECT_EQ(claimer.moved, 1) << "the cancelled finger is forgotten, the next oldest still followed";

    constexpr int kFlood = 400000;
    for (int id = bound + 1; id < kFlood; ++id) dispatcher().touchBegan(id, {1, 1});
    // By now ids 0 to kFlood - 1 have begun and the newest bound of them are still followed, so
    // kFlood - bound were cancelled, oldest first. If the bound were 10, that would be 399990
    // cancels, the last for id 399989.
    EXPECT_EQ(claimer.cancelled.size(), size_t(kFlood - bound));
    EXPECT_EQ(claimer.cancelled.back(), kFlood - bound - 1);
    dispatcher().removeDelegate(&claimer);
}

TEST_F(TouchTest, HandlerAddedDuringDispatchWaitsForTheNextTouch) {
    Recorder& first = add("first", 0, false, true);
    first.onBegan = [this] {
        // True on the first tap alone, so the second tap does not add a third handler. At priority
        // 5 the new one would come after the handler now running, so the dispatch under way has to
        // leave it out on purpose.
        if (recorders_.size() == 1)
            add("added", 5, false, true);
    };
    tap();
    EXPECT_EQ(journal_, (std::vector<std::string>{"first:began", "first:ended"}));
    journal_.clear();
    tap(2);
    EXPECT_EQ(journal_,
              (std::vector<std::string>{"first:began", "added:began", "first:ended", "added:ended"}));
}

TEST_F(TouchTest, HandlerRemovedDuringDispatchIsNotCalledAgain) {
    Recorder& first = add("first", 0, false, true);
    Recorder& second = add("second", 5, false, true);
    // The second handler was registered when this dispatch began and its turn is still to come.
    // The removal must count at once, not from the next touch on.
    first.onBegan = [&] { dispatcher().removeDelegate(&second); };
    tap();
    EXPECT_EQ(journal_, (std::vector<std::string>{"first:began", "first:ended"}));
    EXPECT_FALSE(dispatcher().hasDelegate(&second));
}

// The handler is swapped out and in again within one dispatch. The journal of that first tap is
// thrown away, so whether it reaches the handler is left open; the second tap must find one
// registration and not two.
TEST_F(TouchTest, HandlerRemovedAndAddedAgainDuringDispatchIsServedOnce) {
    Recorder& first = add("first", 0, false, true);
    Recorder& second = add("second", 5, false, true);
    // Limits the swap to the first tap, so the second one runs over a list that no longer changes.
    bool once = true;
    first.onBegan = [&] {
        if (!once)
            return;
        once = false;
        dispatcher().removeDelegate(&second);
        dispatcher().addTargetedDelegate(&second, 5, false);
    };
    tap();
    journal_.clear();
    tap(2);
    EXPECT_EQ(journal_,
              (std::vector<std::string>{"first:began", "second:began", "first:ended", "second:ended"}));
}

TEST_F(TouchTest, HandlerRemovedDuringItsOwnEndDoesNotBreakDispatch) {
    add("first", 0, false, true);
    add("second", 5, false, true);
    struct SelfRemover : engine::TouchDelegate {
        int ended = 0;
        bool onTouchBegan(const engine::Touch&) override { return true; }
        void onTouchEnded(const engine::Touch&) override {
            ++ended;
            TouchDispatcher::instance().removeDelegate(this);
        }
    } remover;
    // Priority 1 puts it between the other two, at 0 and 5, so the removal falls in the middle of
    // handing out the ends and the handler behind it must still get its own.
    dispatcher().addTargetedDelegate(&remover, 1, false);
    tap();
    tap(2);
    // The second tap no longer finds it. It writes nothing to the journal, so the count below is
    // made up of two handlers, two phases and two taps: 2 x 2 x 2 = 8.
    EXPECT_EQ(remover.ended, 1);
    // Both taps still reach the two other handlers, before and after the removal.
    EXPECT_EQ(journal_.size(), 8u);
}

// Nothing here calls removeDelegate: destroying the delegate must be enough to take it off the
// dispatcher.
TEST_F(TouchTest, DeletedDelegateIsForgotten) {
    auto doomed = std::make_unique<Recorder>("doomed", journal_);
    dispatcher().addTargetedDelegate(doomed.get(), 0, false);
    // Kept for comparing addresses; once the object is gone, the pointer must not be followed.
    const Recorder* address = doomed.get();
    doomed.reset();
    EXPECT_FALSE(dispatcher().hasDelegate(address));
    add("alive", 1, false, true);
    tap();
    EXPECT_EQ(journal_, (std::vector<std::string>{"alive:began", "alive:ended"}));
}

TEST_F(TouchTest, DelegateDeletedByAnEarlierHandlerIsNotCalled) {
    Recorder& killer = add("killer", 0, false, true);
    auto victim = std::make_unique<Recorder>("victim", journal_);
    dispatcher().addTargetedDelegate(victim.get(), 1, false);
    // The victim is destroyed while the dispatch that was about to call it is still running. A
    // pointer kept from the start of that dispatch would dangle, and the handler behind the victim
    // must still be served.
    killer.onBegan = [&] { victim.reset(); };
    add("after", 2, false, true);
    tap();
    EXPECT_EQ(journal_,
              (std::vector<std::string>{"killer:began", "after:began", "killer:ended", "after:ended"}));
}

// A hold that notes each time it is asked to end, and answers whether the input goes on.
class TestHold : public engine::InputHold {
  public:
    // The passesOn flag is the fixed answer: true lets the touch that ended the hold go on to the
    // handlers, false uses it up. The hook is optional and runs after the journal entry and before
    // the answer.
    TestHold(std::vector<std::string>& journal, bool passesOn, std::function<void()> onYield = {})
        : journal_(journal), passesOn_(passesOn), onYield_(std::move(onYield)) {}
    bool yieldToInput() override {
        journal_.push_back("hold:yield");
        if (onYield_)
            onYield_();
        return passesOn_;
    }

  private:
    std::vector<std::string>& journal_;
    bool passesOn_;
    std::function<void()> onYield_;
};

TEST_F(TouchTest, ATouchDuringAHoldEndsItAndGoesOnOnlyWhenAimedPastIt) {
    add("handler", 0, false, true);
    for (const bool passesOn : {false, true}) {
        SCOPED_TRACE(passesOn ? "aimed at the screen in view" : "aimed at the outgoing screen");
        journal_.clear();
        TestHold hold(journal_, passesOn);
        // Set anew in each round, since being asked to yield takes a hold off the dispatcher.
        dispatcher().setHold(&hold);
        tap();
        EXPECT_EQ(dispatcher().hold(), nullptr) << "the hold is asked once";
        // A tap is a begin and an end, yet the hold is asked just once. When it does not pass the
        // touch on, the end reaches nobody either.
        const std::vector<std::string> expected =
            passesOn ? std::vector<std::string>{"hold:yield", "handler:began", "handler:ended"}
                     : std::vector<std::string>{"hold:yield"};
        EXPECT_EQ(journal_, expected);
    }
}

TEST_F(TouchTest, HandlersTheHoldsEndAddsDoNotGetTheTouchThatEndedIt) {
    add("before", 0, false, true);
    Recorder late("late", journal_);
    // The handler joins while the hold is yielding, before anyone has been served, and at -5 it
    // would come first. It must still miss this touch, as a handler added by another handler does,
    // and lead from the next one on.
    TestHold hold(journal_, true, [&] { dispatcher().addTargetedDelegate(&late, -5, false); });
    dispatcher().setHold(&hold);
    tap();
    EXPECT_EQ(journal_, (std::vector<std::string>{"hold:yield", "before:began", "before:ended"}));
    journal_.clear();
    tap(2);
    EXPECT_EQ(journal_,
              (std::vector<std::string>{"late:began", "before:began", "late:ended", "before:ended"}));
}

// The first end arrives during the hold and is dropped without asking the hold to yield. The
// second, after the release, shows that the finger is no longer followed, so the handler does not
// get a late end.
TEST_F(TouchTest, ATouchFromBeforeAHoldNeverReachesItsEnd) {
    add("handler", 0, false, true);
    TestHold hold(journal_, true);
    dispatcher().touchBegan(2, {0, 0});
    dispatcher().setHold(&hold);
    dispatcher().touchEnded(2, {0, 0});
    dispatcher().releaseHold(&hold);
    dispatcher().touchEnded(2, {0, 0});
    EXPECT_EQ(journal_, std::vector<std::string>{"handler:began"}) << "follow-ups neither yield nor arrive";
}

TEST_F(TouchTest, ReleasingAnotherHoldLeavesTheCurrentOne) {
    TestHold current(journal_, false), other(journal_, false);
    dispatcher().setHold(&current);
    // A release counts only when it names the hold now set, so one hold cannot take off another.
    dispatcher().releaseHold(&other);
    EXPECT_EQ(dispatcher().hold(), &current);
    dispatcher().releaseHold(&current);
    EXPECT_EQ(dispatcher().hold(), nullptr);
}

TEST_F(TouchTest, FollowUpsOfUnknownTouchesAreIgnored) {
    // This handler would claim finger 7 if asked, so the empty journal shows that a move without a
    // begin is not taken for one.
    add("handler", 0, false, true);
    dispatcher().touchMoved(7, {0, 0});
    dispatcher().touchEnded(7, {0, 0});
    EXPECT_TRUE(journal_.empty());
}

// Counts Back presses; a layer like every screen's.
class BackLayer : public engine::Layer {
  public:
    // The layer is handed to autorelease, so the caller does not own it. A test that uses a layer
    // after taking it out of the scene holds a RefPtr to it.
    static BackLayer* create() {
        auto* layer = new BackLayer();
        layer->init();
        layer->autorelease();
        return layer;
    }
    void onBackPressed() override { ++presses; }
    int presses = 0;
};

// The key needs both conditions: offStage is enabled but in no scene, deaf is in the scene but not
// enabled, and neither may hear it.
TEST_F(TouchTest, BackKeyReachesLayersOnStageOnly) {
    engine::Scene* scene = engine::Director::instance().runningScene();
    BackLayer* onStage = BackLayer::create();
    onStage->setKeypadEnabled(true);
    BackLayer* offStage = BackLayer::create();
    offStage->setKeypadEnabled(true);
    BackLayer* deaf = BackLayer::create();
    scene->addChild(onStage);
    scene->addChild(deaf);
    engine::KeyDispatcher::instance().backPressed();
    EXPECT_EQ(onStage->presses, 1);
    EXPECT_EQ(offStage->presses, 0);
    EXPECT_EQ(deaf->presses, 0);

    // Keeps the layer alive while it is out of the scene, since it is read and added again below.
    engine::RefPtr<BackLayer> keep(onStage);
    onStage->removeFromParent();
    engine::KeyDispatcher::instance().backPressed();
    EXPECT_EQ(onStage->presses, 1);

    scene->addChild(onStage);
    // Switched off while on stage, which must take effect without leaving the scene.
    onStage->setKeypadEnabled(false);
    engine::KeyDispatcher::instance().backPressed();
    EXPECT_EQ(onStage->presses, 1);
}

TEST_F(TouchTest, KeysDuringAHoldOnlyEndIt) {
    struct KeyLayer : BackLayer {
        int commands = 0;
        // Counts the command and then reports it as handled.
        bool onKeyCommand(engine::KeyCommand) override { return ++commands, true; }
    };
    auto* layer = new KeyLayer();
    layer->init();
    layer->autorelease();
    layer->setKeypadEnabled(true);
    engine::Director::instance().runningScene()->addChild(layer);
    // Even a hold that would pass a touch on: a key is aimed at no place on the screen.
    TestHold hold(journal_, true);
    dispatcher().setHold(&hold);
    engine::KeyDispatcher::instance().backPressed();
    // The Back key has just ended the hold, so it is set again for the command.
    dispatcher().setHold(&hold);
    EXPECT_TRUE(engine::KeyDispatcher::instance().command(engine::KeyCommand::Confirm))
        << "used up by the hold";
    EXPECT_EQ(journal_, (std::vector<std::string>{"hold:yield", "hold:yield"}));
    EXPECT_EQ(layer->presses, 0);
    EXPECT_EQ(layer->commands, 0);
    // With no hold left, the same two keys get through. That shows the layer was listening all
    // along and that the zeros above were due to the hold.
    engine::KeyDispatcher::instance().backPressed();
    EXPECT_TRUE(engine::KeyDispatcher::instance().command(engine::KeyCommand::Confirm));
    EXPECT_EQ(layer->presses, 1);
    EXPECT_EQ(layer->commands, 1);
}

TEST_F(TouchTest, BackKeyHandlerMayTakeOtherLayersOffStage) {
    engine::Scene* scene = engine::Director::instance().runningScene();
    struct Remover : BackLayer {
        engine::Node* victim = nullptr;
        void onBackPressed() override {
            BackLayer::onBackPressed();
            if (victim)
                victim->removeFromParent();
        }
    };
    auto* remover = new Remover();
    remover->init();
    remover->autorelease();
    remover->setKeypadEnabled(true);
    BackLayer* victim = BackLayer::create();
    victim->setKeypadEnabled(true);
    // The victim leaves the scene during the key press, and its count is read afterwards.
    engine::RefPtr<BackLayer> keep(victim);
    remover->victim = victim;
    // Added ahead of the victim, because the test needs this layer served first: it then takes the
    // victim off stage while the same key press is still being handed round.
    scene->addChild(remover);
    scene->addChild(victim);
    engine::KeyDispatcher::instance().backPressed();
    EXPECT_EQ(remover->presses, 1);
    EXPECT_EQ(victim->presses, 0);
}

TEST_F(TouchTest, TouchLayerRegistersWhileOnStage) {
    struct TapLayer : engine::Layer {
        int began = 0;
        bool onTouchBegan(const engine::Touch&) override { return ++began, true; }
    };
    auto* layer = new TapLayer();
    layer->init();
    layer->autorelease();
    engine::RefPtr<TapLayer> keep(layer);
    layer->setTouchEnabled(true);
    // Enabling touch off stage only notes the wish. The layer is registered when it enters the
    // running scene and taken off when it leaves, so the second tap below does not count.
    EXPECT_FALSE(dispatcher().hasDelegate(layer));
    engine::Director::instance().runningScene()->addChild(layer);
    EXPECT_TRUE(dispatcher().hasDelegate(layer));
    tap();
    layer->removeFromParent();
    EXPECT_FALSE(dispatcher().hasDelegate(layer));
    tap(2);
    EXPECT_EQ(layer->began, 1);
}

}  // namespace
