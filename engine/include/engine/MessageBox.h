#pragma once
// The system message box: a short notice with a title that the platform shows.
#include <functional>
#include <string>

namespace engine {

// Shows a message box; the desktop backend installs one that opens a real dialog.
using MessageBoxHandler = std::function<void(const std::string& message, const std::string& title)>;

// Log "message box: <title>: <message>" and hand the box to the installed handler.
void showMessageBox(const std::string& message, const std::string& title);

// Install the handler that shows message boxes; an empty one restores the default (log only).
void setMessageBoxHandler(MessageBoxHandler handler);

}  // namespace engine
