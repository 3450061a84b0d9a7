// The renderer, drawing the game's own scenes offscreen: no GL errors, pictures that are not
// blank, probes that find what belongs at known places on the screen, and the batching that
// keeps the city within its draw-call budget.
#include "platform/window/GlRenderer.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "RenderFixture.h"
#include "content/AutoDriver.h"
#include "content/CarCatalog.h"
#include "content/City.h"
#include "content/Driving.h"
#include "data/GlobalData.h"
#include "gameplay/GameManager.h"
#include "platform/ads/AdScreen.h"
#include "platform/ads/AdsFrame.h"
#include "platform/ads/BannerLayout.h"
#include "platform/ads/PrimaryAds.h"
#include "platform/core/Core.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"

namespace {

using engine::Color;

float Luminance(const Color& c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

class GlRendererTest : public RenderFixture {
protected:
    void Load(const char* scene, int frames = 30) {
        engine::SceneManager::LoadScene(scene);
        Step(frames);
    }
    // Lets the autopilot play until the first ride's countdown shows.
    void DriveToFirstRide() {
        driver = std::make_unique<AutoDriver>(LoadCity(CityFile()), true);
        driving::UseSource(driver.get());
        Load("MainScene", 1);
        for (int i = 0; i < 60 * 120 && !engine::GameObject::Find("Timer"); ++i) {
            driver->Think([](const LevelOutcome&) {});
            Step();
        }
        driving::UseSource(nullptr);  // for the next scene; this car keeps the autopilot
        Step();
    }
    // Pixels around where `world` falls on the screen whose colour has the hue of `paint` (the same
    // direction of red, green and blue, whatever the light does to its brightness).
    static int PixelsOfHue(const Picture& picture, const engine::Vector3& world, const Color& paint, int reach) {
        engine::Ref<engine::Camera> camera = engine::Camera::main();
        engine::Matrix4x4 toClip = camera->projectionMatrix(16.0f / 9.0f) * camera->worldToCameraMatrix();
        engine::Vector3 ndc = toClip.MultiplyPoint(world);
        int x = static_cast<int>((ndc.x + 1) / 2 * static_cast<float>(picture.width));
        int y = static_cast<int>((1 - ndc.y) / 2 * static_cast<float>(picture.height));
        auto unit = [](const Color& c) {
            engine::Vector3 v(c.r, c.g, c.b);
            return v.magnitude() > 1e-3f ? v.normalized() : v;
        };
        engine::Vector3 want = unit(paint);
        int count = 0;
        for (int dy = -reach; dy <= reach; ++dy)
            for (int dx = -reach; dx <= reach; ++dx)
                count += engine::Vector3::Dot(unit(picture.At(x + dx, y + dy)), want) > 0.97f ? 1 : 0;
        return count;
    }
    // Mean brightness of the pixels within `reach` of where `world` falls in `camera`'s view.
    static float MeanLuminanceAround(const Picture& picture, const engine::Camera& camera,
                              const engine::Vector3& world, int reach) {
        engine::Matrix4x4 toClip = camera.projectionMatrix(16.0f / 9.0f) * camera.worldToCameraMatrix();
        engine::Vector3 ndc = toClip.MultiplyPoint(world);
        int x = static_cast<int>((ndc.x + 1) / 2 * static_cast<float>(picture.width));
        int y = static_cast<int>((1 - ndc.y) / 2 * static_cast<float>(picture.height));
        float sum = 0;
        int count = 0;
        for (int dy = -reach; dy <= reach; ++dy)
            for (int dx = -reach; dx <= reach; ++dx, ++count) sum += Luminance(picture.At(x + dx, y + dy));
        return sum / static_cast<float>(count);
    }
    std::unique_ptr<AutoDriver> driver;  // outlives the engine, which the car reads it from
    // Bright pixels (text is white) within a screen rectangle.
    static int BrightPixels(const Picture& p, const engine::Rect& r) {
        int count = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.yMax()); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.xMax()); ++x)
                count += Luminance(p.At(x, y)) > 0.8f ? 1 : 0;
        return count;
    }
};

TEST_F(GlRendererTest, EverySceneOfTheBuildListDrawsWithoutGlErrorsAndIsNotBlank) {
    for (const std::string& scene : engine::SceneManager::BuildList()) {
        SCOPED_TRACE(scene);
        Load(scene.c_str(), 150);  // past the gameplay scene's opening fade
        Picture picture = Shoot();
        EXPECT_EQ(renderer().errorCount(), 0) << renderer().firstError();
        EXPECT_GT(picture.DistinctColours(), 8);
        EXPECT_GT(renderer().lastFrame().triangles, 0);
    }
}

TEST_F(GlRendererTest, TheCoinLabelShowsItsTextWhereItStands) {
    Load("Menu", 60);
    engine::Ref<engine::Text> coins = engine::UI::FindText("CoinsText");
    ASSERT_TRUE(coins);
    engine::Rect place = coins->rectTransform()->ScreenRect();
    coins->SetText("");
    int empty = BrightPixels(Shoot(), place);
    coins->SetText("888888");
    int shown = BrightPixels(Shoot(), place);
    EXPECT_GT(shown, empty + 40) << "the label's rectangle barely changed with its text";
}

TEST_F(GlRendererTest, TheTimerAndTheArrowShowDuringARide) {
    DriveToFirstRide();
    ASSERT_TRUE(engine::GameObject::Find("Timer")) << "the first ride never started";
    Picture picture = Shoot();
    engine::Ref<engine::GameObject> fill = engine::GameObject::Find("Fill");
    ASSERT_TRUE(fill);
    engine::Rect bar = fill->GetComponent<engine::RectTransform>()->ScreenRect();
    Color barPixel = picture.At(static_cast<int>(bar.x + 4), static_cast<int>(bar.center().y));
    EXPECT_GT(barPixel.g, 0.7f);
    EXPECT_LT(barPixel.r, 0.4f);

    engine::Ref<engine::GameObject> arrow = engine::GameObject::Find("Arrow");
    ASSERT_TRUE(arrow);
    engine::Ref<engine::Camera> camera = engine::Camera::main();
    engine::Matrix4x4 toClip = camera->projectionMatrix(16.0f / 9.0f) * camera->worldToCameraMatrix();
    engine::Vector3 ndc = toClip.MultiplyPoint(arrow->transform()->position());
    int x = static_cast<int>((ndc.x + 1) / 2 * static_cast<float>(picture.width));
    int y = static_cast<int>((1 - ndc.y) / 2 * static_cast<float>(picture.height));
    int green = 0;
    for (int dy = -6; dy <= 6; ++dy)
        for (int dx = -6; dx <= 6; ++dx) {
            Color c = picture.At(x + dx, y + dy);
            green += c.g > c.r + 0.2f && c.g > c.b + 0.2f ? 1 : 0;
        }
    EXPECT_GT(green, 10) << "no arrow green around pixel " << x << ", " << y;
}

TEST_F(GlRendererTest, TheNightSkyIsDarkerThanTheDaySky) {
    float sky[2] = {};
    for (int day : {0, 1}) {
        GlobalData::IsDayTime(day);
        Load("MainScene", 150);  // past the opening fade
        engine::UI::ClickButton("StartButton");  // the instructions dim the screen
        Step(30);
        engine::Camera::main()->transform()->SetLocalRotation(engine::Quaternion::Euler(-85, 0, 0));
        Picture picture = Shoot();
        sky[day] = Luminance(picture.At(picture.width / 2, picture.height / 2));
    }
    EXPECT_LT(sky[0] + 0.2f, sky[1]);
}

TEST_F(GlRendererTest, EachCarShowsItsOwnColourWhereItStands) {
    const std::vector<CarDefinition> cars = LoadCars(CarsFile());
    for (int id : {0, 1, 4}) {  // the yellow, the blue and the red one
        SCOPED_TRACE(cars[static_cast<std::size_t>(id)].name);
        GlobalData::PlayerID(id);
        Load("MainScene", 150);
        engine::UI::ClickButton("StartButton");
        Step(30);
        engine::Transform* car = GameManager::instace->currentPlayer.Get();
        // The middle of the car's back, between the rear lights, seen from the chase camera.
        float back = -cars[static_cast<std::size_t>(id)].shape.length / 2;
        engine::Vector3 boot = car->TransformPoint(engine::Vector3(0, 0.0f, back));
        Picture picture = Shoot();
        for (int other : {0, 1, 4}) {
            int matching = PixelsOfHue(picture, boot, cars[static_cast<std::size_t>(other)].color, 6);
            if (other == id) EXPECT_GT(matching, 60) << "too few of 169 pixels in the car's colour";
            else EXPECT_LT(matching, 20) << "the car shows " << cars[static_cast<std::size_t>(other)].name << "'s colour";
        }
    }
}

// A street lamp well away from the taxi (whose headlights light the road too), and the
// direction from its pavement out to the road.
engine::Ref<engine::Light> FarLamp(engine::Vector3& toRoad) {
    engine::Vector3 taxi = GameManager::instace->currentPlayer->position();
    for (const engine::Ref<engine::Light>& light : engine::FindObjectsOfType<engine::Light>()) {
        if (light->type != engine::LightType::Point || !light->onlyAtNight) continue;
        if (engine::Vector3::Distance(light->transform()->position(), taxi) < 60) continue;
        engine::Vector3 local = light->transform()->localPosition();
        toRoad = std::fabs(local.x) > std::fabs(local.z) ? engine::Vector3(local.x > 0 ? 1.0f : -1.0f, 0, 0)
                                                          : engine::Vector3(0, 0, local.z > 0 ? 1.0f : -1.0f);
        return light;
    }
    return {};
}

// The city is kept across level loads. A level loaded again, its city taken back, draws the
// picture it draws when the city of the first load is destroyed and the second builds a new one.
TEST_F(GlRendererTest, ACityTakenBackDrawsAsANewlyBuiltOne) {
    Picture shots[2];
    for (bool keep : {true, false}) {
        engine.reset();
        engine = std::make_unique<engine::Engine>();  // the same clock and random numbers for both
        engine->AddSystem(&renderer());
        Load("MainScene");
        if (!keep) engine::Destroy(engine::GameObject::Find("City"));
        Step();
        Load("MainScene", 60);
        shots[keep ? 0 : 1] = Shoot();
    }
    engine::WritePng(testing::TempDir() + "city-taken-back.png", shots[0].width, shots[0].height, shots[0].rgba);
    EXPECT_GT(shots[0].DistinctColours(), 8);
    ASSERT_EQ(shots[0].rgba.size(), shots[1].rgba.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < shots[0].rgba.size(); ++i)
        differing += std::abs(shots[0].rgba[i] - shots[1].rgba[i]) > 2 ? 1 : 0;
    // Only what moves on its own may differ: a turning sign has kept turning.
    EXPECT_LT(differing, shots[0].rgba.size() / 1000);
}

// A level loaded again sends GL only what is new in it: the city it takes back keeps the batches
// it was drawn from. What a scene held goes with it: the renderer follows only the renderers
// still loaded, and after the loading screen holds only the batches that screen draws.
TEST_F(GlRendererTest, ALevelLoadedAgainSendsOnlyWhatIsNewInIt) {
    renderer().SetQuality(0);
    renderer().enabled = true;
    engine::SceneManager::LoadScene("MainScene");
    Step();
    const int firstLoad = renderer().lastFrame().staticVerticesUploaded;
    Step(5);
    int tracked[2] = {};
    for (int load = 0; load < 2; ++load) {
        engine::SceneManager::LoadScene("MainScene");
        Step();
        EXPECT_LT(renderer().lastFrame().staticVerticesUploaded, firstLoad / 4) << "load " << load + 2;
        Step(5);
        tracked[load] = renderer().lastFrame().renderersTracked;
    }
    EXPECT_GT(firstLoad, 20000);
    EXPECT_EQ(tracked[0], tracked[1]) << "renderers of the levels gone are still followed";
    engine::SceneManager::LoadScene("Loading");
    Step(2);
    const engine::RenderStats& loading = renderer().lastFrame();
    renderer().enabled = false;
    EXPECT_EQ(loading.batchesHeld, loading.staticBatches + loading.dynamicBatches);
    EXPECT_LT(loading.renderersTracked, tracked[0] / 10);
    EXPECT_EQ(renderer().errorCount(), 0) << renderer().firstError();
}

TEST_F(GlRendererTest, TheNightIsDarkerThanTheDayWithPoolsOfLightUnderTheLamps) {
    float frame[2] = {}, pool[2] = {}, between[2] = {}, unlit[2] = {};
    for (int day : {1, 0}) {
        GlobalData::IsDayTime(day);
        Load("MainScene", 150);
        engine::UI::ClickButton("StartButton");
        Step(30);
        engine::Vector3 toRoad;
        engine::Ref<engine::Light> lamp = FarLamp(toRoad);
        ASSERT_TRUE(lamp) << "no street lamp";
        // On the road just off the kerb, under the lamp, and half way along to the next lamp.
        engine::Vector3 under = lamp->transform()->position() + toRoad * 1.2f;
        under.y = 0;
        engine::Vector3 along(toRoad.z, 0, toRoad.x);
        if (engine::Vector3::Dot(lamp->transform()->localPosition(), along) > 0) along = along * -1.0f;
        engine::Vector3 middle = under + along * 16.0f;
        // Our own camera high over the lamp, looking straight down, and no HUD over the view.
        for (const engine::Ref<engine::Canvas>& canvas : engine::FindObjectsOfType<engine::Canvas>())
            canvas->gameObject()->SetActive(false);
        engine::Camera::main()->gameObject()->SetActive(false);
        engine::Ref<engine::GameObject> eye = engine::GameObject::Create("TestEye");
        eye->SetTag("MainCamera");
        engine::Ref<engine::Camera> camera = eye->AddComponent<engine::Camera>();
        eye->transform()->SetPosition(under + along * 8.0f + engine::Vector3(0, 30, 0));
        eye->transform()->SetRotation(engine::Quaternion::Euler(90, 0, 0));
        Picture picture = Shoot();
        EXPECT_GT(picture.DistinctColours(), 8);
        frame[day] = MeanLuminanceAround(picture, *camera, under + along * 8.0f, 300);
        pool[day] = MeanLuminanceAround(picture, *camera, under, 4);
        between[day] = MeanLuminanceAround(picture, *camera, middle, 4);
        // The same with this lamp switched off: what it adds.
        lamp->SetEnabled(false);
        unlit[day] = MeanLuminanceAround(Shoot(), *camera, under, 4);
        lamp->SetEnabled(true);  // the city is kept for the next load: as it was built
    }
    EXPECT_LT(frame[0] * 2, frame[1]) << "the night is not much darker than the day";
    EXPECT_GT(pool[0], between[0] * 2) << "no pool of lamp light on the road at night";
    EXPECT_GT(pool[0], unlit[0] + 0.08f) << "the lamp adds no light at night";
    EXPECT_NEAR(pool[1], unlit[1], 0.01f) << "by day the lamp is lit";
}

TEST_F(GlRendererTest, TheCityStaysWithinTwoHundredDrawCallsOnceItStandsStill) {
    Load("MainScene", 1);
    renderer().enabled = true;
    Step(40);  // everything that stands still joins its material's static batch
    renderer().enabled = false;
    const engine::RenderStats& stats = renderer().lastFrame();
    EXPECT_LE(stats.drawCalls, 200);
    EXPECT_GT(stats.staticBatches, 5);
    EXPECT_GT(stats.triangles, 5000);
    EXPECT_EQ(renderer().errorCount(), 0) << renderer().firstError();
    // Low keeps to half that, without the shadow map.
    renderer().SetQuality(0);
    Shoot();
    EXPECT_LE(renderer().lastFrame().drawCalls, 100);
    EXPECT_EQ(renderer().lastFrame().shadowDrawCalls, 0);
}

TEST_F(GlRendererTest, AFullScreenAdvertCoversTheGameUntilItCloses) {
    Load("MainScene", 150);
    engine::ShownAdvert advert;
    advert.unitId = "test/interstitial";
    advert.length = 5;
    ASSERT_TRUE(engine::detail::AdsFrame::Get().Open(advert, -1.0, [] {}, [](bool) {}));
    Picture covered = Shoot();
    Color card = covered.At(covered.width / 2, covered.height * 3 / 10);
    EXPECT_GT(card.r, 0.8f);
    EXPECT_LT(card.b, 0.3f);
    EXPECT_LT(Luminance(covered.At(4, covered.height - 4)), 0.15f);
    engine::AdScreen::Close();
    Picture open = Shoot();
    Color game = open.At(open.width / 2, open.height * 3 / 10);
    EXPECT_FALSE(game.r > 0.8f && game.b < 0.3f && game.g > 0.6f) << "the advert stayed on screen";
}

// Every banner kind at every anchor: a pale test-advert card with a dark frame inside the
// rectangle the network's layout gives. The adaptive banner takes the screen's full width.
TEST_F(GlRendererTest, BannersAreDrawnAsTestAdvertsWhereTheirViewsAreAnchored) {
    using engine::AdPosition;
    using engine::AdSize;
    Load("Menu", 5);
    const engine::AdUnitSettings unitBefore = engine::PrimaryAds::settings().defaults;
    engine::PrimaryAds::settings().defaults.loadDelay = 0.0;
    const Picture probe = Shoot();
    const float w = static_cast<float>(probe.width), h = static_cast<float>(probe.height);
    const AdSize sizes[] = {AdSize::Banner(), AdSize::MediumRectangle(),
                            AdSize::CurrentOrientationAnchoredAdaptive(engine::BannerLayout::WidthDp(w, h))};
    EXPECT_EQ(engine::BannerLayout::Place(sizes[2], AdPosition::Bottom, w, h).width, w);
    for (const AdSize& size : sizes) {
        for (int p = 0; p <= static_cast<int>(AdPosition::Center); ++p) {
            const auto position = static_cast<AdPosition>(p);
            SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height) + " at " +
                         engine::AdPositionName(position));
            auto view = engine::BannerView::Create("test/banner", size, position);
            view->LoadAd({});
            Step(2);
            ASSERT_TRUE(view->isVisible());
            const engine::BannerRect r = engine::BannerLayout::Place(size, position, w, h);
            const engine::Rect area{r.x, r.y, r.width, r.height};
            EXPECT_NEAR(r.width, std::min(w, static_cast<float>(size.width) * h / 360.0f), 1.0f);
            Picture shot = Shoot();
            const Color card = shot.At(static_cast<int>(r.x + r.width / 2), static_cast<int>(r.y + r.height * 0.8f));
            EXPECT_GT(card.b, 0.85f);
            EXPECT_GT(card.r, 0.7f);
            EXPECT_LT(Luminance(shot.At(static_cast<int>(r.x + 1), static_cast<int>(r.y + r.height / 2))), 0.2f)
                << "the frame";
            EXPECT_GT(BrightPixels(shot, area), static_cast<int>(r.width * r.height * 0.5f));
            view->Hide();
            EXPECT_LT(BrightPixels(Shoot(), area), BrightPixels(shot, area)) << "a hidden banner is not drawn";
            view->Destroy();
        }
    }
    engine::PrimaryAds::settings().defaults = unitBefore;
}

// The three kinds at once, for a look: adaptive along the top, the medium rectangle bottom left
// and the standard banner bottom right, the menu around them.
TEST_F(GlRendererTest, ThreeBannerKindsShareTheScreenWithTheMenu) {
    using engine::AdPosition;
    using engine::AdSize;
    Load("Menu", 5);
    for (const auto& view : engine::PrimaryAds::Banners()) view->Hide();
    const Picture probe = Shoot();
    const float w = static_cast<float>(probe.width), h = static_cast<float>(probe.height);
    const std::pair<AdSize, AdPosition> kinds[] = {
        {AdSize::CurrentOrientationAnchoredAdaptive(engine::BannerLayout::WidthDp(w, h)), AdPosition::Top},
        {AdSize::MediumRectangle(), AdPosition::BottomLeft},
        {AdSize::Banner(), AdPosition::BottomRight}};
    std::vector<std::shared_ptr<engine::BannerView>> views;
    for (const auto& [size, position] : kinds) {
        views.push_back(engine::BannerView::Create("test/banner", size, position));
        views.back()->LoadAd({});
    }
    Step(70);  // the default load delay is a second
    Picture shot = Shoot();
    engine::WritePng(testing::TempDir() + "banners.png", shot.width, shot.height, shot.rgba);
    for (const auto& [size, position] : kinds) {
        const engine::BannerRect r = engine::BannerLayout::Place(size, position, w, h);
        EXPECT_GT(shot.At(static_cast<int>(r.x + r.width / 2), static_cast<int>(r.y + r.height * 0.8f)).b, 0.85f)
            << engine::AdPositionName(position);
    }
    for (const auto& view : views) view->Destroy();
}

TEST_F(GlRendererTest, LowQualityLeavesTheShadowsOut) {
    Load("MainScene", 30);
    renderer().SetQuality(0);
    Shoot();
    int low = renderer().lastFrame().sceneDrawCalls;
    renderer().SetQuality(2);
    Shoot();
    EXPECT_GT(renderer().lastFrame().sceneDrawCalls, low);
    EXPECT_EQ(renderer().errorCount(), 0) << renderer().firstError();  // the scaled target too
    EXPECT_EQ(engine::QualityFor(0).shadowMapSize, 0);
    EXPECT_LT(engine::QualityFor(0).resolutionScale, engine::QualityFor(2).resolutionScale);
}

}  // namespace
