// The per-frame lists of what the renderer draws beside meshes (blob shadows, lights, particle
// systems, mesh renderers) follow every way a component goes live or stops being live, in scene order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/BlobShadow.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "support/SceneFixture.h"

namespace {

template <class T>
class LiveListsTest : public SceneFixture {
protected:
    std::vector<std::string> LiveNames() {
        std::vector<std::string> names;
        T::Live().ForEach([&](const T& item) { names.push_back(item.gameObject()->name()); });
        return names;
    }
};

using Kinds = ::testing::Types<engine::BlobShadow, engine::Light, engine::ParticleSystem, engine::MeshRenderer>;
TYPED_TEST_SUITE(LiveListsTest, Kinds);

TYPED_TEST(LiveListsTest, FollowActivationEnablingAndDestruction) {
    using Names = std::vector<std::string>;
    auto a = this->MakeObject("A");
    auto b = this->MakeObject("B");
    auto c = this->MakeObject("C", b->transform());
    auto onA = a->template AddComponent<TypeParam>();
    auto onC = c->template AddComponent<TypeParam>();
    b->template AddComponent<TypeParam>();
    EXPECT_EQ(this->LiveNames(), (Names{"A", "B", "C"}));
    b->SetActive(false);  // takes its child along
    EXPECT_EQ(this->LiveNames(), (Names{"A"}));
    onA->SetEnabled(false);
    EXPECT_EQ(this->LiveNames(), (Names{}));
    b->SetActive(true);
    onA->SetEnabled(true);
    EXPECT_EQ(this->LiveNames(), (Names{"A", "B", "C"}));
    engine::Destroy(onC);
    this->Step();
    EXPECT_EQ(this->LiveNames(), (Names{"A", "B"}));
    engine::Destroy(a);
    this->Step();
    EXPECT_EQ(this->LiveNames(), (Names{"B"}));
    EXPECT_EQ(TypeParam::Live().size(), 1u);
}

}  // namespace
