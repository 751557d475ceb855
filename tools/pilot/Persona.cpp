/*
 * Looks pilots up in kPersonas by style or by name, and turns a persona's milliseconds and points
 * a second into the per-frame units that the planner's limits use.
 */
#include "Persona.h"

#include <algorithm>
#include <cmath>

namespace pilot {

namespace {
constexpr float kFramesPerSecond = 60;
}

const Persona& personaOf(Style style) {
    for (const Persona& persona : kPersonas) {
        if (persona.style == style)
            return persona;
    }
    return kPersonas[0];
}

bool parseStyle(const std::string& name, Style& style) {
    for (const Persona& persona : kPersonas) {
        if (name == persona.name) {
            style = persona.style;
            return true;
        }
    }
    // An unknown name leaves the caller's style as it was.
    return false;
}

const char* styleName(Style style) {
    return personaOf(style).name;
}

std::string styleNames() {
    std::string names;
    for (const Persona& persona : kPersonas) names += (names.empty() ? "" : "|") + std::string(persona.name);
    return names;
}

int reactionFrames(const Persona& persona) {
    return int(std::lround(float(persona.reactionMs) * kFramesPerSecond / 1000));
}

MovePlanner::Limits plannerLimits(const Persona& persona) {
    MovePlanner::Limits limits;
    // A reaction of 0 frames keeps the default look-ahead of 18; 220 ms gives 13 frames, which the
    // planner's stride of 2 cuts to 6 steps, or 12 frames.
    if (const int frames = reactionFrames(persona); frames > 0)
        limits.lookAhead = std::min(frames, MovePlanner::kLookAhead);
    limits.maxStep = persona.fingerSpeed / kFramesPerSecond;
    return limits;
}

}  // namespace pilot
