#pragma once
// The language the game's texts and picture texts show in: Chinese, or English beside it.
// Screens pass their Chinese text through text(); pictures with text have an English twin in
// the resource folder's "en/" folder, which the file lookup prefers while English is on.
#include <functional>
#include <string>

namespace Language {

enum class Code { Chinese, English };

// The language in force.
Code current();

// Posted through the engine's notification centre once another language is in force, for
// screens that stay up meanwhile (the battle's HUD) and show pictures with text.
inline constexpr const char* kChangedNotification = "language changed";

// The host's system locale ("zh_CN.UTF-8", "en_US", ...); hosts without one leave it Chinese.
void setSystemLocale(const std::string& locale);

// Forces "zh" or "en" for this run, over the saved choice; false (nothing changes) for another code.
bool force(const std::string& code);

// Chooses the language at launch: the forced one, else the player's saved choice, else the
// system locale's (Chinese for zh*, English otherwise).
void chooseAtLaunch();

// The player's choice from the options screen: in force at once and remembered in the store.
void choose(Code code);

// Told of every change of the language in force, once it is in force (a host that fetches each
// language's pictures separately); an empty function for none.
void setChangeListener(std::function<void(Code)> listener);

// The text to show for one of the game's Chinese texts (a printf format stays a format).
const char* text(const char* chinese);
std::string text(const std::string& chinese);

// Every row of the language table, for the tests that check it: Chinese text, English text.
struct Row {
    const char* chinese;
    const char* english;
};
const Row* tableBegin();
const Row* tableEnd();

}  // namespace Language
