// A flat test ground (optionally tilted), cars built on it, and an input source that a test
// sets by hand, for the vehicle tests.
#pragma once

#include <algorithm>
#include <memory>

#include "platform/core/Core.h"
#include "platform/input/VehicleInput.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/PrefsStore.h"
#include "platform/vehicle/VehicleController.h"
#include "support/SceneFixture.h"

// Reads back whatever the test last set.
struct HandInput final : engine::VehicleInputSource {
    engine::VehicleInput value;
    bool scales = true;
    engine::VehicleInput Read() override { return value; }
    bool ScalesWithSensitivity() const override { return scales; }
};

class VehicleFixture : public SceneFixture {
protected:
    VehicleFixture() { engine::PlayerPrefs::Use(prefs.get()); }
    ~VehicleFixture() override { engine::PlayerPrefs::Use(nullptr); }

    // A 400 m square ground whose top face passes through the origin, tilted about x by
    // `slopeDegrees` (positive raises the far end, +z).
    engine::Ref<engine::GameObject> MakeGround(float slopeDegrees = 0.0f) {
        auto ground = MakeObject("Ground");
        ground->SetTag("Ground");
        ground->transform()->SetRotation(engine::Quaternion::Euler(-slopeDegrees, 0.0f, 0.0f));
        auto box = ground->AddComponent<engine::BoxCollider>();
        box->SetCenter({0.0f, -0.5f, 0.0f});
        box->SetSize({400.0f, 1.0f, 400.0f});
        return ground;
    }

    // The same ground as one mesh surface of two triangles.
    engine::Ref<engine::GameObject> MakeMeshGround(float slopeDegrees = 0.0f) {
        auto ground = MakeObject("Ground");
        ground->SetTag("Ground");
        ground->transform()->SetRotation(engine::Quaternion::Euler(-slopeDegrees, 0.0f, 0.0f));
        const float h = 200.0f;
        ground->AddComponent<engine::MeshCollider>()->SetMesh(
            {{-h, 0.0f, -h}, {-h, 0.0f, h}, {h, 0.0f, h}, {h, 0.0f, -h}}, {0, 1, 2, 0, 2, 3});
        return ground;
    }

    // A car body (a box over its four suspension tops) at `position`, its wheels not yet built.
    engine::Ref<engine::GameObject> MakeBody(const engine::Vector3& position,
                                             const char* name = "Car") {
        auto car = MakeObject(name);
        car->SetTag("Player");
        car->transform()->SetPosition(position);
        auto box = car->AddComponent<engine::BoxCollider>();
        box->SetCenter({0.0f, 0.5f, 0.0f});
        box->SetSize({1.8f, 0.8f, 4.2f});
        car->AddComponent<engine::Rigidbody>();
        return car;
    }

    // A player's car standing on the ground at `position` (its suspension tops 0.6 m up).
    engine::Ref<engine::VehicleController> MakeCar(const engine::Vector3& position = {},
                                                   const engine::VehicleTuning& tuning = {}) {
        auto car = MakeBody(position + engine::Vector3(0.0f, 0.6f, 0.0f));
        auto controller = car->AddComponent<engine::VehicleController>(tuning);
        controller->SetInputSource(&hand);
        return controller;
    }

    // Steps `seconds` and returns the largest speed read after any frame.
    float MaxSpeedOver(const engine::VehicleController& car, float seconds) {
        float most = 0.0f;
        const int frames = static_cast<int>(seconds * 60.0f + 0.5f);
        for (int i = 0; i < frames; ++i) {
            Step();
            most = std::max(most, car.CurrentSpeed());
        }
        return most;
    }

    static engine::Vector3 PositionOf(const engine::VehicleController& car) {
        return car.transform()->position();
    }
    // Heading change from `from` to the car's forward now, in degrees (positive: to the right).
    static float TurnedBy(const engine::VehicleController& car, const engine::Vector3& from) {
        return engine::Vector3::SignedAngle(from, car.transform()->forward(),
                                            engine::Vector3::up());
    }

    std::unique_ptr<engine::PrefsStore> prefs = engine::PrefsStore::InMemory();
    HandInput hand;
};
