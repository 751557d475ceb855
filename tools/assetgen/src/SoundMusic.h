#pragma once
// The two music loops, each a seamless piece of sections that vary.
#include "SoundSynth.h"

namespace assetgen {

Track menuMusic();    // calm A minor, about 91 s
Track battleMusic();  // driving D minor, about 94 s

}  // namespace assetgen
