#pragma once
// The radio messages shown before each fight, as data.

// The seven message panels of the battle's opening story.
enum class StoryPanel { FirstOne, FirstTwo, FirstTask, SecondTask, ThirdTask, FourthTask, OneWordTask };

// One radio message: its text, where the text stands on the panel, and the speaker's portrait.
struct StoryMessage {
    const char* text;
    float y;
    const char* portrait;  // null: no portrait
    float x = 50;
};

// Looks up the panels' tags, sides, fonts and the message each shows at a level.
class BattleStory {
  public:
    // Tag of the panel on the battle layer.
    static int tag(StoryPanel panel);
    // True when the portrait stands in the panel's upper right corner, false for the left.
    static bool portraitOnRight(StoryPanel panel);
    // The message the panel shows at the level, or null when it has none for that level.
    static const StoryMessage* message(StoryPanel panel, int level);
    // The bitmap font the panel's text uses at the level.
    static const char* font(StoryPanel panel, int level);
};
