#pragma once
// The question the desktop's Esc asks on the start menu before the game ends.
#include <functional>

#include "engine/Layer.h"

namespace engine {
class Menu;
}  // namespace engine

// "Quit the game?" with OK and Cancel over a dimmed start menu. Modal: touches elsewhere and
// every key command stop here. Enter or OK quits, Esc or Cancel closes the question.
class QuitQuestion : public engine::Layer {
  public:
    // A new question, auto-released; quit runs when the player says yes.
    static QuitQuestion* create(std::function<void()> quit);
    const char* className() const override { return "QuitQuestion"; }

    // Before the menus, so nothing under the question is touched; its own buttons are let through.
    void registerWithTouchDispatcher() override;
    bool onTouchBegan(const engine::Touch& touch) override;
    bool onKeyCommand(engine::KeyCommand command) override;

  private:
    QuitQuestion() = default;
    bool initWith(std::function<void()> quit);
    void answer(bool yes);

    std::function<void()> quit_;
    engine::Menu* buttons_ = nullptr;
};
