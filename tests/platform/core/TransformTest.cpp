// The transform tree: re-parenting with or without the world pose, child order, the
// conversions between local and world space, and the watchers told of stale poses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Transform.h"
#include "support/SceneFixture.h"

namespace {

using engine::MoveLog;
using engine::PoseWatcher;
using engine::Quaternion;
using engine::Ref;
using engine::Transform;
using engine::Vector3;

class TransformTest : public SceneFixture {
  protected:
    // A parent at (10, 0, 0), turned 90 degrees about y, scaled by 2.
    Transform* MakeParent() {
        // A local point under this parent is doubled, turned so that +z becomes +x and +x becomes
        // -z, then moved by 10 along x. The positions expected in the tests below follow from
        // these three steps.
        Transform* t = MakeObject("Parent")->transform();
        t->SetPosition({10, 0, 0});
        t->SetRotation(Quaternion::Euler(0, 90, 0));
        t->SetLocalScale({2, 2, 2});
        return t;
    }
};

TEST_F(TransformTest, ReparentingKeepsTheWorldPoseOrTheLocalOneAsAsked) {
    Transform* parent = MakeParent();
    Transform* kept = MakeObject("Kept")->transform();
    kept->SetPosition({1, 2, 3});
    kept->SetRotation(Quaternion::Euler(0, 30, 0));
    kept->SetParent(parent, true);
    EXPECT_EQ(kept->position(), Vector3(1, 2, 3));
    EXPECT_TRUE(kept->rotation() == Quaternion::Euler(0, 30, 0));
    // The world scale stays 1 under a parent scaled by 2, so the local scale has to become 0.5.
    EXPECT_EQ(kept->lossyScale(), Vector3::one());

    Transform* local = MakeObject("Local")->transform();
    local->SetPosition({1, 0, 0});
    local->SetParent(parent, false);
    EXPECT_EQ(local->localPosition(), Vector3(1, 0, 0));
    // (1, 0, 0) doubles to (2, 0, 0), turns to (0, 0, -2) and moves to (10, 0, -2).
    EXPECT_EQ(local->position(), Vector3(10, 0, -2)) << "(1,0,0) turned and scaled by the parent";

    kept->SetParent(nullptr, true);
    EXPECT_EQ(kept->position(), Vector3(1, 2, 3));
    // Kept has left for the root, so Local is the one child that remains.
    EXPECT_EQ(parent->childCount(), 1);
}

TEST_F(TransformTest, PointsConvertBetweenLocalAndWorldSpace) {
    Transform* parent = MakeParent();
    // (0, 0, 1) doubles to (0, 0, 2), turns to (2, 0, 0) and moves to (12, 0, 0). A direction
    // takes just the turn, and a vector takes the scale and the turn.
    EXPECT_EQ(parent->TransformPoint({0, 0, 1}), Vector3(12, 0, 0));
    EXPECT_EQ(parent->InverseTransformPoint({12, 0, 0}), Vector3(0, 0, 1));
    EXPECT_EQ(parent->TransformDirection({0, 0, 1}), Vector3(1, 0, 0)) << "no scale";
    EXPECT_EQ(parent->TransformVector({0, 0, 1}), Vector3(2, 0, 0)) << "no translation";
    const Vector3 p(3.5f, -1.25f, 7.0f);
    EXPECT_EQ(parent->InverseTransformPoint(parent->TransformPoint(p)), p);
    EXPECT_EQ(parent->forward(), Vector3::right());
    EXPECT_EQ(parent->right(), Vector3::back());
}

TEST_F(TransformTest, AMovedParentCarriesItsChildren) {
    Transform* parent = MakeParent();
    Transform* child = MakeObject("Child", parent)->transform();
    child->SetLocalPosition({0, 0, 1});
    Transform* grandchild = MakeObject("Grandchild", child)->transform();
    grandchild->SetLocalPosition({0, 1, 0});
    // The child stands at (12, 0, 0), and the grandchild's local height of 1 doubles to 2. Reading
    // the position here also means that the parent's next move has to make an already read pose
    // stale two levels down.
    EXPECT_EQ(grandchild->position(), Vector3(12, 2, 0));
    parent->SetPosition({0, 0, 0});
    EXPECT_EQ(grandchild->position(), Vector3(2, 2, 0));
}

TEST_F(TransformTest, ChildrenKeepTheirOrder) {
    Transform* parent = MakeObject("Parent")->transform();
    Transform* a = MakeObject("A", parent)->transform();
    Transform* b = MakeObject("B", parent)->transform();
    Transform* c = MakeObject("C")->transform();
    c->SetParent(parent);
    auto names = [&] {
        std::string out;
        for (Transform* t : parent->children()) out += t->name();
        return out;
    };
    EXPECT_EQ(names(), "ABC");
    c->SetAsFirstSibling();
    EXPECT_EQ(names(), "CAB");
    // An index past the end puts the child last, so CAB becomes CBA.
    a->SetSiblingIndex(5);
    EXPECT_EQ(names(), "CBA");
    EXPECT_EQ(parent->GetChild(1), b);
    EXPECT_EQ(b->GetSiblingIndex(), 1);
    // The three children take indices 0 to 2, so 3 gives null and a log entry.
    EXPECT_EQ(parent->GetChild(3), nullptr);
    EXPECT_TRUE(log.Contains("\"Parent\" has no child 3"));
    b->SetParent(nullptr);
    EXPECT_EQ(names(), "CA");
}

// Children leave in any order, by re-parenting or destruction, between reads of the list: the
// rest keep their order, their indices and their lookups.
TEST_F(TransformTest, ChildrenThatLeaveInAnyOrderLeaveTheRestInOrder) {
    // Each letter names one child of a parent that starts with A to E.
    struct Case {
        const char* leave;  // names of the children that go, in that order
        const char* left;
    };
    const Case cases[] = {{"A", "BCDE"}, {"E", "ABCD"}, {"ACE", "BD"}, {"EDCBA", ""}, {"BD", "ACE"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.leave);
        Transform* parent = MakeObject("Parent")->transform();
        for (char n : std::string("ABCDE")) MakeObject(std::string(1, n), parent);
        // Leavers take turns: the first is re-parented, the second destroyed, and so on. With
        // "ACE", A and E are re-parented and C is destroyed, so both ways out mix within one case.
        bool destroy = false;
        for (char n : std::string(c.leave)) {
            // Looks the child up again after each departure, so a name lookup left wrong by the
            // last one fails here. The search covers this parent's children, so a same-named
            // object detached in an earlier case is not found.
            Transform* child = parent->Find(std::string(1, n));
            ASSERT_NE(child, nullptr);
            if (destroy) engine::Destroy(child->gameObject());
            else child->SetParent(nullptr);
            destroy = !destroy;
        }
        Step();  // the destructions take effect
        const std::string left(c.left);
        ASSERT_EQ(parent->childCount(), static_cast<int>(left.size()));
        for (int i = 0; i < parent->childCount(); ++i) {
            EXPECT_EQ(parent->GetChild(i)->name(), std::string(1, left[static_cast<std::size_t>(i)]));
            EXPECT_EQ(parent->GetChild(i)->GetSiblingIndex(), i);
        }
        // A newcomer takes the index right after the rest, which is 0 when every child has left.
        Transform* late = MakeObject("Z", parent)->transform();
        EXPECT_EQ(late->GetSiblingIndex(), static_cast<int>(left.size()));
        if (!left.empty()) {
            late->SetAsFirstSibling();
            EXPECT_EQ(parent->GetChild(0), late);
            // The child that was first moves up to index 1 once Z goes in front of it.
            EXPECT_EQ(parent->GetChild(1)->GetSiblingIndex(), 1);
        }
        // Removes the parent and what is still under it before the next case makes its own.
        engine::Destroy(parent->gameObject());
        Step();
    }
}

TEST_F(TransformTest, FindFollowsAPathThroughChildren) {
    Transform* car = MakeObject("Car")->transform();
    Transform* body = MakeObject("Body", car)->transform();
    Transform* door = MakeObject("Door", body)->transform();
    EXPECT_EQ(car->Find("Body/Door"), door);
    EXPECT_EQ(car->Find("Door"), nullptr) << "direct children only";
    EXPECT_EQ(car->Find("Body/Window"), nullptr);
    // Door is a grandchild of Car, so IsChildOf counts any depth, unlike Find with a single name.
    EXPECT_TRUE(door->IsChildOf(*car));
    EXPECT_EQ(door->root(), car);
}

TEST_F(TransformTest, AParentThatWouldMakeACycleIsRefused) {
    Transform* a = MakeObject("A")->transform();
    Transform* b = MakeObject("B", a)->transform();
    // B already hangs under A, so this link would close a loop and a walk up to the root would
    // have no end. The refusal leaves both existing links as they were.
    a->SetParent(b);
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(b->parent(), a);
    EXPECT_TRUE(log.Contains("it is its own ancestor"));
}

TEST_F(TransformTest, LookAtTurnsForwardToTheTargetWithUpTowardsTheGivenAxis) {
    Transform* t = MakeObject("Eye")->transform();
    t->SetPosition({1, 1, 1});
    t->LookAt(Vector3(1, 1, 5));
    EXPECT_EQ(t->forward(), Vector3::forward());
    EXPECT_EQ(t->up(), Vector3::up());
    // The target lies along +x and the given up axis is +z. The two are at right angles, so the up
    // direction can match the axis exactly.
    t->LookAt(Vector3(4, 1, 1), Vector3::forward());
    EXPECT_EQ(t->forward(), Vector3::right());
    EXPECT_EQ(t->up(), Vector3::forward());
    const Quaternion before = t->rotation();
    // The direction to the target has zero length here and gives no forward to turn to.
    t->LookAt(Vector3(1, 1, 1));
    EXPECT_TRUE(t->rotation() == before) << "looking at its own position changes nothing";
}

// Ray sensors and LookAt read a stale pose without caching it; they must see the very floats
// the cached world values hold, under turned, moved and unevenly scaled ancestors.
TEST_F(TransformTest, AWorldPoseReadWithoutCachingIsPositionAndRotationToTheBit) {
    Transform* root = MakeObject("Root")->transform();
    Transform* mid = MakeObject("Mid")->transform();
    Transform* leaf = MakeObject("Leaf")->transform();
    mid->SetParent(root, false);
    leaf->SetParent(mid, false);
    std::uint32_t seed = 99;
    // A small repeatable generator, so a failing pose comes back on the next run. The unsigned
    // arithmetic wraps. The shift leaves 24 bits, which a float holds exactly; divided by 2^24
    // they lie in [0, 1) and are then stretched to [-span, span). A shifted value of 2^23, for
    // example, gives 0.
    const auto next = [&seed](float span) {
        seed = seed * 1664525u + 1013904223u;
        return (static_cast<float>(seed >> 8) / static_cast<float>(1u << 24) * 2.0f - 1.0f) * span;
    };
    // Compares bytes, so a difference in the last bit or in the sign of a zero counts, which a
    // comparison with == or a tolerance could let through.
    const auto same = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    for (int i = 0; i < 3000; ++i) {
        for (Transform* t : {root, mid, leaf}) {
            t->SetLocalPosition({next(500), next(50), next(500)});
            t->SetLocalRotation(Quaternion::Euler(next(180), next(180), next(180)));
            // Each factor stays between 0.5 and 1.5, so a scale is uneven but not zero or
            // negative.
            t->SetLocalScale({1 + next(0.5f), 1 + next(0.5f), 1 + next(0.5f)});
        }
        // Goes from the leaf up, so the leaf's first read finds its ancestors stale as well.
        // Starting at the root would have cached the ancestors before the leaf was read.
        for (Transform* t : {leaf, mid, root}) {  // each read while stale, then cached
            Vector3 position;
            Quaternion rotation;
            // Has to come before position() and rotation(), which cache the world values; the
            // second call below then reads the cached pose.
            t->GetWorldPose(position, rotation);
            ASSERT_TRUE(same(position, t->position())) << t->name() << " at pose " << i;
            ASSERT_TRUE(same(rotation, t->rotation())) << t->name() << " at pose " << i;
            t->GetWorldPose(position, rotation);
            ASSERT_TRUE(same(position, t->position()) && same(rotation, t->rotation())) << "cached";
        }
    }
}

TEST_F(TransformTest, LocalEulerAnglesReadBackInDegrees) {
    Transform* parent = MakeParent();
    Transform* child = MakeObject("Child", parent)->transform();
    child->SetLocalEulerAngles({0, -30, 0});
    // Angles read back from 0 up to 360, so -30 becomes 330. In world space the parent's 90 and
    // the child's -30 add up to 60.
    EXPECT_NEAR(child->localEulerAngles().y, 330.0f, 1e-3f);
    EXPECT_NEAR(child->eulerAngles().y, 60.0f, 1e-3f);
}

// The watchers a log holds, in the order they were put on it; the log is emptied.
std::vector<const PoseWatcher*> Take(MoveLog& log) {
    std::vector<const PoseWatcher*> taken;
    log.Drain([&](PoseWatcher& w) { taken.push_back(&w); });
    return taken;
}

using Watchers = std::vector<const PoseWatcher*>;

// A parent with a child under it, each watched, and a bystander beside them.
class PoseWatcherTest : public TransformTest {
  protected:
    void SetUp() override {
        parent = MakeParent();
        child = MakeObject("Child", parent)->transform();
        bystander = MakeObject("Bystander")->transform();
        for (Transform* t : {parent, child, bystander}) {
            // The order of this loop fixes the numbers used with Of: 0 for the parent, 1 for the
            // child, 2 for the bystander.
            watchers.push_back(std::make_unique<PoseWatcher>(*t));
            watchers.back()->ReportTo(&log);
            (void)t->position();  // clean: the next change shows
        }
        // Drops whatever the setup put on the log, so each test starts with an empty one.
        Take(log);
    }
    const PoseWatcher* Of(int i) const { return watchers[static_cast<std::size_t>(i)].get(); }

  public:  // for the table of changes
    Transform* parent = nullptr;
    Transform* child = nullptr;
    Transform* bystander = nullptr;
    // Hides the base fixture's message log of the same name: in these tests log means the move
    // log. It is declared before the watchers and so is destroyed after them, which keeps the
    // pointer they report through valid.
    MoveLog log;
    std::vector<std::unique_ptr<PoseWatcher>> watchers;
};

TEST_F(PoseWatcherTest, EveryWayAPoseGoesStaleReachesTheWatchersOfTheTransformsItMoves) {
    struct Case {
        const char* change;
        // A plain function pointer, so the lambdas capture nothing and reach the transforms
        // through the fixture they are given.
        void (*apply)(PoseWatcherTest&);
        std::vector<int> reached;  // 0 parent, 1 child, 2 bystander
    };
    const std::vector<Case> cases = {
        {"the parent moves", [](PoseWatcherTest& t) { t.parent->SetPosition({1, 2, 3}); }, {0, 1}},
        {"the parent turns",
         [](PoseWatcherTest& t) { t.parent->SetRotation(Quaternion::Euler(0, 10, 0)); },
         {0, 1}},
        {"the parent grows", [](PoseWatcherTest& t) { t.parent->SetLocalScale({3, 3, 3}); }, {0, 1}},
        {"the child moves", [](PoseWatcherTest& t) { t.child->Translate({0, 1, 0}); }, {1}},
        {"the parent is put under the bystander",
         [](PoseWatcherTest& t) { t.parent->SetParent(t.bystander, false); },
         {0, 1}},
        {"the child is re-parented",
         [](PoseWatcherTest& t) { t.child->SetParent(t.bystander, true); },
         {1}},
        {"the child leaves for the root, keeping its local pose",
         [](PoseWatcherTest& t) { t.child->SetParent(nullptr, false); },
         {1}},
    };  // in this order: each change starts from the tree the ones before it left
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        c.apply(*this);
        Watchers expected;
        for (int i : c.reached) expected.push_back(Of(i));
        Watchers taken = Take(log);
        // This table checks who is reached and not in what order, so both lists are sorted. A
        // watcher listed twice would still fail the comparison.
        std::sort(taken.begin(), taken.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(taken, expected);
        // Reading the poses makes them current again. A transform still stale from this change
        // would not report the next one.
        for (Transform* t : {parent, child, bystander}) (void)t->position();
    }
}

TEST_F(PoseWatcherTest, AWatcherIsOnItsLogOnceUntilTakenOff) {
    parent->SetPosition({1, 0, 0});
    (void)parent->position();
    // The read above made the parent current, so this move makes it stale a second time while its
    // watcher is still on the log. The watcher must not be listed again.
    parent->SetPosition({2, 0, 0});
    child->SetLocalPosition({0, 0, 5});
    // The child's watcher got on the log through the parent's first move, so its own later move
    // adds nothing. The parent comes before the child.
    EXPECT_EQ(Take(log), (Watchers{Of(0), Of(1)}));
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(Take(log).empty()) << "nothing moved since";
}

TEST_F(PoseWatcherTest, EachWatcherOfATransformReportsToItsOwnLog) {
    // Declared before the watcher that reports to it, so it is destroyed after that watcher.
    MoveLog other;
    PoseWatcher second(*child);
    second.ReportTo(&other);
    PoseWatcher silent(*child);  // reports to no log
    parent->SetPosition({0, 5, 0});
    // One move of the parent reaches the child's watchers too, each on its own log. The silent one
    // turns up on neither.
    EXPECT_EQ(Take(log), (Watchers{Of(0), Of(1)}));
    EXPECT_EQ(Take(other), (Watchers{&second}));

    (void)child->position();
    // From here both the second watcher and the child's first one report to the same log, so a
    // single move of the child must list the two of them.
    second.ReportTo(&log);  // moves over; the first log keeps its own
    child->SetPosition({0, 0, 0});
    Watchers taken = Take(log);
    std::sort(taken.begin(), taken.end());
    Watchers expected{Of(1), &second};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(taken, expected);
    EXPECT_TRUE(other.empty());
}

TEST_F(PoseWatcherTest, AWatcherThatGoesOrStopsLeavesTheRestOnTheLog) {
    parent->SetPosition({0, 5, 0});
    bystander->SetPosition({0, 5, 0});
    // Destroys a watcher while it is listed. It has to take itself off the log, or the drain below
    // would hand out a pointer to freed memory, and its neighbours on either side must stay
    // listed.
    watchers[1].reset();  // the child's, between the other two
    EXPECT_EQ(Take(log), (Watchers{Of(0), Of(2)}));

    // Makes both poses current so that the next moves are reported again.
    for (Transform* t : {parent, bystander}) (void)t->position();
    parent->SetPosition({0, 6, 0});
    bystander->SetPosition({0, 6, 0});
    // Stopping the reports also removes the entry already waiting from the move above, so just the
    // bystander is left.
    watchers[0]->ReportTo(nullptr);
    EXPECT_EQ(Take(log), (Watchers{Of(2)}));
}

// No handle holds the object, so it is freed at the end of the frame that destroys it.
TEST_F(PoseWatcherTest, AWatcherMayOutliveItsTransform) {
    // A raw pointer and not a Ref, since a handle would keep the object from being freed at the
    // end of the frame.
    Transform* doomed = MakeObject("Doomed")->transform();
    auto late = std::make_unique<PoseWatcher>(*doomed);
    late->ReportTo(&log);
    engine::Destroy(doomed->gameObject());
    Step();
    // Clears anything the destruction may have logged, so the last check sees just the bystander's
    // move.
    Take(log);
    late.reset();  // must not reach the freed transform's list of watchers
    bystander->SetPosition({1, 1, 1});
    EXPECT_EQ(Take(log), (Watchers{Of(2)}));
}

}  // namespace
