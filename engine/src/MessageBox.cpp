#include "engine/MessageBox.h"

#include "engine/Log.h"

namespace engine {
namespace {

MessageBoxHandler& installedHandler() {
    // Never destroyed, so objects released late at exit still find it.
    static MessageBoxHandler* handler = new MessageBoxHandler();
    return *handler;
}

}  // namespace

void showMessageBox(const std::string& message, const std::string& title) {
    log("message box: %s: %s", title.c_str(), message.c_str());
    // Copy: the handler may install another one while it runs.
    const MessageBoxHandler handler = installedHandler();
    if (handler)
        handler(message, title);
}

void setMessageBoxHandler(MessageBoxHandler handler) {
    installedHandler() = std::move(handler);
}

}  // namespace engine
