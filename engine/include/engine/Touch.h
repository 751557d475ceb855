#pragma once
// Touches, targeted touch handlers with priorities and swallowing, and the Back key.
#include <functional>
#include <set>
#include <vector>

#include "engine/Geometry.h"

namespace engine {

// One finger on the screen, in design points (origin bottom left).
struct Touch {
    int id = 0;
    Vec2 location;
    Vec2 previousLocation;
    Vec2 startLocation;
};

// Receives the touches it claims in onTouchBegan.
class TouchDelegate {
  public:
    virtual ~TouchDelegate();
    // Return true to claim the touch and receive its moves and end.
    virtual bool onTouchBegan(const Touch& touch) = 0;
    virtual void onTouchMoved(const Touch&) {}
    virtual void onTouchEnded(const Touch&) {}
    virtual void onTouchCancelled(const Touch& touch) { onTouchEnded(touch); }
};

// Something that holds input back while the screen settles (a change of screens). Input that
// comes meanwhile is not dropped: it ends the hold at once.
class InputHold {
  public:
    virtual ~InputHold();
    // End the hold now. True when the input was aimed at what shows from now on (a touch on a
    // screen already in view), so it goes on there; false when ending the hold was all it did.
    virtual bool yieldToInput() = 0;
};

// Hands each touch to targeted handlers in priority order (lower first; among equals the
// newest first). A handler that claims a touch and swallows keeps it from the handlers after.
class TouchDispatcher {
  public:
    static TouchDispatcher& instance();

    // Priority of menus, which are served before ordinary handlers.
    static constexpr int kMenuPriority = -128;

    void addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallows);
    void removeDelegate(TouchDelegate* delegate);
    bool hasDelegate(const TouchDelegate* delegate) const;

    // Feed input; a backend or script calls these with design-point locations.
    void touchBegan(int id, Vec2 location);
    void touchMoved(int id, Vec2 location);
    void touchEnded(int id, Vec2 location);
    void touchCancelled(int id, Vec2 location);

    // The most fingers followed at once; a touch beyond them cancels the oldest one, so input
    // that never lets go (a stuck device, a crafted recording) costs neither time nor memory.
    static constexpr size_t kMaxTouches = 32;

    // Transitions hold input while scenes swap: a touch that begins meanwhile ends the hold and
    // goes on only to the handlers that were there before it ended (not to those the end adds).
    void setHold(InputHold* hold) { hold_ = hold; }
    // Lift the hold only if it is this one.
    void releaseHold(const InputHold* hold);
    InputHold* hold() const { return hold_; }

    // Forget every handler and touch (tests only).
    void resetForTests();

  private:
    struct Handler {
        TouchDelegate* delegate;
        int priority;
        bool swallows;
        std::set<int> claimed;
    };
    enum class Phase { Moved, Ended, Cancelled };

    void dispatchFollowUp(int id, Vec2 location, Phase phase);
    // End the hold for a touch that begins now; false when the touch goes no further. Handlers
    // added by the end are left out of this touch.
    bool yieldHold(std::vector<TouchDelegate*>& leftOut);
    void insertHandler(Handler handler);
    void applyPendingChanges();
    Touch* findTouch(int id);

    std::vector<Handler> handlers_;
    std::vector<Handler> pendingAdds_;
    std::vector<TouchDelegate*> pendingRemoves_;
    std::vector<Touch> touches_;
    bool dispatching_ = false;
    InputHold* hold_ = nullptr;
};

// One input fed into the dispatchers, as a recorder of the session sees it.
struct InputEvent {
    enum class Kind { Began, Moved, Ended, Cancelled, Back, Command };
    Kind kind = Kind::Began;
    int id = 0;  // the touch id, or the key command's number
    Vec2 location;
};

// Called with every touch and Back key fed in, before it is dispatched; null for none.
void setInputTap(std::function<void(const InputEvent&)> tap);

// What a keyboard or a gamepad asks for that no touch expresses. Escape is the desktop's
// back-or-cancel key; the phone's Back key stays backPressed.
enum class KeyCommand {
    Escape,
    Pause,
    Confirm,
    Skill1,
    Skill2,
    Skill3,
    FocusUp,
    FocusDown,
    FocusLeft,
    FocusRight,
    // From the first to the second the player holds the key that flies slowly.
    SlowFlightBegin,
    SlowFlightEnd
};

// Receives the Back key and key commands.
class KeyDelegate {
  public:
    virtual ~KeyDelegate();
    virtual void onBackPressed() = 0;
    // Return true when the command was used, so no older delegate sees it.
    virtual bool onKeyCommand(KeyCommand) { return false; }
};

// Hands the Back key to every registered delegate, oldest first, and a key command to the
// newest one that uses it (the screen or dialog on top). A key is aimed at no place on the
// screen, so during a hold it only ends the hold, as a touch on the outgoing screen does.
class KeyDispatcher {
  public:
    static KeyDispatcher& instance();
    void addDelegate(KeyDelegate* delegate);
    void removeDelegate(KeyDelegate* delegate);
    // Deliver one Back key press.
    void backPressed();
    // Deliver a command; false when no delegate used it (true when it ended a hold).
    bool command(KeyCommand command);
    void resetForTests();

  private:
    std::vector<KeyDelegate*> delegates_;
};

}  // namespace engine
