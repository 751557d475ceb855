// The game's own rows in the mix: what a busy fight must keep in its place.
#include <gtest/gtest.h>

#include "app/SoundTable.h"
#include "engine/AudioMix.h"

TEST(SoundTable, ShotsGiveWayAndExplosionsPileUpOnlySoFar) {
    SoundTable::install();
    const engine::SoundRule& shot = engine::soundRuleFor("Music/shot.mp3");
    const engine::SoundRule& boom = engine::soundRuleFor("Music/enemyBoom.mp3");
    EXPECT_EQ(boom.mostAtOnce, 4);
    EXPECT_FALSE(shot.ducksMusic) << "shots come ten a second";
    EXPECT_LT(shot.priority, boom.priority);
    EXPECT_GT(engine::soundRuleFor("Music/warning.mp3").priority, boom.priority)
        << "the warning is never crowded out";
}
