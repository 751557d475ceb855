#pragma once
// Command-line options of the hosts: the window, the headless runner and the browser page.
#include <string>

#include "app/GameShape.h"

// The most frames a run or a script may name: about nineteen days of game time.
inline constexpr long kMaxFrames = 100'000'000;

// A day of the calendar from year 1 to 9999, as --date and a recording's date line must name.
inline bool isCalendarDay(int year, int month, int day) {
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1)
        return false;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

// What the command line asked for.
struct HostOptions {
    bool headless = false;
    bool help = false;
    bool version = false;
    bool verbose = false;     // trace lines on stderr too
    long frames = -1;         // headless: frames to run; < 0 runs until the script quits
    std::string dataDir;      // empty: the user's data directory
    bool readOnly = false;    // headless: only read the data folder, even beside a game that holds it
    std::string resources;    // empty: the Resources folder found next to the program
    bool soundOn = true;      // the host's answer to the sound request
    std::string script;       // input script file
    bool vsync = true;        // desktop only
    bool fullscreen = false;  // desktop only
    int frameRate = 0;        // desktop only: > 0 draws this many frames a second, not the display's rate
    int startLevel = -1;      // >= 0: open the battle of this level index at start
    int dateYear = 0;         // headless, > 0: the day high scores are dated with (--date)
    int dateMonth = 0;
    int dateDay = 0;
    bool autopilot = false;  // the autopilot plays (tools/pilot)
    std::string pilotStyle = "careful";
    bool campaign = false;  // headless: play every level from a fresh save, print the table
    int seeds = 1;          // campaign: fresh saves played, pilot seeds 1 to seeds
    int firstLevel = 0;     // campaign: level indexes played, first to last (--levels)
    int lastLevel = game_shape::kLastLevelIndex;
    std::string difficulty;  // "easy", "normal" or "hard", chosen at launch; empty: the saved choice
    std::string csv;         // campaign: write one row per battle to this file
    std::string record;      // write the session's input to this file
    std::string replay;      // play a recorded session back
    std::string language;    // "zh" or "en" for this run; empty: saved choice, else the locale
};
