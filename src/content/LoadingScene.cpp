// Building the loading screen, and sending the player through it to another scene.
#include "content/LoadingScene.h"

#include <utility>

#include "content/UiBuild.h"
#include "menu/Loading.h"
#include "platform/core/Core.h"
#include "platform/render/Camera.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::Vector2;

namespace {

// The scene the next loading screen leads to; empty means the menu.
std::string& NextTarget() {
    static std::string target;
    return target;
}

std::string TakeTarget() {
    std::string target = std::exchange(NextTarget(), std::string());
    return target.empty() ? std::string("Menu") : target;
}

// A bar fills at a fixed amount per frame; at 60 frames a second this brings it to 0.9 in
// about three seconds.
constexpr float kFillSpeed = 30.0f;

// The loading screen opens with the medium-rectangle banner at the bottom left (about 600 x 500
// units at 720), so its bar, title and tips keep to the right half.
Ref<engine::Image> Bar(engine::Transform* parent) {
    ui::Picture("LoadingBarBack", parent, {{300, -200}, {580, 36}, {0.5f, 0.5f}}, Color(0.1f, 0.1f, 0.1f, 0.9f));
    Ref<engine::Image> fill =
        ui::Picture("LoadingBar", parent, {{300, -200}, {560, 24}, {0.5f, 0.5f}}, Color(1.0f, 0.64f, 0.07f));
    fill->type = engine::Image::Type::Filled;
    fill->SetFillAmount(0);
    return fill;
}

// The title art: a taxi over a roof sign of yellow with a chequered band above and below the name.
void TitleArt(engine::Transform* parent) {
    Ref<GameObject> art = ui::Group("TitleArt", parent, {{300, 165}, {600, 330}, {0.5f, 0.5f}});
    engine::Transform* t = art->transform();
    ui::Icon("TitleCar", t, {{0, 95}, {150, 150}, {0.5f, 0.5f}}, "car")->color = Color(1.0f, 0.78f, 0.1f);
    Ref<engine::Image> plate = ui::Picture("TitlePlate", t, {{0, -55}, {600, 190}, {0.5f, 0.5f}}, Color(1.0f, 0.78f, 0.1f));
    ui::RoundFace(*plate);
    plate->raycastTarget = false;
    const engine::SpriteRef check = engine::Sprites::Register(engine::Sprite::Solid("TitleCheck", 28, 16, Color(0.08f, 0.08f, 0.1f)));
    for (int row = 0; row < 2; ++row) {
        for (int i = 0; i < 18; ++i) {
            const float x = -263.5f + 31.0f * static_cast<float>(i) + (row == 1 ? 15.5f : 0.0f);
            if (x > 270) continue;
            Ref<engine::Image> square = ui::Picture("Check", t, {{x, row == 0 ? 12.0f : -122.0f}, {28, 16}, {0.5f, 0.5f}}, Color::white());
            square->SetSprite(check);
            square->raycastTarget = false;
        }
    }
    Ref<engine::Text> title = ui::Label("Title", t, "City Taxi", {{0, -55}, {580, 110}, {0.5f, 0.5f}}, 80);
    title->color = Color(0.08f, 0.08f, 0.1f);
}

// The screen is all UI; the camera only clears behind it.
void AddCamera() {
    Ref<GameObject> camera = GameObject::Create("Main Camera");
    camera->SetTag("MainCamera");
    Ref<engine::Camera> view = camera->AddComponent<engine::Camera>();
    view->clearFlags = engine::CameraClearFlags::SolidColor;
    view->backgroundColor = Color(0.06f, 0.09f, 0.18f, 1);
}

}  // namespace

const std::vector<std::string>& LoadingTips() {
    static const std::vector<std::string> tips = {
        "Stop right beside a waiting passenger and they will get in.",
        "Fasten your seat belt before a police checkpoint: it pays 200 coins.",
        "An unbelted pass through a checkpoint costs you 200 coins.",
        "Every passenger has a countdown: watch the timer at the top.",
        "Follow the green arrow to the drop-off zone.",
        "Upgrade your car in the garage to raise all four specs at once.",
        "Daily tasks pay coins: open them from the menu and claim your rewards.",
        "In a trophy level, three rams from the police wreck the taxi.",
    };
    return tips;
}

void LoadThroughLoadingScreen(const std::string& target) {
    NextTarget() = target;
    engine::SceneManager::LoadScene("Loading");
}

void BuildLoadingScene(engine::Scene& scene) {
    (void)scene;
    AddCamera();
    Ref<GameObject> canvas = ui::Canvas("LoadingCanvas", nullptr);
    engine::Transform* c = canvas->transform();
    ui::Panel("Background", c, Color(0.06f, 0.09f, 0.18f, 1));
    TitleArt(c);
    Ref<GameObject> object = GameObject::Create("Loading", c);
    object->SetActive(false);
    Ref<Loading> loading = object->AddComponent<Loading>();
    loading->loadingSlider = Bar(c);
    loading->versionTxt = ui::Label("VersionText", c, "", {{-90, 40}, {160, 40}, Vector2(1, 0)}, 24);
    loading->instructText = ui::Label("TipText", c, "", {{300, -100}, {620, 100}, {0.5f, 0.5f}}, 28);
    loading->SceneToLoad = TakeTarget();
    loading->fillSpeed = kFillSpeed;
    loading->instructions = LoadingTips();
    object->SetActive(true);
}
