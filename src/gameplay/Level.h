// A level's own set-up on its root: places the car at the start, collects (and hides) the
// drop-off zones and counts the passengers, on the level's first frame.
#pragma once

#include <vector>

#include "platform/core/Behaviour.h"

namespace engine {
class Transform;
}
class DropLocation;

class Level : public engine::Behaviour {
private:
    // The car, from GameManager::instace->currentPlayer on the first frame.
    engine::Ref<engine::GameObject> player;

public:
    engine::Ref<engine::Transform> startPosition;
    // Direct children are the drop-off zones (each with a DropLocation).
    engine::Ref<engine::Transform> dropLocationsContainer;
    std::vector<int> usedValues;
    // One entry per child of the container, in child order (empty for a child without a zone).
    engine::RefVector<DropLocation> dropLocations;
    int passengersCount = 0;
    bool bonusLevel = false;
    bool trophyLevel = false;
    engine::Ref<engine::Transform> policeAIContainer;
    engine::Ref<engine::GameObject> policeAI;

    Level();
    ~Level() override;

    void Start() override;

    // A random integer in [min, max) that this level has not returned before. Once every value
    // of the range is used it logs that and returns a repeat (not recorded) instead of hanging.
    int UniqueRandomInt(int min, int max);
    // Shows the police cars under policeAIContainer.
    void ActivateAI();

    engine::Ref<engine::GameObject> playerObject() const { return player; }

private:
    void SetPlayer();
    void GetLocations();
    void CountPassengers();
    bool RangeExhausted(int min, int max) const;
};
