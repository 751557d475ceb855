// libFuzzer targets for everything the game reads from files or the command line. One source,
// one target per reader, chosen at compile time by its name in PELAGOR_FUZZ_TARGET.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "InputScript.h"
#include "SessionRecording.h"
#include "app/Config.h"
#include "engine/BitmapLabel.h"
#include "engine/FileUtils.h"
#include "engine/ImageInfo.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture.h"

namespace {

// Kept apart from scratch() so that the exit handler can reach the path without starting the setup
// again.
std::filesystem::path& scratchPath() {
    static std::filesystem::path path;
    return path;
}

void removeScratch() {
    // The error code form does not throw, so a failed removal cannot break the exit.
    std::error_code ignored;
    std::filesystem::remove_all(scratchPath(), ignored);
}

// A private resource folder for this process, set up once and removed when the run ends.
const std::filesystem::path& scratch() {
    // The initialiser of a function's static runs once, so later calls only return the path.
    static const bool ready = [] {
        // The process id keeps fuzzing jobs that run side by side out of each other's files.
        scratchPath() = std::filesystem::temp_directory_path() / ("pelagor-fuzz-" + std::to_string(getpid()));
        // The subfolder has to exist before fuzzLevelFile writes into it, since opening a file for
        // output does not create folders.
        std::filesystem::create_directories(scratchPath() / "XML");
        std::atexit(removeScratch);
        engine::setLogToStderr(false);
        engine::FileUtils::instance().setResourceRoot(scratchPath().string());
        return true;
    }();
    static_cast<void>(ready);
    return scratchPath();
}

void writeInput(const std::string& name, const uint8_t* data, size_t size) {
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the reader opens it.
    std::ofstream(scratch() / name, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void fuzzLevelFile(const uint8_t* data, size_t size) {
    writeInput("XML/001.xml", data, size);
    Config* config = Config::sharedConfig();
    // Set again for each input, because the config object is shared between runs.
    config->currentLevel = 0;
    config->addenemytype();
}

void fuzzFont(const uint8_t* data, size_t size) {
    writeInput("font.fnt", data, size);
    engine::BitmapFontCache::instance().removeAll();
    // The two texts cover digits, letters, characters outside ASCII, line breaks and an empty
    // line, so the layout code meets the damaged font as well as the parser.
    engine::BitmapLabel::create("得分 123\nabc", "font.fnt")->setString("最高 4\n\n5");
}

void fuzzSheet(const uint8_t* data, size_t size) {
    writeInput("sheet.plist", data, size);
    // The sheet has the same name every time; without emptying the cache, all inputs after the
    // first would be answered from the loaded or failed list and never parsed.
    engine::SpriteFrameCache::instance().removeAll();
    engine::TextureCache::instance().removeAll();
    engine::SpriteFrameCache::instance().addSpriteFramesWithFile("sheet.plist");
}

// Whatever survives a damaged store is written back at once in a form the next start reads whole.
void fuzzStore(const uint8_t* data, size_t size) {
    writeInput("store", data, size);
    // Leftovers of the previous input are removed, so each run starts with only the store file
    // itself.
    for (const char* aside : {"store.unreadable", "store.unreadable.1"})
        std::filesystem::remove(scratch() / aside);
    engine::KeyValueStore& store = engine::KeyValueStore::instance();
    const std::string path = (scratch() / "store").string();
    int told = 0;
    store.setFilePath(path);
    store.setSetAsideHandler([&told] { ++told; });
    // The fallback values here and in the check below must be the same, or a missing key would
    // look like a changed one.
    const int coin = store.getInteger("coin", 30000);
    const bool isMusic = store.getBool("isMusic", true);
    store.setFilePath(path);
    // The values must survive setting the path again, and the handler may run at most once for one
    // damaged file. The abort is how libFuzzer learns of a broken rule.
    if (store.getInteger("coin", 30000) != coin || store.getBool("isMusic", true) != isMusic || told > 1)
        std::abort();
    // The handler refers to a local variable, so it must not outlive this call.
    store.setSetAsideHandler(nullptr);
}

void fuzzScript(const uint8_t* data, size_t size) {
    std::vector<ScriptEvent> events;
    std::string error;
    parseScript(std::string(reinterpret_cast<const char*>(data), size), events, error);
}

// A recording that reads, written again, reads back to the very same text.
void fuzzReplay(const uint8_t* data, size_t size) {
    SessionRecording recording;
    std::string error;
    if (!parseRecording(std::string(reinterpret_cast<const char*>(data), size), recording, error))
        return;
    // The comparison starts from the formatted text and not from the input, which may be spelled
    // differently and still be a valid recording.
    const std::string text = formatRecording(recording);
    SessionRecording again;
    if (!parseRecording(text, again, error) || formatRecording(again) != text)
        std::abort();
}

void fuzzImageHeader(const uint8_t* data, size_t size) {
    int width = 0;
    int height = 0;
    engine::readImageSizeFromMemory(std::string(reinterpret_cast<const char*>(data), size), width, height);
}

using Reader = void (*)(const uint8_t*, size_t);

struct Target {
    std::string_view name;
    Reader read;
};

constexpr Target kTargets[] = {
    {"level_file", fuzzLevelFile},
    {"font", fuzzFont},
    {"sheet", fuzzSheet},
    {"store", fuzzStore},
    {"script", fuzzScript},
    {"replay", fuzzReplay},
    {"image_header", fuzzImageHeader},
};

// Evaluated by the compiler, so a misspelt target name stops the build at the assertion below
// instead of giving a fuzzer that tests nothing.
constexpr Reader chosenReader() {
    for (const Target& target : kTargets) {
        if (target.name == PELAGOR_FUZZ_TARGET)
            return target.read;
    }
    return nullptr;
}

constexpr Reader kReader = chosenReader();
static_assert(kReader != nullptr, "PELAGOR_FUZZ_TARGET names no reader");

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    scratch();
    kReader(data, size);
    // Objects made by the create functions wait in the pool for a drain. With no game loop here,
    // they would pile up from input to input.
    engine::AutoreleasePool::current().drain();
    return 0;
}
