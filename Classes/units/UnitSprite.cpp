/*
 * Defines the shared live-unit lists, which start null until assigned.
 */
#include "units/UnitSprite.h"

engine::RefArray* play_bullet = nullptr;
engine::RefArray* enemy_bullet = nullptr;
engine::RefArray* enemy_items = nullptr;
engine::RefArray* play_items = nullptr;
