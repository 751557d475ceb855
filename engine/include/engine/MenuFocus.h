#pragma once
// A keyboard or gamepad focus over the menu buttons on screen: arrows move it, Enter presses.
#include "engine/Menu.h"
#include "engine/Ref.h"

namespace engine {

// Content that slides within its frame (a pager, a scrolling list): it brings a button outside
// the screen or its view into view when the focus moves there.
class FocusScroller {
  public:
    virtual ~FocusScroller() = default;
    // Start bringing the descendant into view; false when this scroller cannot show it.
    virtual bool scrollToShow(const Node& descendant) = 0;
    // Scroll a step that way (a unit vector, y up) to bring content that is not built yet into
    // view; false when there is no more that way.
    virtual bool scrollToward(Vec2) { return false; }
};

// The focused button shows a little larger; pressing it is a tap on it, through the touch
// dispatcher, so a button under a dialog cannot be pressed and every rule of the button holds.
// Buttons are the items of enabled menus and the pictures marked key-focusable, shown, with
// their centre on the screen (and inside the view of a table they are in). Only the top-most
// count: once a dialog's buttons are taken, those under its panel or its shade are not.
class MenuFocus {
  public:
    enum class Direction { Up, Down, Left, Right };

    static MenuFocus& instance();

    // Move to the nearest button that way; with no focus yet, to the top left button. False
    // when no button is on screen.
    bool move(Direction direction);
    // Tap the focused button; with no focus, the screen's default button (one marked so), else
    // its first (top left) button. False when the screen has no button.
    bool press();
    // Tap the back button on screen (the one drawn last, when there are several); false
    // when the screen has none.
    bool pressBack();
    // The focused button, or null when none on screen has it.
    Node* focused() const;

    // How much larger the focused button shows.
    static constexpr float kFocusScale = 1.12f;
    // The touch id of the taps it makes.
    static constexpr int kTouchId = 92;

    void resetForTests();

  private:
    void focus(Node* item);
    // Focus the nearest button that way (inside `within` when given), on screen or where a
    // pager can bring it; false if none.
    bool focusToward(const Node* from, Vec2 way, const Node* within);

    static constexpr int kRingTag = 0x7F0C05;  // the frame drawn round the focused button

    RefPtr<Node> item_;
    float unfocusedScale_ = 1;
};

}  // namespace engine
