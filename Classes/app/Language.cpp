/*
 * Keeps the language in force and translates Chinese texts through a lookup built from the
 * language table. Launch, a forced code and the player's choice all go through apply, which
 * switches the picture folder, drops cached textures and tells the listener. The system locale and
 * any forced code must be set before chooseAtLaunch, which reads both.
 */
#include "app/Language.h"

#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "engine/FileUtils.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/Texture.h"

namespace Language {
namespace {

// Saved choice: absent until the player picks one on the options screen.
constexpr const char* kStoreKey = "language";
// Saved values are 0 or 1, so -1 cannot be mistaken for a choice.
constexpr int kUnset = -1;
constexpr const char* kEnglishFolder = "en";

struct State {
    Code current = Code::Chinese;
    Code system = Code::Chinese;
    bool forced = false;
    std::function<void(Code)> changeListener;
};

State& state() {
    static State s;
    return s;
}

int storedValue(Code code) {
    return code == Code::English ? 1 : 0;
}

// Built once, on first use. The string_view keys compare by content, and if a Chinese text occurs
// twice, emplace keeps the first row.
const std::unordered_map<std::string_view, const char*>& englishByChinese() {
    static const std::unordered_map<std::string_view, const char*> map = [] {
        std::unordered_map<std::string_view, const char*> m;
        for (const Row* row = tableBegin(); row != tableEnd(); ++row) m.emplace(row->chinese, row->english);
        return m;
    }();
    return map;
}

void apply(Code code) {
    const bool changed = state().current != code;
    state().current = code;
    // Set even when the language is unchanged, and before the cache is emptied, so reloads already
    // look in the right folder.
    engine::FileUtils::instance().setPreferredFolder(code == Code::English ? kEnglishFolder : "");
    // Pictures already loaded keep the old language's text; the next screens load them again.
    if (changed)
        engine::TextureCache::instance().removeAll();
    if (changed && state().changeListener)
        state().changeListener(code);
}

bool isAscii(const char* text) {
    // The cast matters where char is signed: UTF-8 bytes from 0x80 up would otherwise compare as
    // negative.
    for (const char* c = text; *c; ++c)
        if (static_cast<unsigned char>(*c) >= 0x80)
            return false;
    return true;
}

}  // namespace

Code current() {
    return state().current;
}

void setSystemLocale(const std::string& locale) {
    // A prefix test: "zh_TW" gives Chinese, while "C" or an empty locale gives English.
    state().system = locale.rfind("zh", 0) == 0 ? Code::Chinese : Code::English;
}

bool force(const std::string& code) {
    if (code != "zh" && code != "en")
        return false;
    state().forced = true;
    apply(code == "en" ? Code::English : Code::Chinese);
    return true;
}

void chooseAtLaunch() {
    if (state().forced)
        return;
    const int saved = engine::KeyValueStore::instance().getInteger(kStoreKey, kUnset);
    if (saved == kUnset) {
        apply(state().system);
    } else {
        // A stored value other than 1 counts as Chinese.
        apply(saved == storedValue(Code::English) ? Code::English : Code::Chinese);
    }
}

void choose(Code code) {
    // In force before the save, so whoever listens to the store's flush sees the new language.
    apply(code);
    engine::KeyValueStore& store = engine::KeyValueStore::instance();
    store.setInteger(kStoreKey, storedValue(code));
    store.flush();
}

void setChangeListener(std::function<void(Code)> listener) {
    state().changeListener = std::move(listener);
}

// Returns either the argument itself, null included, or a static table string, so the argument
// must outlive the result's use.
const char* text(const char* chinese) {
    if (state().current == Code::Chinese || !chinese || isAscii(chinese))
        return chinese;
    const auto& map = englishByChinese();
    const auto found = map.find(chinese);
    if (found != map.end())
        return found->second;
    // Remembers reported texts, so each missing one is logged once per run.
    static std::unordered_set<std::string> reported;
    if (reported.insert(chinese).second)
        engine::log("Language: no English text for \"%s\"", chinese);
    return chinese;
}

std::string text(const std::string& chinese) {
    return text(chinese.c_str());
}

}  // namespace Language
