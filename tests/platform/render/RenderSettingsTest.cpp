// Render settings belong to their scene: the look one scene sets does not follow the player
// into the next, which starts with the defaults until its own lighting sets it.
#include "platform/render/RenderSettings.h"

#include <gtest/gtest.h>

#include "platform/render/Material.h"
#include "support/SceneFixture.h"

using engine::Color;
using engine::RenderSettings;
using engine::SceneManager;

namespace {

class RenderSettingsTest : public SceneFixture {};

TEST_F(RenderSettingsTest, ASceneLoadStartsWithTheDefaultLookAndNotThePreviousScenes) {
    const Color defaultAmbient = RenderSettings::ambientLight();
    SceneManager::RegisterScene("Menu", [](engine::Scene&) {});
    SceneManager::LoadScene("Menu");
    Step();
    ASSERT_EQ(SceneManager::GetActiveScene().name(), "Menu");
    auto night = engine::Material::SkyGradient("NightSky", Color::black(), Color::blue());
    RenderSettings::SetSkybox(night);
    RenderSettings::SetAmbientLight(Color(0.1f, 0.1f, 0.2f));
    EXPECT_EQ(RenderSettings::skybox(), night);

    SceneManager::LoadScene("Menu");
    Step();
    EXPECT_FALSE(RenderSettings::skybox());
    EXPECT_EQ(RenderSettings::ambientLight().b, defaultAmbient.b);
    RenderSettings::SetFogDensity(-1.0f);
    EXPECT_EQ(RenderSettings::fogDensity(), 0.0f);
}

}  // namespace
