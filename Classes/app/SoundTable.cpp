#include "app/SoundTable.h"

#include <array>

#include "engine/AudioMix.h"

namespace {

using engine::SoundRule;

// The game's sounds in the mix. Each file is made at its own level against the music (the asset
// generator levels them); the gains here only trim. The player's shots come ten a second, so they
// sit lowest, never duck the music and give way to everything; explosions and coins may pile up
// only so far before the newest takes the oldest one's place.
constexpr std::array kSounds{
    //        name                       gain dB  priority  most  ducks
    SoundRule{"Music/button.mp3", 0.0f, 3, 2, false},     SoundRule{"Music/start.mp3", 0.0f, 3, 1, true},
    SoundRule{"Music/enemyBoom.mp3", 0.0f, 2, 4, true},   SoundRule{"Music/eatProp.mp3", 0.0f, 2, 2, false},
    SoundRule{"Music/warning.mp3", 0.0f, 6, 1, false},    SoundRule{"Music/shot.mp3", 0.0f, 0, 2, false},
    SoundRule{"Music/shipHit.mp3", 0.0f, 4, 1, true},     SoundRule{"Music/shipLost.mp3", 0.0f, 5, 1, true},
    SoundRule{"Music/bomb.mp3", 0.0f, 5, 1, true},        SoundRule{"Music/shield.mp3", 0.0f, 4, 1, false},
    SoundRule{"Music/healthPack.mp3", 0.0f, 4, 1, false}, SoundRule{"Music/bossDown.mp3", 0.0f, 5, 1, true},
    SoundRule{"Music/levelWon.mp3", 0.0f, 6, 1, true},    SoundRule{"Music/levelLost.mp3", 0.0f, 6, 1, true},
};

}  // namespace

void SoundTable::install() {
    engine::setSoundRules(kSounds);
}
