#pragma once
// The effects, short and in the music's palette (bells, plucks, soft noise, deep kicks).
#include "SoundSynth.h"

namespace assetgen {

Track buttonSound();
Track startSound();
Track boomSound();
Track coinSound();
Track alarmSound();
Track shotSound();
Track shipHitSound();
Track shipLostSound();
Track bombSound();
Track shieldSound();
Track healthPackSound();
Track bossDownSound();
Track levelWonSound();
Track levelLostSound();

}  // namespace assetgen
