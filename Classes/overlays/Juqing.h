#pragma once
// The story intro shown before the first game: four pages, each turned by a tap.
#include "engine/Layer.h"

// The intro; after its last page it marks the intro as seen for good and opens level select.
class Juqing : public engine::Layer {
  public:
    // A new intro showing its first page, auto-released, or null when the layer cannot be set up.
    static Juqing* create();
    // A new scene holding a new intro.
    static engine::Scene* scene();
    const char* className() const override { return "Juqing"; }

    // Show the background and the first page.
    bool init() override;
    // Take single touches at priority 4, claiming every one.
    void registerWithTouchDispatcher() override;
    // Claim the touch; the page turns only when it ends.
    bool onTouchBegan(const engine::Touch& touch) override;
    // Turn to the next page, or leave the intro after the last one.
    void onTouchEnded(const engine::Touch& touch) override;
    // Enter (or a pad's confirm) turns the page as a tap does, so keys alone get through the story;
    // Esc or the pad's Start skips the rest of it.
    bool onKeyCommand(engine::KeyCommand command) override;
    // The Back key skips the rest of the intro.
    void onBackPressed() override;

    // Show the page with the index (0 to 3) as a child layer tagged with its page number (1 to 4).
    void addPage(int index);

  private:
    Juqing() = default;

    // Show the next page, or leave the intro after the last one.
    void turnPage();
    // Mark the intro as seen, save, and open level select.
    void finish();
    // The skip button, worded for a story seen before when it was.
    void addSkipButton();
    // Leave the intro from whatever page shows; nothing once it has been left.
    void skipAll();

    engine::Size winSize;
    bool seenBefore = false;
};
