// One drop-off zone of a level: when the occupied taxi stands still in its trigger it takes the
// control away and hands over to the passenger's exit, or completes a trophy level at once.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Transform.h"

namespace engine {
class Collider;
class VehicleController;
}  // namespace engine
class Level;
class PassengerController;
class PlayerController;

class DropLocation : public engine::Behaviour {
  public:
    DropLocation();
    ~DropLocation() override;

    engine::Ref<engine::VehicleController> playerCarController;
    engine::Ref<PlayerController> playerController;
    engine::Ref<Level> currentLevel;
    // Set by the passenger at pick-up.
    engine::Ref<PassengerController> currentPassengerController;
    bool locationReached = false;
    // Child 0 of the zone, taken on the first frame.
    engine::Ref<engine::Transform> dropWalkPos;
    // Child 1 of the zone, taken on the first frame.
    engine::Ref<engine::GameObject> zoneParticle;
    bool locationPicked = false;

    // Finds the taxi and the level, and takes the walk point and the marker.
    void Start() override;
    // The arrival test, for as long as a collider stays in the zone.
    void OnTriggerStay(engine::Collider& other) override;

  private:
    bool TaxiStoppedHere(engine::Collider& other) const;
    void Arrive();
};
