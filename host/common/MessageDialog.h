#pragma once
// The engine's message box as a dialog in the game's own look, for hosts without a system one.
#include <string>

#include "engine/Layer.h"

// The dialog panel with its title, the message and an OK button, over a dimmed screen. It is
// modal: it takes every touch and key command until a tap, Enter or Esc closes it. Built from
// engine nodes only, so the desktop and the browser hosts both install it.
class MessageDialog : public engine::Layer {
  public:
    // A new dialog, auto-released, or null when it cannot be built.
    static MessageDialog* create(const std::string& message, const std::string& title);
    const char* className() const override { return "MessageDialog"; }

    // Make this dialog the engine's message box: each box shows over the running scene.
    static void install();

    // Served before the menus, and swallowing: nothing under the dialog is touched.
    void registerWithTouchDispatcher() override;
    bool onTouchBegan(const engine::Touch& touch) override;
    void onTouchEnded(const engine::Touch& touch) override;
    void onBackPressed() override;
    bool onKeyCommand(engine::KeyCommand command) override;

    // The tag it has in the scene, so a second box replaces the first.
    static constexpr int kTag = 7300;

  private:
    MessageDialog() = default;
    bool initWith(const std::string& message, const std::string& title);
    void close();
};
