// Trigger and collision messages: enter, stay and exit, what a collision carries, who hears it,
// and objects made, disabled or destroyed while they touch.
#include <functional>

#include "PhysicsFixture.h"

using namespace engine;

class ContactsTest : public PhysicsFixture {};

TEST_F(ContactsTest, TriggerStayRepeatsWhileOverlappingAndExitFiresWhenTheyPart) {
    auto zone = MakeZone("Zone", {0, 0, 0}, {2, 2, 2});
    auto ball = MakeBall("Ball", {-3, 0, 0}, 0.25f);
    BodyOf(ball)->SetUseGravity(false);
    BodyOf(ball)->SetVelocity({5, 0, 0});
    // MakeZone already puts a ContactLog on the zone, while the ball needs one added to hear its
    // own side.
    auto& heard = *zone->GetComponent<ContactLog>();
    auto& felt = *ball->AddComponent<ContactLog>();

    // Overlap lasts while -1.25 < x < 1.25: half a second at 5 m/s, 25 fixed steps.
    FixedSteps(60);
    EXPECT_EQ(heard.Count("TriggerEnter Ball"), 1);
    // At 0.1 m per step, the overlap of 2.5 m lasts about 25 steps. The range leaves room for the
    // step that enters and for rounding at the edges. The ball starts 1.75 m short of the overlap,
    // so it is out again after about 43 of the 60 steps.
    EXPECT_GE(heard.Count("TriggerStay Ball"), 22);
    EXPECT_LE(heard.Count("TriggerStay Ball"), 26);
    EXPECT_EQ(heard.Count("TriggerExit Ball"), 1);
    EXPECT_LT(heard.IndexOf("TriggerEnter Ball"), heard.IndexOf("TriggerStay Ball"));
    // The exit has to be the last message, so no stay may follow it.
    EXPECT_EQ(heard.lines.back(), "TriggerExit Ball");
    // The other side hears the same, naming the zone.
    EXPECT_EQ(felt.Count("TriggerEnter Zone"), 1);
    EXPECT_EQ(felt.Count("TriggerStay Zone"), heard.Count("TriggerStay Ball"));
    EXPECT_EQ(felt.Count("TriggerExit Zone"), 1);
    // A trigger does not stop or deflect what passes through it.
    EXPECT_NEAR(BodyOf(ball)->velocity().x, 5.0f, 1e-3f);
    EXPECT_NEAR(ball->transform()->position().y, 0.0f, 1e-4f);
}

TEST_F(ContactsTest, CollisionCarriesItsFirstContactPointAndTheOtherSide) {
    auto ground = MakeGround();
    ground->SetTag("Ground");
    auto& groundLog = *ground->AddComponent<ContactLog>();
    // The ball has 1.5 m to fall, which at ordinary gravity takes about 0.55 s and ends at some
    // 5.4 m/s. That clears the speed limit of 3 checked below and leaves most of a second of rest
    // to collect stay messages.
    auto ball = MakeBall("Ball", {3, 2, -4}, 0.5f);
    auto& ballLog = *ball->AddComponent<ContactLog>();

    StepSeconds(1.5f);
    ASSERT_EQ(ballLog.Count("CollisionEnter Ground"), 1);
    // Use this reference only until the next fixed step, which may add to the log; the checks
    // after the throw read the log again through back().
    const Collision& hit = ballLog.collisions.front();
    ASSERT_GE(hit.contactCount, 1);
    const ContactPoint& first = hit.GetContact(0);
    EXPECT_NEAR(first.point.x, 3.0f, 0.05f);
    EXPECT_NEAR(first.point.y, 0.0f, 0.05f);
    EXPECT_NEAR(first.point.z, -4.0f, 0.05f);
    EXPECT_NEAR(first.normal.y, 1.0f, 1e-3f);  // from the ground towards the ball
    EXPECT_EQ(first.thisCollider, ball->GetComponent<Collider>().Get());
    EXPECT_EQ(first.otherCollider, ground->GetComponent<Collider>().Get());
    EXPECT_EQ(hit.gameObject, ground.Get());
    EXPECT_EQ(hit.transform, ground->transform());
    // The ground is a collider without a Rigidbody, so there is no body to name.
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_TRUE(hit.gameObject->CompareTag("Ground"));
    EXPECT_GT(hit.relativeVelocity.y, 3.0f);  // the ground rises towards a falling ball
    // The ground's view: the ball's body, the normal pointing up into the ground's side.
    ASSERT_EQ(groundLog.Count("CollisionEnter Ball"), 1);
    const Collision& seen = groundLog.collisions.front();
    EXPECT_EQ(seen.rigidbody, BodyOf(ball).Get());
    EXPECT_NEAR(seen.GetContact(0).normal.y, -1.0f, 1e-3f);
    // The velocity is that of the other side relative to the hearer: the ball hears 0 - (-5.4), a
    // positive value, and the ground hears the same speed with the opposite sign.
    EXPECT_LT(seen.relativeVelocity.y, -3.0f);
    // Resting on the ground: the contact stays.
    EXPECT_GT(ballLog.Count("CollisionStay Ground"), 20);
    EXPECT_EQ(ballLog.Count("CollisionExit Ground"), 0);

    // Thrown up, it leaves: the exit names the ground and carries no point.
    BodyOf(ball)->SetVelocity({0, 8, 0});
    FixedSteps(10);
    ASSERT_EQ(ballLog.Count("CollisionExit Ground"), 1);
    // kinds and collisions run in parallel, so the last entry of both describes the same message.
    EXPECT_EQ(ballLog.kinds.back(), "CollisionExit");
    EXPECT_EQ(ballLog.collisions.back().contactCount, 0);
    EXPECT_EQ(ballLog.collisions.back().gameObject, ground.Get());
    EXPECT_EQ(groundLog.Count("CollisionExit Ball"), 1);
}

TEST_F(ContactsTest, ChildCollidersReportToTheirBodyAndNameTheTaggedRoot) {
    auto zone = MakeZone("Zone", {0, 0, 0}, {4, 4, 4});
    auto car = MakeObject("Car");
    car->SetTag("Player");
    car->transform()->SetPosition({-6, 0, 0});
    auto carBody = car->AddComponent<Rigidbody>();
    carBody->SetUseGravity(false);
    auto& carLog = *car->AddComponent<ContactLog>();
    // Made without a body of its own, the bumper's collider belongs to the Rigidbody on the car
    // above it. Its front face is at x = -4.5 and the zone begins at x = -2, so at 10 m/s the 2.5
    // m take 12.5 steps, just inside the 15 below.
    auto bumper = MakeBox("Bumper", {-5, 0, 0}, {1, 1, 1}, Body::None, car->transform());
    auto& bumperLog = *bumper->AddComponent<ContactLog>();
    carBody->SetVelocity({10, 0, 0});

    FixedSteps(15);  // the bumper reaches the zone after about 0.25 s
    auto& zoneLog = *zone->GetComponent<ContactLog>();
    ASSERT_EQ(zoneLog.Count("TriggerEnter Bumper"), 1);
    // The tag sits on the car and not on the bumper that touched the zone, so the listener finds
    // it only by going up to the root.
    EXPECT_TRUE(zoneLog.otherRootIsPlayer.front());
    EXPECT_EQ(bumper->GetComponent<Collider>()->attachedRigidbody(), carBody.Get());
    // The body's object and the collider's object both hear it.
    EXPECT_EQ(carLog.Count("TriggerEnter Zone"), 1);
    EXPECT_EQ(bumperLog.Count("TriggerEnter Zone"), 1);
}

TEST_F(ContactsTest, ABodysOwnTriggerIsSilentAboutItsBody) {
    auto car = MakeBox("Car", {0, 5, 0}, {2, 1, 4}, Body::Dynamic);
    BodyOf(car)->SetUseGravity(false);
    auto sensor = MakeObject("Sensor", car->transform());
    sensor->transform()->SetLocalPosition({0, 0, 0});
    // The sensor has no Rigidbody, so its trigger belongs to the car's body. At 3 m a side it
    // overlaps the car's own box from the start, and that overlap must not produce messages.
    sensor->AddComponent<BoxCollider>()->SetIsTrigger(true);
    sensor->GetComponent<BoxCollider>()->SetSize({3, 3, 3});
    auto& log = *sensor->AddComponent<ContactLog>();
    FixedSteps(10);
    EXPECT_TRUE(log.lines.empty());
}

// A passer-by leaves a zone in each of the ways the game can make it go.
struct LeaveCase {
    const char* name;
    std::function<void(GameObject& ball, GameObject& zone)> leave;
    bool zoneHears;  // else the ball does
};

TEST_F(ContactsTest, ExitFiresWhenOneSideIsDestroyedOrDisabled) {
    const LeaveCase cases[] = {
        {"ball destroyed", [](GameObject& b, GameObject&) { Destroy(&b); }, true},
        {"ball made inactive", [](GameObject& b, GameObject&) { b.SetActive(false); }, true},
        {"ball collider disabled",
         [](GameObject& b, GameObject&) { b.GetComponent<Collider>()->SetEnabled(false); }, true},
        {"ball body removed",
         [](GameObject& b, GameObject&) { Destroy(b.GetComponent<Rigidbody>()); }, true},
        {"zone destroyed", [](GameObject&, GameObject& z) { Destroy(&z); }, false},
        {"zone collider disabled",
         [](GameObject&, GameObject& z) { z.GetComponent<Collider>()->SetEnabled(false); }, false},
    };
    for (const LeaveCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto zone = MakeZone("Zone", {0, 0, 0}, {2, 2, 2});
        auto ball = MakeBall("Ball", {0, 0, 0}, 0.25f);
        BodyOf(ball)->SetUseGravity(false);
        auto& ballLog = *ball->AddComponent<ContactLog>();
        auto& zoneLog = *zone->GetComponent<ContactLog>();
        StepSeconds(3.0f);  // long enough for the ball to fall asleep inside
        ASSERT_EQ(zoneLog.Count("TriggerEnter Ball"), 1);
        // Three seconds are 150 fixed steps, so more than 100 stays can only be reached if they go
        // on after the body has gone to sleep.
        EXPECT_GT(zoneLog.Count("TriggerStay Ball"), 100);  // sleeping inside still stays

        c.leave(*ball, *zone);
        Step();  // destruction takes effect at the end of the frame
        const int stays = zoneLog.Count("TriggerStay Ball");
        StepSeconds(0.5f);
        ContactLog& hearer = c.zoneHears ? zoneLog : ballLog;
        EXPECT_EQ(hearer.Count(c.zoneHears ? "TriggerExit Ball" : "TriggerExit Zone"), 1);
        if (c.zoneHears) {
            EXPECT_EQ(zoneLog.Count("TriggerStay Ball"), stays);
            EXPECT_EQ(zoneLog.lines.back(), "TriggerExit Ball");
        }
        // Clears the origin for the next case. In the cases that destroyed one of the two, its Ref
        // is already empty by now.
        Destroy(zone);
        Destroy(ball);
        Step();
    }
}

TEST_F(ContactsTest, ReactivatedObjectEntersAgain) {
    auto zone = MakeZone("Zone", {0, 0, 0}, {2, 2, 2});
    auto ball = MakeBall("Ball", {0, 0, 0}, 0.25f);
    BodyOf(ball)->SetUseGravity(false);
    FixedSteps(3);
    // Going inactive ends the pair with an exit, and coming back starts a new pair with a second
    // enter. The ball is still inside at the end, so the second enter has no exit.
    ball->SetActive(false);
    FixedSteps(3);
    ball->SetActive(true);
    FixedSteps(3);
    auto& log = *zone->GetComponent<ContactLog>();
    EXPECT_EQ(log.Count("TriggerEnter Ball"), 2);
    EXPECT_EQ(log.Count("TriggerExit Ball"), 1);
}

// On entering, replaces the visitor with a new ball of its own making.
class Replacer : public Behaviour {
public:
    void OnTriggerEnter(Collider& other) override {
        entered.push_back(other.name());
        // The ball made below also enters the zone and calls this again; without the name check,
        // every new ball would be replaced by another without end.
        if (other.name() != "Visitor") return;
        // Destruction waits for the end of the frame, so other and its object can still be used
        // below.
        Destroy(other.gameObject());
        auto made = GameObject::Create("Made");
        made->transform()->SetPosition(transform()->position());
        made->AddComponent<SphereCollider>()->SetRadius(0.2f);
        made->AddComponent<Rigidbody>()->SetUseGravity(false);
        // Takes the visitor out of the world at once, without waiting for its destruction, so the
        // zone gets no stay message from it.
        other.gameObject()->SetActive(false);
    }
    std::vector<std::string> entered;
};

TEST_F(ContactsTest, BodiesMadeAndDestroyedInsideCallbacksAreSafe) {
    auto zone = MakeZone("Zone", {0, 0, 0}, {2, 2, 2});
    auto& replacer = *zone->AddComponent<Replacer>();
    auto visitor = MakeBall("Visitor", {0, 0, 0}, 0.25f);
    BodyOf(visitor)->SetUseGravity(false);
    auto& log = *zone->GetComponent<ContactLog>();

    FixedSteps(10);
    EXPECT_FALSE(visitor);
    ASSERT_EQ(replacer.entered.size(), 2u);
    EXPECT_EQ(replacer.entered[1], "Made");
    // The exit must arrive exactly once, although the visitor was switched off and destroyed in
    // the middle of its own enter message.
    EXPECT_EQ(log.Count("TriggerExit Visitor"), 1);
    EXPECT_EQ(log.Count("TriggerStay Visitor"), 0);
    EXPECT_GT(log.Count("TriggerStay Made"), 5);
}

TEST_F(ContactsTest, ObjectsWithoutListenersStillCollide) {
    MakeGround();
    auto ball = MakeBall("Ball", {0, 1, 0}, 0.5f);
    StepSeconds(2.0f);
    // The ball has no ContactLog here, and it must still come to rest one radius above the ground.
    EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.05f);
}

TEST_F(ContactsTest, ExitsComeInTheOrderTheirPairsBegan) {
    auto zone = MakeZone("Zone", {0, 0, 0}, {4, 4, 4});
    std::vector<std::string> names;
    for (int i = 0; i < 6; ++i) {
        names.push_back("Ball" + std::to_string(i));
        // The centres run from x = -1 to 1.5 in steps of 0.5. With a radius of 0.2 this leaves 0.1
        // m between neighbours, so the balls do not touch each other, and they all lie inside the
        // zone, which reaches from -2 to 2.
        auto ball = MakeBall(names.back(), {0.5f * static_cast<float>(i) - 1.0f, 0, 0}, 0.2f);
        BodyOf(ball)->SetUseGravity(false);
        // One step per ball makes the pairs begin one after another, which fixes the order
        // expected of the exits.
        FixedSteps(1);
    }
    auto& log = *zone->GetComponent<ContactLog>();
    log.lines.clear();
    // Ends six pairs in one go, so their order does not come from the timing of the exits.
    // Comparing the whole list also rules out a stray stay message.
    zone->GetComponent<Collider>()->SetEnabled(false);
    FixedSteps(1);
    std::vector<std::string> expected;
    for (const std::string& n : names) expected.push_back("TriggerExit " + n);
    EXPECT_EQ(log.lines, expected);
}
