// A small gameplay scene for the passenger, drop-off zone, officer and pursuit car tests: ground,
// main camera with its arrow, overlay with a timer image, and a GameManager that loads a level
// template built from a RiderLevel and places a taxi at its start.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "menu/MenuFixture.h"
#include "platform/core/Core.h"

namespace engine {
class Animator;
class AnimatorController;
class BoxCollider;
class Image;
class Text;
class VehicleController;
}  // namespace engine
class DropLocation;
class GameManager;
class Gameplay_Ui_Manager;
class Level;
class PassengerController;
class PlayerController;

struct RiderPassenger {
    engine::Vector3 position;
    int fare = 200;
    float range = 15.0f;
    float exitSpeed = 4.0f;
    int officers = 0;  // escorting police characters
};

struct RiderZone {
    engine::Vector3 position;
    engine::Vector3 walkPoint{4.0f, 0.0f, 0.0f};  // local to the zone
};

struct RiderLevel {
    std::vector<RiderPassenger> passengers;
    std::vector<RiderZone> zones;
    bool trophy = false;
};

class RiderFixture : public MenuFixture {
  protected:
    RiderFixture();
    ~RiderFixture() override;

    // Registers the level as "Levels/Level0" and builds the scene around it; the level's own
    // behaviours start on the next frame.
    void BuildScene(const RiderLevel& level);

    GameManager& manager() const;
    PlayerController& taxi() const;
    engine::VehicleController& car() const;
    engine::Transform& carRoot() const;
    Level& level() const;
    PassengerController& passenger(int index) const;
    DropLocation& zone(int index) const;

    // Holds the car at a speed of `kmh` along its forward axis, floating (no gravity) with its
    // controller disabled, so that the controller reads exactly that speed; for the tests that
    // call the trigger callbacks themselves.
    void HoldCarSpeed(float kmh);
    // Puts the car at rest at `position`, its controller enabled and gravity back on.
    void PlaceCar(const engine::Vector3& position);
    // Steps frames until `done` holds or `seconds` have passed; returns whether it held.
    bool StepUntil(const std::function<bool()>& done, float seconds);

    engine::Ref<Gameplay_Ui_Manager> overlay;
    engine::Ref<engine::Image> timerImage;
    engine::Ref<engine::Image> timerFill;
    engine::Ref<engine::Text> timerLabel;
    engine::Ref<engine::GameObject> camera;
    std::shared_ptr<engine::AnimatorController> characterController;
    std::vector<engine::Ref<PassengerController>> passengers;

  private:
    void MakeGround();
    void MakeCamera();
    void MakeOverlay();
    void MakeManager();
    engine::Prefab CarTemplate() const;
    engine::Prefab LevelTemplate(const RiderLevel& level) const;
};
