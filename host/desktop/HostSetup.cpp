/*
 * Sets the engine's folders from the options and gives the game a host method to call for sound
 * and quitting. Resources come from the named folder or from a search around the program, and the
 * bridge is given the callback that answers the game's requests.
 */
#include "HostSetup.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>

#include "NativeBridge.h"
#include "engine/FileUtils.h"
#include "engine/HostBridge.h"
#include "engine/Log.h"

namespace {

constexpr int kSoundRequest = 50;
constexpr int kQuitRequest = 100;
constexpr int kSoundOnAnswer = 50;
constexpr int kSoundOffAnswer = 0;

// The folder of the running program, so a build finds the Resources beside the sources.
std::string programDir() {
    char buffer[PATH_MAX];
    // readlink adds no terminator, so the string is built from the returned length.
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0) return ".";
    std::string path(buffer, static_cast<size_t>(length));
    return path.substr(0, path.find_last_of('/'));
}

std::string defaultResourceRoot() {
    engine::FileUtils& files = engine::FileUtils::instance();
    const std::string candidates[] = {programDir() + "/Resources", programDir() + "/../Resources", "Resources"};
    // The first folder holding manifest.txt wins, with the two located from the program's own
    // folder tried before the relative one.
    for (const std::string& candidate : candidates) {
        if (files.isFileExist(candidate + "/manifest.txt")) return candidate;
    }
    return "Resources";
}

}  // namespace

void applyPathOptions(const HostOptions& options) {
    engine::FileUtils& files = engine::FileUtils::instance();
    files.setResourceRoot(options.resources.empty() ? defaultResourceRoot() : options.resources);
    // Without a named data folder the engine keeps the writable folder it already has.
    if (!options.dataDir.empty()) files.setWritableDir(options.dataDir);
}

void registerHostMethods(bool soundOn, std::function<void()> quit) {
    engine::HostBridge::instance().registerStaticMethod(
        "com/tarvo/pelagor/Pelagor", "testJniMethod", "(I)V", [soundOn, quit = std::move(quit)](int request) {
            if (request == kSoundRequest) {
                // The answer goes back through the game's own callback, not as a return value: 50
                // for sound on, 0 for off, as soundOn stood at registration.
                pelagor::setPackageName(soundOn ? kSoundOnAnswer : kSoundOffAnswer);
            } else if (request == kQuitRequest) {
                quit();
            } else {
                engine::log("host: request %d is not one the host knows; ignored", request);
            }
        });
}

bool loadScriptFile(const std::string& path, std::vector<ScriptEvent>& events) {
    if (path.empty()) return true;
    const std::optional<std::string> text = engine::FileUtils::instance().readFile(path);
    if (!text) {
        std::fprintf(stderr, "pelagor: cannot read script \"%s\"\n", path.c_str());
        return false;
    }
    std::string error;
    if (!parseScript(*text, events, error)) {
        std::fprintf(stderr, "pelagor: %s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    return true;
}
