// The world follows the scene: every way a collider's or a body's pose can change is seen by the
// next query and the next step, also after the world has settled into checking only what moved,
// with watchers leaving mid-way, and with bodies in both loaded scenes.
#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "platform/physics/BulletAccess.h"

using namespace engine;

namespace {

enum class Target { StaticCollider, KinematicBody, DynamicBody };
enum class Change { Moved, ParentMoved, GrandparentMoved, ParentTurned, Reparented, ReparentedLocally };

struct PoseCase {
    Target target;
    Change change;
};

std::string Name(const ::testing::TestParamInfo<PoseCase>& info) {
    static const char* const targets[] = {"StaticCollider", "KinematicBody", "DynamicBody"};
    static const char* const changes[] = {"Moved",        "ParentMoved", "GrandparentMoved",
                                          "ParentTurned", "Reparented",  "ReparentedLocally"};
    return std::string(targets[static_cast<int>(info.param.target)]) + "_" +
           changes[static_cast<int>(info.param.change)];
}

// Once, after a frame's fixed step: moves the given objects and destroys one of them (at the
// end of that frame).
class LateMover : public Behaviour {
public:
    void Update() override {
        for (auto& t : targets) t->SetPosition(t->position() + Vector3(0, 0, 10));
        Destroy(doomed);
        SetEnabled(false);
    }
    std::vector<Ref<Transform>> targets;
    Ref<GameObject> doomed;
};

}  // namespace

class PhysicsWorldTest : public PhysicsFixture {
protected:
    // A 1 m box floating at `at` (nothing else below it), under `parent`.
    Ref<GameObject> MakeTarget(Target target, const Vector3& at, Transform* parent) {
        const Body body = target == Target::StaticCollider ? Body::None
                          : target == Target::KinematicBody ? Body::Kinematic
                                                             : Body::Dynamic;
        auto go = MakeBox("Target", at, {1, 1, 1}, body, parent);
        if (body == Body::Dynamic) BodyOf(go)->SetUseGravity(false);
        return go;
    }

    // A ray straight down onto `where` meets the target's top face; none meets it at `away`.
    void ExpectRaysFind(const Ref<GameObject>& target, const Vector3& where, const Vector3& away) {
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(where + Vector3(0, 5, 0), Vector3::down(), hit, 10.0f));
        EXPECT_EQ(hit.collider->gameObject(), target.Get());
        EXPECT_NEAR(hit.point.y, where.y + 0.5f, 1e-3f);
        EXPECT_FALSE(Physics::Raycast(away + Vector3(0, 5, 0), Vector3::down(), 10.0f));
    }

    static void ExpectBodyAt(const Ref<GameObject>& go, const Vector3& where) {
        const btVector3 origin = bullet::Body(*BodyOf(go))->getWorldTransform().getOrigin();
        EXPECT_TRUE(bullet::FromBt(origin) == where)
            << origin.x() << ", " << origin.y() << ", " << origin.z();
    }
};

class PoseChangeTest : public PhysicsWorldTest, public ::testing::WithParamInterface<PoseCase> {};

// Steps first, so that the world checks only what was reported to move, then makes one change
// and looks through a query (before any step) and through the step.
TEST_P(PoseChangeTest, TheWorldSeesTheTargetWhereItsTransformNowIs) {
    const PoseCase c = GetParam();
    auto grandparent = MakeObject("Grandparent");
    auto parent = MakeObject("Parent", grandparent->transform());
    auto elsewhere = MakeObject("Elsewhere");
    elsewhere->transform()->SetPosition({-20, 0, 7});
    auto target = MakeTarget(c.target, {4, 1, 0}, parent->transform());
    MakeTarget(c.target, {-4, 1, 0}, nullptr);  // a bystander in the same lists
    FixedSteps(3);
    const Vector3 before = target->transform()->position();
    Transform* t = target->transform();
    switch (c.change) {
        case Change::Moved: t->SetPosition({4, 1, 12}); break;
        case Change::ParentMoved: parent->transform()->SetPosition({0, 0, 12}); break;
        case Change::GrandparentMoved: grandparent->transform()->SetPosition({0, 0, 12}); break;
        case Change::ParentTurned: parent->transform()->SetRotation(Quaternion::Euler(0, 90, 0)); break;
        case Change::Reparented:  // then carried by its new parent
            t->SetParent(elsewhere->transform(), true);
            elsewhere->transform()->SetPosition({-20, 0, 19});
            break;
        case Change::ReparentedLocally: t->SetParent(elsewhere->transform(), false); break;
    }
    const Vector3 after = t->position();
    ASSERT_FALSE(after == before) << "the change must move the target";
    ExpectRaysFind(target, after, before);
    FixedSteps(1);
    EXPECT_TRUE(t->position() == after) << "nothing pushed it";
    ExpectRaysFind(target, after, before);
    if (c.target != Target::StaticCollider) ExpectBodyAt(target, after);
}

std::vector<PoseCase> AllPoseCases() {
    std::vector<PoseCase> cases;
    for (Target target : {Target::StaticCollider, Target::KinematicBody, Target::DynamicBody}) {
        for (Change change : {Change::Moved, Change::ParentMoved, Change::GrandparentMoved,
                              Change::ParentTurned, Change::Reparented, Change::ReparentedLocally}) {
            cases.push_back({target, change});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryTargetAndChange, PoseChangeTest, ::testing::ValuesIn(AllPoseCases()),
                         Name);

// Moves reported, then one mover destroyed and one disabled before the world looks at them.
TEST_F(PhysicsWorldTest, MoversThatGoBeforeTheStepLeaveTheOthersFollowing) {
    std::vector<Ref<GameObject>> movers;
    for (int i = 0; i < 4; ++i) {
        movers.push_back(MakeTarget(Target::KinematicBody, {3.0f * static_cast<float>(i), 1, 0}, nullptr));
    }
    auto mover = MakeObject("Mover")->AddComponent<LateMover>();
    for (auto& m : movers) mover->targets.push_back(m->transform());
    mover->doomed = movers[1];
    FixedSteps(2);  // the second frame's Update moves all four, then movers[1] goes
    ASSERT_FALSE(movers[1]);
    movers[2]->transform()->SetPosition({6, 1, 20});
    movers[2]->SetActive(false);
    movers[3]->transform()->SetPosition({9, 1, 30});
    FixedSteps(1);
    ExpectBodyAt(movers[0], {0, 1, 10});
    ExpectBodyAt(movers[3], {9, 1, 30});
    movers[0]->transform()->SetPosition({0, 1, -10});
    movers[3]->transform()->SetPosition({9, 1, -10});
    FixedSteps(1);
    ExpectBodyAt(movers[0], {0, 1, -10});
    ExpectBodyAt(movers[3], {9, 1, -10});
}

// The surviving scene has a world of its own, stepped beside the active one's; an object moved
// there keeps its collider in the world it joined, while a body added later joins the other.
TEST_F(PhysicsWorldTest, BodiesInBothLoadedScenesFollowTheirTransforms) {
    auto here = MakeTarget(Target::KinematicBody, {0, 1, 0}, nullptr);
    auto kept = MakeTarget(Target::KinematicBody, {5, 1, 0}, nullptr);
    DontDestroyOnLoad(kept);
    auto both = MakeTarget(Target::StaticCollider, {-5, 1, 0}, nullptr);
    DontDestroyOnLoad(both);
    both->AddComponent<Rigidbody>()->SetIsKinematic(true);
    FixedSteps(3);
    ASSERT_NE(&bullet::World(scene()), &bullet::World(engine->PersistentScene()));
    for (int round = 1; round <= 3; ++round) {
        const float z = 10.0f * static_cast<float>(round);
        here->transform()->SetPosition({0, 1, z});
        kept->transform()->SetPosition({5, 1, z});
        both->transform()->SetPosition({-5, 1, z});
        FixedSteps(1);
        ExpectBodyAt(here, {0, 1, z});
        ExpectBodyAt(kept, {5, 1, z});
        ExpectBodyAt(both, {-5, 1, z});
        ExpectRaysFind(both, {-5, 1, z}, {-5, 1, z - 10.0f});
    }
}
