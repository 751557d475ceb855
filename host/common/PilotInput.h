#pragma once
// The autopilot's hands: its input fed to the game like a player's.
#include "Autopilot.h"

// Feed one autopilot input: finger 0 as a touch, or the Back key.
void feedPilotInput(const pilot::Input& input);
// The autopilot of the options' style, playing through feedPilotInput.
pilot::Style pilotStyleOf(const std::string& name);
