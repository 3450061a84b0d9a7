// Cost of one physics step through our engine against the same world stepped by Bullet alone,
// side by side in one run: a ray-cast player car, cars on wheel colliders, static and kinematic
// bodies and six trigger zones per car that the cars drive through (their stay callbacks
// counted; the raw world finds the same overlaps in its contacts). Both worlds hold the same
// objects (objects_ours, objects_raw) and let resting bodies sleep alike (awake_ours, awake_raw),
// and both read every wheel's pose after each step to place its picture, as the game draws its
// cars. The counts of cars and of bodies are parameters, so the cost can be read as a curve.
// goal_ratio under 1 meets the goal of at most 1.15 times the raw step.
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "CpuClock.h"
#include "platform/core/Core.h"
#include "platform/input/VehicleInput.h"
#include "platform/physics/BulletAccess.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/WheelCollider.h"

namespace {

using namespace engine;

using Clock = bench::CpuClock;

constexpr float kStep = 0.02f;
constexpr double kGoalRatio = 1.15;
constexpr int kZonesPerCar = 6;
constexpr int kCarsPerRow = 5;
constexpr int kStaticPerKinematic = 3;
constexpr float kCircle = 15.0f;               // turning radius the cars are set to, roughly
constexpr float kPlayerSteer = 10.0f / 32.0f;  // the same 10 degrees at the default lock
// Linear drag holds the cars near 30 km/h, so that they keep to their circles.
constexpr float kDrag = 0.3f;
constexpr float kAngularDrag = 0.05f;
// Our bodies' thresholds for falling asleep, in m/s and rad/s.
constexpr float kSleepLinear = 0.1f;
constexpr float kSleepAngular = 0.1f;
constexpr float kCarSteerDegrees = 10.0f;
constexpr float kCarTorque = 600.0f;
const btVector3 kChassisHalf(0.9f, 0.4f, 2.1f);
const btVector3 kChassisOffset(0.0f, 0.5f, 0.0f);
const std::array<btVector3, 4> kMounts = {btVector3(-0.8f, 0.0f, 1.3f), btVector3(0.8f, 0.0f, 1.3f),
                                          btVector3(-0.8f, 0.0f, -1.3f),
                                          btVector3(0.8f, 0.0f, -1.3f)};

// How many of each: car 0 is the player's; three static bodies for each kinematic one.
struct Counts {
    int cars = 5;
    int kinematic = 50;
    int statics() const { return kinematic * kStaticPerKinematic; }
};

// Where things stand: car i starts heading +z at its start and circles to the right. Rows of
// cars after the first lie beyond the kinematic barriers.
btVector3 CarStart(int i) {
    const int row = i / kCarsPerRow;
    const float z = row == 0 ? 0.0f : -320.0f - 50.0f * static_cast<float>(row - 1);
    return {-100.0f + 50.0f * static_cast<float>(i % kCarsPerRow), 0.6f, z};
}
btVector3 ZoneAt(int car, int k) {
    const float a = static_cast<float>(k) * 6.2831853f / kZonesPerCar;
    const btVector3 centre = CarStart(car) + btVector3(kCircle, -0.6f, 0.0f);
    return centre + btVector3(-kCircle * std::cos(a), 1.5f, kCircle * std::sin(a));
}
btVector3 StaticAt(int i) {
    return {-120.0f + 16.0f * static_cast<float>(i % 15), 5.0f,
            40.0f + 16.0f * static_cast<float>(i / 15)};
}
btVector3 KinematicAt(int i) {
    return {-120.0f + 24.0f * static_cast<float>(i % 10), 1.0f,
            -40.0f - 12.0f * static_cast<float>(i / 10)};
}

Vector3 V(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

// ---- our engine ----

struct SteadyDriver final : VehicleInputSource {
    VehicleInput Read() override { return {kPlayerSteer, 0.6f, 0.0f, false}; }
};

// Places each wheel's picture on its wheel every frame, as the game's AI cars do.
struct WheelPictures final : Behaviour {
    std::vector<std::pair<Ref<WheelCollider>, Ref<Transform>>> wheels;
    void Update() override {
        Vector3 position;
        Quaternion rotation;
        for (auto& [wheel, picture] : wheels) {
            wheel->GetWorldPose(position, rotation);
            picture->SetPositionAndRotation(position, rotation);
        }
    }
};

struct ZoneCounter final : Behaviour {
    long stays = 0;
    void OnTriggerStay(Collider& other) override {
        (void)other;
        ++stays;
    }
};

struct OurWorld {
    std::unique_ptr<Engine> engine = std::make_unique<Engine>();
    SteadyDriver driver;
    std::vector<Ref<ZoneCounter>> zones;

    explicit OurWorld(const Counts& n) {
        engine->SetFrameDelta(kStep);
        Box("Ground", {0, -0.5f, 0}, {2000, 1, 2000});
        // Buildings are fixed in place, as the game's city is: nothing checks them each step.
        for (int i = 0; i < n.statics(); ++i) {
            Box("Building", V(StaticAt(i)), {8, 10, 8})
                ->GetComponent<BoxCollider>()
                ->SetFixedInPlace(true);
        }
        for (int i = 0; i < n.kinematic; ++i) {
            Box("Barrier", V(KinematicAt(i)), {4, 2, 1})
                ->AddComponent<Rigidbody>()
                ->SetIsKinematic(true);
        }
        for (int c = 0; c < n.cars; ++c) {
            for (int k = 0; k < kZonesPerCar; ++k) Zone(V(ZoneAt(c, k)));
        }
        PlayerCar();
        for (int c = 1; c < n.cars; ++c) WheeledCar(c);
    }
    ~OurWorld() { engine.reset(); }

    Ref<GameObject> Box(const char* name, const Vector3& at, const Vector3& size) {
        auto go = GameObject::Create(name);
        go->transform()->SetPosition(at);
        go->AddComponent<BoxCollider>()->SetSize(size);
        return go;
    }
    void Zone(const Vector3& at) {
        auto go = Box("Zone", at, {6, 3, 6});
        go->GetComponent<BoxCollider>()->SetIsTrigger(true);
        zones.push_back(go->AddComponent<ZoneCounter>());
    }
    Ref<GameObject> Body(int c) {
        auto car = GameObject::Create("Car" + std::to_string(c));
        car->transform()->SetPosition(V(CarStart(c)));
        auto box = car->AddComponent<BoxCollider>();
        box->SetCenter(V(kChassisOffset));
        box->SetSize(V(kChassisHalf * 2.0f));
        car->AddComponent<Rigidbody>()->SetDrag(kDrag);
        return car;
    }
    static Ref<Transform> Picture(Ref<GameObject>& car) {
        return GameObject::Create("WheelPicture", car->transform())->transform();
    }
    void PlayerCar() {
        auto car = Body(0);
        auto controller = car->AddComponent<VehicleController>();
        controller->SetInputSource(&driver);
        for (int i = 0; i < static_cast<int>(kMounts.size()); ++i)
            controller->SetWheelVisual(i, Picture(car).Get());
    }
    void WheeledCar(int c) {
        auto car = Body(c);
        car->GetComponent<Rigidbody>()->SetMass(1200.0f);
        auto pictures = car->AddComponent<WheelPictures>();
        for (std::size_t i = 0; i < kMounts.size(); ++i) {
            auto child = GameObject::Create("Wheel", car->transform());
            child->transform()->SetLocalPosition(V(kMounts[i]));
            auto wheel = child->AddComponent<WheelCollider>();
            pictures->wheels.emplace_back(wheel, Picture(car));
            wheel->SetRadius(0.35f);
            wheel->SetSuspensionDistance(0.3f);
            if (i < 2) wheel->SetSteerAngle(kCarSteerDegrees);
            if (i >= 2) wheel->SetMotorTorque(kCarTorque);
        }
    }
    void Step() { engine->Step(); }
    float PlayerSpeed() const {
        return GameObject::Find("Car0")->GetComponent<VehicleController>()->CurrentSpeed();
    }
    long Stays() const {
        long n = 0;
        for (const auto& z : zones) n += z->stays;
        return n;
    }
    btCollisionWorld& world() { return bullet::World(engine->ActiveScene()); }
};

// ---- the same world on Bullet alone ----

// Bullet's default vehicle ray caster, but seeing every solid object (not only rigid bodies)
// and skipping trigger zones, as any game's would, with the ground test our wheels use (exact
// for boxes, GJK for other convex shapes): the same work on both sides.
struct RawRaycaster final : btVehicleRaycaster {
    explicit RawRaycaster(btCollisionWorld& world) : world(world) {}
    void* castRay(const btVector3& from, const btVector3& to,
                  btVehicleRaycasterResult& result) override {
        btCollisionWorld::ClosestRayResultCallback ray(from, to);
        ray.m_collisionFilterMask = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::SensorTrigger;
        ray.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
        bullet::GroundRayTest(world, nullptr, ray);
        if (!ray.hasHit()) return nullptr;
        result.m_hitPointInWorld = ray.m_hitPointWorld;
        result.m_hitNormalInWorld = ray.m_hitNormalWorld.normalized();
        result.m_distFraction = ray.m_closestHitFraction;
        const btRigidBody* body = btRigidBody::upcast(ray.m_collisionObject);  // read as a body
        return const_cast<btRigidBody*>(body ? body : &btTypedConstraint::getFixedBody());
    }
    btCollisionWorld& world;
};

struct RawWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    RawRaycaster raycaster{world};
    btBoxShape chassisBox{kChassisHalf};
    btCompoundShape chassisShape;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<std::unique_ptr<btRaycastVehicle>> vehicles;
    std::vector<btTransform> wheelPictures;  // where each wheel is drawn
    long zoneOverlaps = 0;                   // car and zone overlapping, summed over steps

    explicit RawWorld(const Counts& n) {
        world.setGravity({0, -9.81f, 0});
        world.setForceUpdateAllAabbs(false);  // boxes of resting objects stay as they are
        chassisShape.addChildShape(btTransform(btQuaternion::getIdentity(), kChassisOffset),
                                   &chassisBox);
        Fixed({0, -0.5f, 0}, {1000, 0.5f, 1000}, 0, btBroadphaseProxy::StaticFilter);
        for (int i = 0; i < n.statics(); ++i)
            Fixed(StaticAt(i), {4, 5, 4}, 0, btBroadphaseProxy::StaticFilter);
        for (int i = 0; i < n.kinematic; ++i) Kinematic(KinematicAt(i));
        for (int c = 0; c < n.cars; ++c) {
            for (int k = 0; k < kZonesPerCar; ++k) {
                Fixed(ZoneAt(c, k), {3, 1.5f, 3}, btCollisionObject::CF_NO_CONTACT_RESPONSE,
                      btBroadphaseProxy::SensorTrigger);
            }
        }
        for (int c = 0; c < n.cars; ++c) Car(c, c == 0 ? 1400.0f : 1200.0f);
    }
    ~RawWorld() {
        for (auto& v : vehicles) world.removeAction(v.get());
        for (auto& o : objects) world.removeCollisionObject(o.get());
    }

    btBoxShape* Box(const btVector3& half) {
        shapes.push_back(std::make_unique<btBoxShape>(half));
        return static_cast<btBoxShape*>(shapes.back().get());
    }
    void Fixed(const btVector3& at, const btVector3& half, int flags, int group) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(Box(half));
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        o->setCollisionFlags(o->getCollisionFlags() | flags | btCollisionObject::CF_STATIC_OBJECT);
        o->forceActivationState(ISLAND_SLEEPING);
        const int mask = group == btBroadphaseProxy::StaticFilter
                             ? btBroadphaseProxy::AllFilter ^ (btBroadphaseProxy::StaticFilter |
                                                               btBroadphaseProxy::SensorTrigger)
                             : btBroadphaseProxy::DefaultFilter;
        world.addCollisionObject(o.get(), group, mask);
        objects.push_back(std::move(o));
    }
    void Kinematic(const btVector3& at) {
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, Box({2, 1, 0.5f}));
        info.m_startWorldTransform.setOrigin(at);
        auto body = std::make_unique<btRigidBody>(info);
        // A body without mass starts out static. Kinematic alone, as ours are, Bullet keeps it
        // among its moving bodies and lets it fall asleep when still and wake when moved;
        // static as well, it would never be visited again, nor sleep once moved.
        const int flags = body->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT;
        body->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        body->setSleepingThresholds(kSleepLinear, kSleepAngular);
        world.addRigidBody(body.get(), btBroadphaseProxy::KinematicFilter,
                           btBroadphaseProxy::DefaultFilter);
        objects.push_back(std::move(body));
    }
    void Car(int c, float mass) {
        btVector3 inertia;
        chassisShape.calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &chassisShape, inertia);
        info.m_startWorldTransform.setOrigin(CarStart(c));
        auto body = std::make_unique<btRigidBody>(info);
        body->setActivationState(DISABLE_DEACTIVATION);
        body->setDamping(1.0f - std::exp(-kDrag), 1.0f - std::exp(-kAngularDrag));
        world.addRigidBody(body.get(), btBroadphaseProxy::DefaultFilter,
                           btBroadphaseProxy::AllFilter);
        btRaycastVehicle::btVehicleTuning tuning;
        tuning.m_suspensionStiffness = 35000.0f / mass;
        tuning.m_suspensionCompression = tuning.m_suspensionDamping = 4500.0f / mass;
        tuning.m_maxSuspensionTravelCm = c == 0 ? 25.0f : 30.0f;
        tuning.m_frictionSlip = 1.5f;
        tuning.m_maxSuspensionForce = 1e9f;
        auto vehicle = std::make_unique<btRaycastVehicle>(tuning, body.get(), &raycaster);
        vehicle->setCoordinateSystem(0, 1, 2);
        for (std::size_t i = 0; i < kMounts.size(); ++i) {
            vehicle->addWheel(kMounts[i], {0, -1, 0}, {-1, 0, 0}, 0.3f, 0.35f, tuning, i < 2);
            vehicle->getWheelInfo(static_cast<int>(i)).m_rollInfluence = 0.1f;
        }
        world.addAction(vehicle.get());
        vehicles.push_back(std::move(vehicle));
        objects.push_back(std::move(body));
    }
    // Controls are handed to each car every step, as a game's input would be.
    void Step() {
        for (std::size_t c = 0; c < vehicles.size(); ++c) Drive(c);
        world.stepSimulation(kStep, 0, kStep);
        CountZoneOverlaps();
        PlaceWheelPictures();
    }
    void Drive(std::size_t c) {
        btRaycastVehicle& vehicle = *vehicles[c];
        const float steer = c == 0 ? kPlayerSteer * 32.0f : kCarSteerDegrees;
        const float drive = c == 0 ? 0.6f * 6000.0f / 2.0f : kCarTorque / 0.35f;
        for (int i = 0; i < 2; ++i) vehicle.setSteeringValue(steer * 0.0174533f, i);
        for (int i = 2; i < 4; ++i) vehicle.applyEngineForce(drive, i);
    }
    // What a game needs to know of its zones: which cars are in one, from the step's contacts.
    void CountZoneOverlaps() {
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            const btPersistentManifold& m = *dispatcher.getManifoldByIndexInternal(i);
            if (m.getBody0()->hasContactResponse() && m.getBody1()->hasContactResponse()) continue;
            for (int k = 0; k < m.getNumContacts(); ++k) {
                if (m.getContactPoint(k).getDistance() > 0.0f) continue;
                ++zoneOverlaps;
                break;
            }
        }
    }
    void PlaceWheelPictures() {
        wheelPictures.clear();
        for (auto& v : vehicles) {
            for (int i = 0; i < v->getNumWheels(); ++i) {
                v->updateWheelTransform(i, false);
                wheelPictures.push_back(v->getWheelInfo(i).m_worldTransform);
            }
        }
        benchmark::DoNotOptimize(wheelPictures.data());
    }
    btCollisionWorld& collisionWorld() { return world; }
    float PlayerSpeed() const {
        return vehicles.front()->getRigidBody()->getLinearVelocity().length() * 3.6f;
    }
};

template <class World>
double NsPerStep(World& w, int steps) {
    Clock::time_point start = Clock::now();
    for (int i = 0; i < steps; ++i) w.Step();
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / steps;
}

// Objects of the world that Bullet keeps awake (simulated or checked for contacts every step).
int Awake(btCollisionWorld& world) {
    int awake = 0;
    for (int i = 0; i < world.getNumCollisionObjects(); ++i) {
        const btCollisionObject* o = world.getCollisionObjectArray()[i];
        awake += !o->isStaticObject() && o->isActive();
    }
    return awake;
}

void BM_PhysicsStep(benchmark::State& state) {
    Log::ToNothing();
    const Counts counts{static_cast<int>(state.range(0)), static_cast<int>(state.range(1))};
    OurWorld ours(counts);
    RawWorld raw(counts);
    NsPerStep(ours, 100);  // the cars settle and start their circles
    NsPerStep(raw, 100);
    double oursNs = 0, rawNs = 0;
    constexpr int kSteps = 50;
    for (auto _ : state) {
        oursNs += NsPerStep(ours, kSteps);
        rawNs += NsPerStep(raw, kSteps);
    }
    if (ours.Stays() == 0) state.SkipWithError("no car drove through a trigger zone");
    const double n = static_cast<double>(state.iterations());
    state.counters["ours_us"] = oursNs / n / 1000.0;
    state.counters["raw_us"] = rawNs / n / 1000.0;
    state.counters["ratio"] = oursNs / rawNs;
    state.counters["goal_ratio"] = oursNs / rawNs / kGoalRatio;
    // Ours counts stays (a pair's steps after its first); raw counts every overlapping step.
    state.counters["zone_stays"] = static_cast<double>(ours.Stays());
    state.counters["zone_overlaps_raw"] = static_cast<double>(raw.zoneOverlaps);
    state.counters["cars"] = counts.cars;
    state.counters["bodies"] = counts.kinematic + counts.statics();
    state.counters["awake_ours"] = Awake(ours.world());
    state.counters["awake_raw"] = Awake(raw.collisionWorld());
    // The same objects in both worlds.
    state.counters["objects_ours"] = ours.world().getNumCollisionObjects();
    state.counters["objects_raw"] = raw.collisionWorld().getNumCollisionObjects();
    // Both players' cars circle at about the same speed: the two worlds do the same work.
    state.counters["ours_player_kmh"] = ours.PlayerSpeed();
    state.counters["raw_player_kmh"] = raw.PlayerSpeed();
}
// Cars, then kinematic bodies (with three static ones each).
BENCHMARK(BM_PhysicsStep)
    ->Args({5, 50})
    ->Args({10, 50})
    ->Args({20, 50})
    ->Args({5, 100})
    ->Args({5, 200})
    ->Args({5, 400})
    ->Repetitions(3)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
