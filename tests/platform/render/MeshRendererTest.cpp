// A renderer's own material: changing it leaves the other renderers of the shared one alone.
#include "platform/render/MeshRenderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/SceneFixture.h"

using engine::Material;
using engine::MaterialRef;
using engine::MeshRenderer;
using engine::Vector2;

namespace {

class MeshRendererTest : public SceneFixture {};

TEST_F(MeshRendererTest, TheOwnMaterialIsACopyMadeOnceAndTheSharedOneStaysUntouched) {
    MaterialRef water = Material::Create("Water", engine::Color::blue(), "water");
    auto river = MakeObject("River")->AddComponent<MeshRenderer>(water);
    auto lake = MakeObject("Lake")->AddComponent<MeshRenderer>(water);

    MaterialRef own = river->material();
    EXPECT_NE(own, water);
    EXPECT_EQ(own->name, "Water (Instance)");
    EXPECT_EQ(own->mainTexture, "water");
    EXPECT_EQ(river->material(), own);  // made once
    EXPECT_EQ(river->sharedMaterial(), own);
    own->mainTextureOffset = {0.5f, 0.25f};
    EXPECT_TRUE(water->mainTextureOffset == Vector2::zero());
    EXPECT_EQ(lake->sharedMaterial(), water);

    // A new shared material gets a new copy of its own.
    MaterialRef mud = Material::Create("Mud");
    river->SetSharedMaterial(mud);
    EXPECT_EQ(river->material()->name, "Mud (Instance)");
    EXPECT_TRUE(river->material()->mainTextureOffset == Vector2::zero());

    // Without any material, a plain white one.
    auto bare = MakeObject("Bare")->AddComponent<MeshRenderer>();
    ASSERT_TRUE(bare->material());
    EXPECT_EQ(bare->material()->color.r, 1.0f);
}

}  // namespace

namespace {
std::vector<std::string> LiveNames() {
    std::vector<std::string> names;
    engine::MeshRenderer::Live().ForEach([&](engine::MeshRenderer& r) { names.push_back(r.gameObject()->name()); });
    return names;
}
}  // namespace

// The renderer's list of what it draws follows every way a renderer goes live or stops being
// live, and keeps scene order (by object) whatever the order of the changes.
TEST_F(MeshRendererTest, TheLiveListFollowsActivationEnablingAndDestructionInSceneOrder) {
    using Names = std::vector<std::string>;
    auto a = MakeObject("A");
    auto b = MakeObject("B");
    auto c = MakeObject("C", b->transform());
    auto ra = a->AddComponent<engine::MeshRenderer>();
    auto rc = c->AddComponent<engine::MeshRenderer>();
    auto rb = b->AddComponent<engine::MeshRenderer>();  // added last, still ordered by object
    EXPECT_EQ(LiveNames(), (Names{"A", "B", "C"}));
    b->SetActive(false);  // takes its child along
    EXPECT_EQ(LiveNames(), (Names{"A"}));
    ra->SetEnabled(false);
    EXPECT_EQ(LiveNames(), (Names{}));
    b->SetActive(true);
    ra->SetEnabled(true);  // back in its old place, ahead of B
    EXPECT_EQ(LiveNames(), (Names{"A", "B", "C"}));
    engine::Destroy(rc);
    Step();
    EXPECT_EQ(LiveNames(), (Names{"A", "B"}));
    auto d = MakeObject("D");
    d->AddComponent<engine::MeshRenderer>();
    engine::Destroy(a);
    Step();
    EXPECT_EQ(LiveNames(), (Names{"B", "D"}));
    EXPECT_EQ(engine::MeshRenderer::Live().size(), 2u);
}
