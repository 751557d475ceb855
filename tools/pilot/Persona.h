#pragma once
// Who flies: the careful autopilot, the weaver, and three human-like players. The human ones
// see the scene only after their reaction time, move the finger no faster than a hand does,
// miss their own ship's place by a little, and notice fire only within a radius.
#include <string>

#include "MovePlanner.h"

namespace pilot {

enum class Style { Careful, Weaving, Novice, Casual, Skilled };

struct Persona {
    Style style;
    const char* name;
    int reactionMs;      // what it sees is this old; it plans no further ahead than this
    float fingerSpeed;   // points a second at most
    float aimNoise;      // standard deviation of where it thinks its ship is, in points
    float noticeRadius;  // fire and bodies further from the ship go unseen, in points
};

// The one table of pilots. Human visual reaction is about 200 to 250 ms; the figures are what
// such players can do, not what the levels allow.
//   careful: no delay; its 720 points a second and 260 points are the look-ahead it was tuned with.
//   weave:   flies a fixed figure of eight; the figures are not used.
//   novice:  slower than average reaction, a hesitant hand, loses track of its ship by a
//            fingertip, sees only what is about to hit it.
//   casual:  about the average reaction, a relaxed hand, watches a third of the field.
//   skilled: a trained reaction, a quick and precise hand, reads most of the lower field.
inline constexpr Persona kPersonas[] = {
    {Style::Careful, "careful", 0, 720, 0, 260},    {Style::Weaving, "weave", 0, 720, 0, 260},
    {Style::Novice, "novice", 300, 600, 12, 120},   {Style::Casual, "casual", 220, 900, 8, 180},
    {Style::Skilled, "skilled", 160, 1400, 4, 260},
};

const Persona& personaOf(Style style);
// Parse a pilot's name from the table; false for anything else.
bool parseStyle(const std::string& name, Style& style);
const char* styleName(Style style);
// The names of the table, joined by "|".
std::string styleNames();

// The persona's reaction time in frames, and the planner's limits it implies.
int reactionFrames(const Persona& persona);
MovePlanner::Limits plannerLimits(const Persona& persona);

}  // namespace pilot
