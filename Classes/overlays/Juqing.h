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
    // Enter (or a pad's confirm) turns the page as a tap does, so keys alone get through the story.
    bool onKeyCommand(engine::KeyCommand command) override;

    // Show the page with the index (0 to 3) as a child layer tagged with its page number (1 to 4).
    void addPage(int index);

  private:
    Juqing() = default;

    // Show the next page, or leave the intro after the last one.
    void turnPage();
    // Mark the intro as seen, save, and open level select.
    void finish();

    engine::Size winSize;
};
