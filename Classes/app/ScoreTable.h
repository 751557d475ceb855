#pragma once
// The high-score tables: for each difficulty mode the ten best run scores with their dates,
// kept under 40 keys of the store. Normal keeps the keys of the one table older versions had.
#include <array>
#include <ctime>
#include <optional>
#include <string>

// Loads the table of the mode in force into the shared state's scoreList and enters finished
// runs into it. The best score (maxScore) is always the loaded table's top entry.
class ScoreTable {
  public:
    // Copy the mode's 40 stored keys into scoreList, missing keys read as 0, and take maxScore
    // from them.
    static void load();
    // load() at launch: a saved best that the table does not hold (older versions kept the best
    // level total there) gives way to the table's, with one log line.
    static void loadAtLaunch();
    // Enter the running score as a run that ended now, as the end of every run does.
    static void enterRunScore();
    // Enter the running score as a run that ended at the given time of day, dated in local time.
    static void enterRunScore(std::time_t now);
    // Date the runs entered from now on with this day instead of the clock's (recorded sessions
    // replay to the same bytes on any day).
    static void fixDate(int year, int month, int day);

  private:
    // The store keys of one entry's score, year, month and day in the mode's table.
    static std::array<std::string, 4> keysOf(int entry);
    // Write the ten entries to their keys and flush the store.
    static void store();
    // Take the local calendar date of the time into todayYear, todayMonth and todayDay.
    static void takeDate(std::time_t now);

    struct Date {
        int year;
        int month;
        int day;
    };
    static std::optional<Date> fixedDate;
};
