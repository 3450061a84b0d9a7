// Places one car and one level from the lists on the scene object.
#include "gameplay/LevelsManager.h"

#include <string>

#include "data/GlobalData.h"
#include "gameplay/Level.h"
#include "platform/core/Core.h"
#include "platform/store/PrefsStore.h"

namespace {

// The template at `index`, or the empty one (with a log line naming the list) when it does not fit.
engine::Prefab Pick(const std::vector<engine::Prefab>& list, int index, const char* listName) {
    if (index >= 0 && index < static_cast<int>(list.size()))
        return list[static_cast<std::size_t>(index)];
    engine::Log::Write(std::string("LevelsManager: index ") + std::to_string(index) +
                       " is outside " + listName + " (" + std::to_string(list.size()) +
                       " entries); placement stops");
    return {};
}

}  // namespace

LevelsManager::LevelsManager() = default;
LevelsManager::~LevelsManager() = default;

void LevelsManager::Awake() {
    if (PlacePlayer()) PlaceLevel();
}

bool LevelsManager::PlacePlayer() {
    const int index =
        playerTest ? playerId - 1 : engine::PlayerPrefs::GetInt(PrefKeys::LevelsPlayerId, 0);
    engine::Prefab car = Pick(Players, index, "Players");
    if (car.IsEmpty()) return false;
    engine::Instantiate(car);
    return true;
}

bool LevelsManager::PlaceLevel() {
    const int index =
        levelTest ? levelId - 1 : engine::PlayerPrefs::GetInt(PrefKeys::LevelsLevel, 0);
    engine::Prefab level = Pick(Levels, index, "Levels");
    if (level.IsEmpty()) return false;
    engine::Instantiate(level, transform());
    engine::Transform* first = transform()->GetChild(0);
    currentLevel = first->GetComponent<Level>();
    first->gameObject()->SetActive(true);
    return true;
}
