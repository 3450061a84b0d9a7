// A renderer's own material: changing it leaves the other renderers of the shared one alone.
#include "platform/render/MeshRenderer.h"

#include <gtest/gtest.h>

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
