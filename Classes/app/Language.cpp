#include "app/Language.h"

#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "engine/FileUtils.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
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
    engine::FileUtils::instance().setPreferredFolder(code == Code::English ? kEnglishFolder : "");
    // Pictures already loaded keep the old language's text; the next screens load them again.
    if (changed)
        engine::TextureCache::instance().removeAll();
    if (changed && state().changeListener)
        state().changeListener(code);
    if (changed)
        engine::NotificationCenter::instance().postNotification(kChangedNotification);
}

// Chinese texts are the ones with a character of the CJK blocks (their punctuation and full-width
// forms included, from U+2E80 on); signs such as "×" or "·" in a text of digits are no language.
bool hasChinese(const char* text) {
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c; ++c) {
        // A lead byte of three or four bytes is U+0800 and above; E2 BA 80 is U+2E80.
        if (*c >= 0xE3 || (*c == 0xE2 && c[1] >= 0xBA))
            return true;
    }
    return false;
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

const char* text(const char* chinese) {
    if (state().current == Code::Chinese || !chinese || !hasChinese(chinese))
        return chinese;
    const auto& map = englishByChinese();
    const auto found = map.find(chinese);
    if (found != map.end())
        return found->second;
    static std::unordered_set<std::string> reported;
    if (reported.insert(chinese).second)
        engine::log("Language: no English text for \"%s\"", chinese);
    return chinese;
}

std::string text(const std::string& chinese) {
    return text(chinese.c_str());
}

}  // namespace Language
