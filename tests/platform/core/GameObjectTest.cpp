// Scene objects: activation through the tree and the searches by name, type and tag.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "support/SceneFixture.h"

namespace {

using engine::GameObject;
using engine::Ref;

class Marker : public engine::Behaviour {
  public:
    int id = 0;
};

class TriggerCounter : public engine::Behaviour {
public:
    int enters = 0;
    int exits = 0;
    void OnTriggerEnter(engine::Collider&) override { ++enters; }
    void OnTriggerExit(engine::Collider&) override { ++exits; }
};

class GameObjectTest : public SceneFixture {
  protected:
    // Each marker gets an object of its own, so the markers' creation order is also that of their
    // objects. The id is set after the component is added and tells the markers apart in search
    // results.
    Ref<Marker> MakeMarker(const std::string& name, int id, engine::Transform* parent = nullptr) {
        Ref<Marker> m = MakeObject(name, parent)->AddComponent<Marker>();
        m->id = id;
        return m;
    }
};

TEST_F(GameObjectTest, FindByTypeSeesOnlyActiveObjectsAndEnabledBehaviours) {
    Ref<Marker> hidden = MakeMarker("Hidden", 1);
    hidden->gameObject()->SetActive(false);
    Ref<Marker> disabled = MakeMarker("Disabled", 2);
    disabled->SetEnabled(false);
    Ref<GameObject> parent = MakeObject("Parent");
    // The three markers are hidden in three ways: its own object is off, the behaviour itself is
    // off, or, here, an ancestor is switched off after the child was made.
    MakeMarker("UnderInactive", 3, parent->transform());
    parent->SetActive(false);
    EXPECT_FALSE(engine::FindObjectOfType<Marker>());
    EXPECT_TRUE(engine::FindObjectsOfType<Marker>().empty());

    Ref<Marker> live = MakeMarker("Live", 4);
    EXPECT_TRUE(engine::FindObjectOfType<Marker>() == live);
    // With inactive ones included, the first marker created wins, so the answer is "Hidden" and
    // not the live one.
    EXPECT_EQ(engine::FindObjectOfType<Marker>(true)->id, 1) << "asked for inactive ones too";
    EXPECT_EQ(engine::FindObjectsOfType<Marker>(true).size(), 4u);
}

TEST_F(GameObjectTest, AllOfATypeComeInCreationOrderAcrossTheSurvivingScene) {
    Ref<Marker> first = MakeMarker("First", 1);
    Ref<Marker> kept = MakeMarker("Kept", 2);
    // This moves the marker to the surviving scene, which is searched after the active one. That
    // is why id 2 comes last although it was created second.
    engine::DontDestroyOnLoad(kept);
    MakeMarker("Third", 3);
    std::vector<int> ids;
    for (const Ref<Marker>& m : engine::FindObjectsOfType<Marker>()) ids.push_back(m->id);
    EXPECT_EQ(ids, (std::vector<int>{1, 3, 2})) << "the active scene first";
    engine::Destroy(first->gameObject());
    // Destruction waits for the end of the frame, so the count drops to two only after a step.
    Step();
    EXPECT_EQ(engine::FindObjectsOfType<Marker>().size(), 2u);
}

TEST_F(GameObjectTest, FindByTagAndByNameSkipInactiveObjects) {
    Ref<GameObject> a = MakeObject("Cop A");
    a->SetTag("police");
    Ref<GameObject> b = MakeObject("Cop B");
    b->SetTag("police");
    Ref<GameObject> c = MakeObject("Cop C");
    c->SetTag("police");
    c->SetActive(false);
    EXPECT_TRUE(GameObject::FindWithTag("police") == a);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("police").size(), 2u);
    EXPECT_FALSE(GameObject::FindWithTag("Police")) << "tags are exact";
    EXPECT_TRUE(GameObject::Find("Cop B") == b);
    EXPECT_FALSE(GameObject::Find("Cop C"));
    EXPECT_TRUE(a->CompareTag("police"));
    EXPECT_EQ(MakeObject()->tag(), "Untagged");
}

TEST_F(GameObjectTest, DeactivatingAParentDisablesTheSubtreeAndRestoresItsOwnState) {
    Ref<GameObject> root = MakeObject("Root");
    Ref<Marker> child = MakeMarker("Child", 1, root->transform());
    Ref<Marker> off = MakeMarker("Off", 2, root->transform());
    // This child is switched off by itself before its parent is, so the test can tell a state that
    // was inherited from one that was set directly.
    off->gameObject()->SetActive(false);
    root->SetActive(false);
    EXPECT_FALSE(child->gameObject()->activeInHierarchy());
    // Only the effective state changed: the child's own switch stays on, which is what lets it
    // come back when the root does.
    EXPECT_TRUE(child->gameObject()->activeSelf());
    EXPECT_FALSE(child->isActiveAndEnabled());
    root->SetActive(true);
    EXPECT_TRUE(child->isActiveAndEnabled());
    EXPECT_FALSE(off->gameObject()->activeInHierarchy()) << "its own switch is still off";
}

TEST_F(GameObjectTest, ComponentSearchesWalkDownAndUpTheTree) {
    Ref<GameObject> root = MakeObject("Root");
    Ref<Marker> top = root->AddComponent<Marker>();
    // "Mid" carries no marker, so the tree is Root with one, Mid with none, Low with one. A search
    // has to pass through the gap in both directions.
    Ref<Marker> low = MakeMarker("Low", 2, MakeObject("Mid", root->transform())->transform());
    EXPECT_TRUE(root->GetComponentInChildren<Marker>() == top) << "itself first";
    EXPECT_EQ(root->GetComponentsInChildren<Marker>().size(), 2u);
    EXPECT_TRUE(low->GetComponentInParent<Marker>() == low);
    // Starting from Mid, which has nothing to offer, the upward search must go on to Root.
    EXPECT_TRUE(low->transform()->parent()->gameObject()->GetComponentInParent<Marker>() == top);
    // Switching Low off takes it out of the plain search, leaving Root's marker; asking for
    // inactive ones brings the count back to two.
    low->gameObject()->SetActive(false);
    EXPECT_EQ(root->GetComponentsInChildren<Marker>().size(), 1u);
    EXPECT_EQ(root->GetComponentsInChildren<Marker>(true).size(), 2u);
}

// What the physics step sends: every overrider of an active object hears it, enabled or not.
TEST_F(GameObjectTest, ContactMessagesReachDisabledBehavioursOfActiveObjectsOnly) {
    Ref<engine::BoxCollider> other = MakeObject("Car")->AddComponent<engine::BoxCollider>();
    Ref<GameObject> zone = MakeObject("Zone");
    Ref<TriggerCounter> on = zone->AddComponent<TriggerCounter>();
    // Two components of one type share the object, and they differ only in being enabled.
    Ref<TriggerCounter> off = zone->AddComponent<TriggerCounter>();
    off->SetEnabled(false);
    zone->SendTriggerMessage(engine::ContactPhase::Enter, *other);
    zone->SendTriggerMessage(engine::ContactPhase::Exit, *other);
    // The sum alone does not say who heard the message. The last check does: `on` still has one
    // enter at the end, so the other came from the disabled behaviour.
    EXPECT_EQ(on->enters + off->enters, 2);
    EXPECT_EQ(on->exits + off->exits, 2);
    zone->SetActive(false);
    zone->SendTriggerMessage(engine::ContactPhase::Enter, *other);
    // The object is now inactive, so this second Enter must not be counted.
    EXPECT_EQ(on->enters, 1);
}

}  // namespace
