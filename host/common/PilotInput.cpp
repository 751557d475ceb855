/*
 * Replays the autopilot's inputs through the engine's touch and key dispatchers, each touch as
 * finger 0, and turns a style name into a pilot::Style.
 */
#include "PilotInput.h"

#include "engine/Touch.h"

void feedPilotInput(const pilot::Input& input) {
    engine::TouchDispatcher& touches = engine::TouchDispatcher::instance();
    switch (input.kind) {
        case pilot::Input::Kind::Down:
            touches.touchBegan(0, input.point);
            break;
        case pilot::Input::Kind::Move:
            touches.touchMoved(0, input.point);
            break;
        case pilot::Input::Kind::Up:
            touches.touchEnded(0, input.point);
            break;
        case pilot::Input::Kind::Back:
            engine::KeyDispatcher::instance().backPressed();
            break;
    }
}

// The result of parseStyle is not checked: a name for which it stores nothing gives Careful.
pilot::Style pilotStyleOf(const std::string& name) {
    pilot::Style style = pilot::Style::Careful;
    pilot::parseStyle(name, style);
    return style;
}
