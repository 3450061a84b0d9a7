// The level templates "Levels/Level0" to "Levels/Level17", built from the level files on the
// shared city: the root with Level and Quest, its start point, drop-off zones, passengers with
// their escorts, checkpoints, obstacles, bonus coins and pursuit group.
#pragma once

#include "content/City.h"
#include "content/LevelData.h"
#include "platform/core/Prefab.h"

// The template of one level.
engine::Prefab MakeLevelTemplate(const LevelData& level, const CityLayout& city);
// Reads every level file and registers its template under "Levels/Level" + number. Throws
// AssetError for a bad or missing file.
void RegisterLevelTemplates(const CityLayout& city);
