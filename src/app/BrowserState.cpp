// What the page can read of the game while it plays in the browser: the scene, whether time
// runs or an advert covers the game, the coins and levels, where the taxi is, and where the
// controls and labels lie on the screen. The browser tests drive the game by taps and read the
// outcome here.
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <string>

#include "content/TouchSize.h"
#include "data/GlobalData.h"
#include "gameplay/GameManager.h"
#include "platform/ads/AdScreen.h"
#include "platform/core/Core.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UI.h"
#include "platform/window/ScreenCheck.h"

namespace {

std::string TaxiPosition() {
    if (!GameManager::instace || !GameManager::instace->currentPlayer) return "null";
    engine::Vector3 p = GameManager::instace->currentPlayer->position();
    char text[96];
    std::snprintf(text, sizeof text, "[%.3f,%.3f,%.3f]", p.x, p.y, p.z);
    return text;
}

nlohmann::json Box(const engine::Rect& r) { return {r.x, r.y, r.width, r.height}; }

// The check at the phone's sizes (a fingertip and the room between two), in the pixels of the
// canvases as they are drawn now.
engine::ScreenCheckRules PhoneRules() {
    const std::vector<engine::Canvas*> canvases = engine::Canvas::ActiveCanvases();
    const float scale = canvases.empty() ? 1.0f : canvases.front()->scaleFactor();
    return {ui::kTouchTarget * scale, ui::kTouchGap * scale};
}

}  // namespace

// The screen as the player sees it, as JSON: its size in drawable pixels, every control and
// label seen with its rectangle (a label's: where its glyphs land) and, for a control, why a
// finger at its centre would miss it, and what the screen check finds wrong. The text stays
// valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* taxi_layout() {
    static std::string layout;
    nlohmann::json seen = nlohmann::json::array();
    for (const engine::SeenWidget& w : engine::SeenWidgets())
        seen.push_back({{"name", w.name}, {"control", w.control}, {"rect", Box(w.rect)}, {"miss", w.miss}});
    const engine::Vector2 screen = engine::UI::screenSize();
    nlohmann::json out = {{"screen", {screen.x, screen.y}}, {"seen", seen}, {"faults", engine::CheckScreen(PhoneRules())}};
    layout = out.dump();
    return layout.c_str();
}

// Where the active widget called `name` is drawn, in drawable pixels from the top left, as JSON
// [x, y, width, height]; null when there is none. The tests tap at its centre, as a finger would.
extern "C" EMSCRIPTEN_KEEPALIVE const char* taxi_widget_rect(const char* name) {
    static std::string rect;
    engine::Ref<engine::GameObject> object = engine::GameObject::Find(name);
    engine::Ref<engine::RectTransform> transform = object ? object->GetComponent<engine::RectTransform>() : nullptr;
    if (!transform) return "null";
    engine::Rect r = transform->ScreenRect();
    char text[128];
    std::snprintf(text, sizeof text, "[%.1f,%.1f,%.1f,%.1f]", r.x, r.y, r.width, r.height);
    rect = text;
    return rect.c_str();
}

// A JSON object; the text stays valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* taxi_state() {
    static std::string state;
    state = "{\"scene\":\"" + engine::SceneManager::GetActiveScene().name() + "\"" +
            ",\"timeScale\":" + std::to_string(engine::Time::timeScale()) +
            ",\"paused\":" + (engine::UI::FindButton("ResumeButton") ? "true" : "false") +
            ",\"advert\":" + (engine::AdScreen::Current() ? "true" : "false") +
            ",\"coins\":" + std::to_string(GlobalData::Coins()) +
            ",\"unlockedLevels\":" + std::to_string(GlobalData::UnlockedLevels()) +
            ",\"taxi\":" + TaxiPosition() + "}";
    return state.c_str();
}
#endif
