#pragma once
// One spawn record of a level wave file.
#include <array>
#include <string>

// Which enemy kinds enter the field at one second of the spawn cycle.
struct Enemies {
    std::string mode;
    int showtime = 0;
    std::array<int, 13> types{};
};
