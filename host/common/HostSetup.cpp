#include "HostSetup.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "NativeBridge.h"
#include "app/Difficulty.h"
#include "app/Language.h"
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
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0)
        return ".";
    std::string path(buffer, static_cast<size_t>(length));
    return path.substr(0, path.find_last_of('/'));
}

bool holdsResources(const std::string& dir) {
    return engine::FileUtils::instance().isFileExist(dir + "/manifest.txt");
}

// A build finds the Resources beside it; an installed game in its data folder, found from the
// folder the program was installed in (../share/pelagor unless the install was configured otherwise);
// last, a build anywhere finds those of the source tree it was configured from (a package has none).
std::string defaultResourceRoot() {
    const std::string candidates[] = {programDir() + "/Resources", programDir() + "/../Resources",
                                      programDir() + "/" + PELAGOR_DATA_FROM_BIN, "Resources",
                                      PELAGOR_SOURCE_RESOURCES};
    for (const std::string& candidate : candidates) {
        if (!candidate.empty() && holdsResources(candidate))
            return candidate;
    }
    return "";
}

// Creates the data folder; false after saying why when it cannot exist. A folder that exists
// but refuses writes is not fatal: the game is playable, it only cannot keep progress.
bool prepareDataDir(const std::string& dir) {
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (error || !std::filesystem::is_directory(dir)) {
        std::fprintf(stderr, "pelagor: cannot create the data folder \"%s\" (%s)\n", dir.c_str(),
                     error ? error.message().c_str() : "not a folder");
        return false;
    }
    if (access(dir.c_str(), W_OK | X_OK) != 0) {
        std::fprintf(stderr,
                     "pelagor: the data folder \"%s\" cannot be written; progress will not be saved\n",
                     dir.c_str());
    }
    return true;
}

}  // namespace

bool applyPathOptions(const HostOptions& options) {
    engine::FileUtils& files = engine::FileUtils::instance();
    if (!options.resources.empty() && !holdsResources(options.resources)) {
        std::fprintf(stderr, "pelagor: \"%s\" holds no game resources (no manifest.txt there)\n",
                     options.resources.c_str());
        return false;
    }
    const std::string resources = options.resources.empty() ? defaultResourceRoot() : options.resources;
    if (resources.empty()) {
        std::fprintf(stderr,
                     "pelagor: no game resources beside the program, in its share/pelagor or here; "
                     "name them with --resources DIR\n");
        return false;
    }
    files.setResourceRoot(resources);
    if (!options.dataDir.empty())
        files.setWritableDir(options.dataDir);
    if (options.dataDir.empty() && files.writableDir().empty()) {
        std::fprintf(stderr,
                     "pelagor: neither HOME nor XDG_DATA_HOME is set, so there is no folder for the saved "
                     "progress; name one with --data-dir DIR\n");
        return false;
    }
    return prepareDataDir(options.dataDir.empty() ? files.writableDir() : options.dataDir);
}

// The locale the user's messages are shown in, as the C library reads it.
static std::string systemLocale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            return value;
    }
    return "";
}

void applyLanguageOptions(const HostOptions& options) {
    Language::setSystemLocale(options.headless ? "zh" : systemLocale());
    if (!options.language.empty())
        Language::force(options.language);
    // A window's recording notes the language, so it is chosen before the game starts; headless
    // runs leave it to the launch, whose log the snapshots show.
    if (!options.headless)
        Language::chooseAtLaunch();
}

void applyDifficultyOption(const HostOptions& options) {
    if (!options.difficulty.empty())
        Difficulty::force(options.difficulty);
}

void registerHostMethods(bool soundOn, std::function<void()> quit) {
    engine::HostBridge::instance().registerStaticMethod(
        "com/tarvo/pelagor/Pelagor", "testJniMethod", "(I)V", [soundOn, quit = std::move(quit)](int request) {
            if (request == kSoundRequest) {
                pelagor::setPackageName(soundOn ? kSoundOnAnswer : kSoundOffAnswer);
            } else if (request == kQuitRequest) {
                quit();
            } else {
                engine::log("host: request %d is not one the host knows; ignored", request);
            }
        });
}
