// A gameplay scene for the taxi behaviour: a car with doors, seats and camera viewpoints, a main
// camera (with its arrow) in a rig, the overlay with its timer image, a level root and a level
// flow that are never woken (so their own first-frame set-up stays out of the way), and
// passengers that stand far off so that they never react on their own.
#pragma once

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "gameplay/CameraShake.h"
#include "gameplay/DropLocation.h"
#include "gameplay/GameManager.h"
#include "gameplay/Gameplay_Ui_Manager.h"
#include "gameplay/Level.h"
#include "gameplay/PassengerController.h"
#include "gameplay/PlayerController.h"
#include "hud/Quest.h"
#include "menu/MenuFixture.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehicleController.h"

class TaxiFixture : public MenuFixture {
protected:
    TaxiFixture() {
        BuildFlow();
        BuildCamera();
        BuildOverlay();
        BuildCar();
    }

    // The character animator's parameters as the passengers' template has them.
    static std::shared_ptr<engine::AnimatorController> CharacterController() {
        auto controller = std::make_shared<engine::AnimatorController>("Passenger");
        controller->AddState("Idle", 1.0f, true);
        controller->AddBool("TaxiNear");
        for (const char* trigger : {"Run", "Sit", "Go", "Panic", "EndRide", "Idle"}) {
            controller->AddTrigger(trigger);
        }
        return controller;
    }

    // A waiting passenger at `position` (world) with its body as a child carrying the animator
    // and a head as the body's last child.
    engine::Ref<PassengerController> MakePassenger(const std::string& name, const engine::Vector3& position) {
        engine::Ref<engine::GameObject> object = MakeObject(name);
        object->transform()->SetPosition(position);
        engine::Ref<PassengerController> passenger = object->AddComponent<PassengerController>();
        engine::Ref<engine::GameObject> body = MakeObject(name + " Body", object->transform());
        passenger->passengerAnim = body->AddComponent<engine::Animator>(CharacterController());
        MakeObject(name + " Head", body->transform())->transform()->SetLocalPosition({0, 1.7f, 0});
        return passenger;
    }

    // A drop-off zone at `position`, hidden like the level's set-up leaves it.
    engine::Ref<DropLocation> MakeZone(const std::string& name, const engine::Vector3& position) {
        engine::Ref<engine::GameObject> zone = MakeObject(name);
        zone->transform()->SetPosition(position);
        engine::Ref<DropLocation> drop = zone->AddComponent<DropLocation>();
        MakeObject(name + " Walk", zone->transform());
        MakeObject(name + " Marker", zone->transform());
        zone->SetActive(false);
        level->dropLocations.push_back(drop);
        return drop;
    }

    // What the passenger's pick-up does around the taxi's boarding.
    void PickUp(const engine::Ref<PassengerController>& passenger, engine::Ref<DropLocation> zone = nullptr) {
        car->SetControl(false);
        taxi->PassengerContacted(true, passenger->passengerAnim->transform());
        passenger->passengerTriggered = true;
        passenger->p_DropLocation = std::move(zone);
        taxi->currentPassengers.push_back(passenger);
    }

    // Steps frames until `done` holds, for at most `seconds`; true if it came to hold.
    template <class Pred>
    bool StepUntil(Pred done, float seconds = 20.0f) {
        const int frames = static_cast<int>(seconds * 60.0f);
        for (int i = 0; i < frames && !done(); ++i) Step();
        return done();
    }

    // Holds the game (no physics steps, per-frame updates still run) with the car moving ahead
    // at exactly `kmh` as its controller reads it.
    void HoldAtSpeed(float kmh) {
        engine::Time::SetTimeScale(0.0f);
        engine::Ref<engine::Rigidbody> body = carObject->GetComponent<engine::Rigidbody>();
        float metres = kmh / 3.6f;
        for (int i = 0; i < 64; ++i) {
            body->SetVelocity(carObject->transform()->forward() * metres);
            const float read = car->CurrentSpeed();
            if (read == kmh) return;
            metres = std::nextafter(metres, read < kmh ? 1e9f : 0.0f);
        }
        FAIL() << "the car cannot be held at exactly " << kmh << " km/h; it reads " << car->CurrentSpeed();
    }

    engine::Transform* ParentOf(const engine::Ref<PassengerController>& passenger) {
        return passenger->passengerAnim->transform()->parent();
    }

    engine::Ref<engine::GameObject> MakeChild(const std::string& name, engine::Transform* parent,
                                              const engine::Vector3& local) {
        engine::Ref<engine::GameObject> child = MakeObject(name, parent);
        child->transform()->SetLocalPosition(local);
        return child;
    }

    engine::Ref<GameManager> manager;
    engine::Ref<Level> level;
    engine::Ref<engine::Transform> cameraRig;
    engine::Ref<engine::Transform> camera;
    engine::Ref<engine::Transform> arrow;
    engine::Ref<CameraShake> shake;
    engine::Ref<Gameplay_Ui_Manager> overlay;
    engine::Ref<engine::GameObject> timerImage;
    engine::Ref<engine::Text> timerLabel;
    engine::Ref<engine::Image> timerFill;
    engine::Ref<engine::GameObject> carObject;
    engine::Ref<engine::VehicleController> car;
    engine::Ref<PlayerController> taxi;

private:
    void BuildFlow() {
        engine::Ref<engine::GameObject> flowObject = MakeObject("GameManager");
        flowObject->SetActive(false);
        manager = flowObject->AddComponent<GameManager>();
        GameManager::instace = manager;
        engine::Ref<engine::GameObject> root = MakeObject("Level");
        root->SetActive(false);
        manager->currentQuest = root->AddComponent<Quest>();
        level = root->AddComponent<Level>();
    }

    void BuildCamera() {
        cameraRig = MakeObject("Camera Rig")->transform();
        engine::Ref<engine::GameObject> cameraObject = MakeObject("Main Camera", cameraRig.Get());
        cameraObject->SetTag("MainCamera");
        cameraObject->AddComponent<engine::Camera>();
        camera = cameraObject->transform();
        shake = cameraObject->AddComponent<CameraShake>();
        arrow = MakeChild("Arrow", camera.Get(), {0, -1, 3})->transform();
        arrow->gameObject()->SetActive(false);
    }

    void BuildOverlay() {
        engine::Ref<engine::GameObject> canvas = MakeObject("Overlay");
        timerImage = MakeObject("Timer", canvas->transform());
        engine::Ref<engine::Image> image = timerImage->AddComponent<engine::Image>();
        timerLabel = MakeObject("Seconds", timerImage->transform())->AddComponent<engine::Text>();
        timerFill = MakeObject("Fill", timerImage->transform())->AddComponent<engine::Image>();
        timerFill->type = engine::Image::Type::Filled;
        timerImage->SetActive(false);
        canvas->SetActive(false);
        overlay = canvas->AddComponent<Gameplay_Ui_Manager>();
        overlay->timer_img = image;
        canvas->SetActive(true);
    }

    // The car stands at the origin facing +z; its left is -x.
    void BuildCar() {
        carObject = MakeObject("Taxi");
        carObject->SetTag("Player");
        carObject->SetActive(false);
        engine::Transform* root = carObject->transform();
        carObject->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
        car = carObject->AddComponent<engine::VehicleController>();
        taxi = carObject->AddComponent<PlayerController>();
        taxi->camPoints = {MakeChild("Cam Left", root, {-4, 1.5f, 0})->transform(),
                           MakeChild("Cam Right", root, {4, 1.5f, 0})->transform(),
                           MakeChild("Cam Walk", root, {0, 3, -5})->transform()};
        taxi->p_EnterPoints = {MakeChild("Door Left", root, {-1, 0, 0})->transform(),
                               MakeChild("Door Right", root, {1, 0, 0})->transform()};
        taxi->p_SitPoints = {MakeChild("Seat Left", root, {-0.4f, 0.5f, -0.5f})->transform(),
                             MakeChild("Seat Right", root, {0.4f, 0.5f, -0.5f})->transform(),
                             MakeChild("Seat Front", root, {0.4f, 0.5f, 0.5f})->transform()};
        taxi->lookarround = MakeChild("Look", root, {0, 1, 0})->transform();
        taxi->camMoveSpeed = 6.0f;
        taxi->camReturnSpeed = 4.0f;
        taxi->p_MoveSpeed = 4.0f;
        carObject->SetActive(true);
        manager->currentPlayer = root;
    }
};
