// Object templates in the resources folder and Instantiate.
#include <gtest/gtest.h>

#include "platform/core/Prefab.h"
#include "support/SceneFixture.h"

namespace {

using engine::Quaternion;
using engine::Ref;
using engine::Vector3;

// Counts its object's children when it wakes: a template's behaviours must see the whole
// template built by then.
class ChildCounter : public engine::Behaviour {
  public:
    // Starts at -1 so that a behaviour that never woke is told apart from one that woke with no
    // children, which reads 0.
    int childrenAtAwake = -1;
    void Awake() override { childrenAtAwake = transform()->childCount(); }
};

// The counter goes on before either child exists. An Awake run straight from AddComponent would
// count 0, so the 2 expected below shows that waking waits until this function has returned.
void BuildLevel(engine::GameObject& root) {
    root.AddComponent<ChildCounter>();
    engine::GameObject::Create("StartPoint", root.transform())
        ->transform()
        ->SetLocalPosition({0, 0, 5});
    engine::GameObject::Create("Zones", root.transform());
}

class PrefabTest : public SceneFixture {
  protected:
    PrefabTest() {
        engine::Resources::Register("Levels/Level7", engine::Prefab("Level7", BuildLevel));
    }
};

TEST_F(PrefabTest, ATemplateRegisteredUnderAPathIsMadeAtTheGivenPoseAndParent) {
    Ref<engine::GameObject> holder = MakeObject("Holder");
    holder->transform()->SetPosition({100, 0, 0});
    const engine::Prefab level = engine::Resources::Load("Levels/Level7");
    ASSERT_FALSE(level.IsEmpty());
    Ref<engine::GameObject> root =
        engine::Instantiate(level, {1, 2, 3}, Quaternion::Euler(0, 90, 0), holder->transform());
    ASSERT_TRUE(root);
    EXPECT_EQ(root->name(), "Level7");
    EXPECT_EQ(root->transform()->parent(), holder->transform());
    // The holder stands at x = 100, so a pose taken as local to the parent would put the root at x
    // = 101.
    EXPECT_EQ(root->transform()->position(), Vector3(1, 2, 3)) << "a world position";
    EXPECT_TRUE(root->transform()->rotation() == Quaternion::Euler(0, 90, 0));
    // StartPoint's local (0, 0, 5) is turned 90 degrees about y into (5, 0, 0), and added to the
    // root's (1, 2, 3) it gives (6, 2, 3).
    EXPECT_EQ(root->transform()->Find("StartPoint")->position(), Vector3(6, 2, 3));
    EXPECT_EQ(root->GetComponent<ChildCounter>()->childrenAtAwake, 2);
}

TEST_F(PrefabTest, EachInstanceIsItsOwnCopy) {
    const engine::Prefab level = engine::Resources::Load("Levels/Level7");
    Ref<engine::GameObject> one = engine::Instantiate(level);
    Ref<engine::GameObject> two = engine::Instantiate(level);
    // Moves a child of the first instance; had the two shared the child, the second would read (9,
    // 9, 9) as well.
    one->transform()->Find("Zones")->SetLocalPosition({9, 9, 9});
    EXPECT_EQ(two->transform()->Find("Zones")->localPosition(), Vector3::zero());
    EXPECT_EQ(engine::FindObjectsOfType<ChildCounter>().size(), 2u);
}

TEST_F(PrefabTest, AnUnknownPathGivesTheEmptyTemplateAndNoObject) {
    const engine::Prefab missing = engine::Resources::Load("Levels/Level99");
    EXPECT_TRUE(missing.IsEmpty());
    EXPECT_FALSE(engine::Instantiate(missing));
    EXPECT_TRUE(log.Contains("Instantiate: the template"));
    EXPECT_TRUE(scene().objects().empty());
}

}  // namespace
